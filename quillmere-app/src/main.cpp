// Process entry: command line, window options, the event loop and what its end means.
#include <openssl/crypto.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app.hpp"
#include "cli.hpp"
#include "fatal.hpp"
#include "icon.hpp"
#include "log.hpp"
#include "panic_hook.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "platform/window.hpp"

namespace {

using namespace qm::app;

#if defined(__x86_64__)
constexpr const char* PROCESSOR = "x86_64";
#elif defined(__aarch64__)
constexpr const char* PROCESSOR = "aarch64";
#else
constexpr const char* PROCESSOR = "unknown";
#endif

class ShellApp final : public qm::platform::LoopApp {
public:
    explicit ShellApp(App app) : app_(std::move(app)) {}
    void update(const FrameEnv& env) override { app_.update(env); }
    void save(Storage& storage) override { app_.save(storage); }
    int auto_save_seconds() const override { return AUTO_SAVE_SECONDS; }
    std::array<float, 4> clear_color() const override { return CLEAR_COLOR; }

private:
    App app_;
};

// Ends the process without static destructors: a job thread may still be running and
// must not meet half-destroyed globals after the closing line.
[[noreturn]] void end_process(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

std::string debug_text(const std::string& error) {
    std::string out = "WindowError(\"";
    for (char c : error) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\")";
}

}  // namespace

int main(int argc, char** argv) {
    mark_main_thread();
    // Without its exit-time clean-up, OpenSSL stays usable by job threads still running at exit.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);

    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const StartRequest req = parse_command_line(args, std::getenv("QUILLMERE_NO_PERSIST"));
    if (req.kind == StartRequest::Kind::Help) {
        std::fwrite(HELP_TEXT.data(), 1, HELP_TEXT.size(), stdout);
        std::fputc('\n', stdout);
        return 0;
    }
    if (req.kind == StartRequest::Kind::Version) {
        std::fwrite(VERSION_LINE.data(), 1, VERSION_LINE.size(), stdout);
        std::fputc('\n', stdout);
        return 0;
    }

    qm::platform::WindowOptions options;
    options.title = "Quillmere — security & cryptography lab";
    options.app_id = "quillmere";
    options.icon = decode_png(icon_png());
    options.renderers = qm::platform::renderer_candidates(qm::platform::env_var(qm::platform::RENDERER_ENV),
                                                          req.gpu_fallback);
    options.remember_geometry = req.flags.persist;
    options.persist_ui_memory = PERSIST_UI_MEMORY;

    install_panic_hook();
    log_line(std::string("Quillmere 0.4.2 starting on linux (") + PROCESSOR + ")");

    const std::uint32_t flags = req.flags.pack();
    qm::platform::LoopOutcome outcome;
    try {
        outcome = qm::platform::run_window(options, [flags](const CreationContext& ctx) {
            return std::make_unique<ShellApp>(new_app(ctx, flags));
        });
    } catch (...) {
        log_panic(std::current_exception());
        fatal_dialog(PANIC_TITLE, PANIC_BODY, PANIC_DETAILS);
        end_process(1);
    }

    if (!outcome.window_error) {
        log_line("Quillmere closed normally");
        end_process(0);
    }
    const std::string& error = *outcome.window_error;
    if (!req.gpu_fallback) {
        log_line("OpenGL 3.3 didn't start (" + error + "); trying OpenGL 2.1");
        // Tried once: the child carries --gpu-fallback, so its own failure ends in the dialog.
        if (auto exe = qm::platform::own_executable()) {
            std::vector<std::string> child = {exe->string()};
            for (const std::string& a : fallback_restart_args(args)) child.push_back(a);
            if (!qm::platform::spawn_detached(child)) end_process(0);
        }
    }
    fatal_dialog(WINDOW_TITLE_TEXT, WINDOW_BODY, error);
    const std::string line = "Error: " + debug_text(error) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    end_process(1);
}
