#pragma once
// What main does, with the outside world passed in so tests can stand in for it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.hpp"

namespace qm::app {

struct ProgramHooks {
    std::function<qm::platform::LoopOutcome(const qm::platform::WindowOptions&, const qm::platform::Creator&)>
        run_window;
    std::function<std::optional<std::string>(const char*)> env;  // an environment variable
    std::function<std::optional<std::string>()> own_executable;
    std::function<std::optional<std::string>(const std::vector<std::string>&)> spawn;  // error text on failure
    std::function<void(std::string_view title, std::string_view body, std::string_view details)> fatal_dialog;
    std::function<void(std::string_view)> write_out;
    std::function<void(std::string_view)> write_err;
};

// The exit status; every path but help and version writes to the log.
int run_program(const std::vector<std::string>& args, const ProgramHooks& hooks);

}  // namespace qm::app
