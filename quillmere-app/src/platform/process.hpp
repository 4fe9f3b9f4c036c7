#pragma once
// Starting other programs with an argument vector (never through a shell).
#include <optional>
#include <string>
#include <vector>

namespace qm::platform {

// Starts argv[0] (looked up in PATH) without waiting, standard streams inherited.
// Returns the system's error text on failure.
std::optional<std::string> spawn_detached(const std::vector<std::string>& argv);

struct CapturedRun {
    int exit_status = -1;  // -1 when the program did not end normally
    std::string out;       // its standard output
};

// Runs argv and waits, capturing standard output; the error text when it can't start.
struct RunResult {
    std::optional<CapturedRun> run;
    std::string error;
};
RunResult run_capture(const std::vector<std::string>& argv);

// Opens a folder or an address with the desktop's handler (xdg-open).
std::optional<std::string> open_with_desktop(const std::string& target);

}  // namespace qm::platform
