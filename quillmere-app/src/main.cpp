// Process entry: the real outside world handed to the start-up sequence.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/job.hpp"
#include "common/crypto_runtime.hpp"
#include "entry.hpp"
#include "fatal.hpp"
#include "panic_hook.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "platform/window.hpp"

int main(int argc, char** argv) {
    qm::app::mark_main_thread();
    // Without its exit-time clean-up, OpenSSL stays usable by job threads still running at exit.
    qm::init_crypto_runtime();
    // The benchmark's thread is no Job: it reports the faults it catches through this.
    qm::bench::set_bench_panic_logger(qm::app::log_panic);

    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    qm::app::ProgramHooks hooks;
    hooks.run_window = qm::platform::run_window;
    hooks.env = [](const char* name) { return qm::platform::env_var(name); };
    hooks.own_executable = []() -> std::optional<std::string> {
        if (auto p = qm::platform::own_executable()) return p->string();
        return std::nullopt;
    };
    hooks.spawn = qm::platform::spawn_detached;
    hooks.fatal_dialog = qm::app::fatal_dialog;
    hooks.write_out = [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stdout); };
    hooks.write_err = [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stderr); };
    const int status = qm::app::run_program(args, hooks);

    // No static destructors: a job thread may still be running and must not meet
    // half-destroyed globals after the closing line.
    std::fflush(nullptr);
    std::_Exit(status);
}
