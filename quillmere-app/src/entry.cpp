/*
 * Runs the program from parsed arguments to exit status, reaching the outside world through
 * ProgramHooks, apart from the log. Help and version print and return before the panic hook, the
 * log or the window are touched. Otherwise the window loop runs with a ShellApp built by the
 * creator callback, and its outcome decides between a normal end, one restart with --gpu-fallback
 * and the fatal dialog.
 */
#include "entry.hpp"

#include <memory>

#include "cli.hpp"
#include "fatal.hpp"
#include "icon.hpp"
#include "log.hpp"
#include "panic_hook.hpp"

namespace qm::app {

namespace {

#if defined(__x86_64__)
constexpr const char* PROCESSOR = "x86_64";
#elif defined(__aarch64__)
constexpr const char* PROCESSOR = "aarch64";
#else
constexpr const char* PROCESSOR = "unknown";
#endif

// Adapts App to the LoopApp interface: it owns the App by value and forwards update and save,
// while the save interval and clear colour are constants.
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

// Quotes the error and escapes quotes and backslashes, so a"b becomes WindowError("a\"b").
std::string debug_text(const std::string& error) {
    std::string out = "WindowError(\"";
    for (char c : error) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\")";
}

}  // namespace

int run_program(const std::vector<std::string>& args, const ProgramHooks& hooks) {
    const auto no_persist = hooks.env("QUILLMERE_NO_PERSIST");
    const StartRequest req = parse_command_line(args, no_persist ? no_persist->c_str() : nullptr);
    if (req.kind == StartRequest::Kind::Help) {
        hooks.write_out(std::string(HELP_TEXT) + "\n");
        return 0;
    }
    if (req.kind == StartRequest::Kind::Version) {
        hooks.write_out(std::string(VERSION_LINE) + "\n");
        return 0;
    }

    qm::platform::WindowOptions options;
    options.title = "Quillmere — security & cryptography lab";
    options.app_id = "quillmere";
    options.icon = decode_png(icon_png());
    options.renderers = qm::platform::renderer_candidates(hooks.env(qm::platform::RENDERER_ENV), req.gpu_fallback);
    // Window geometry follows the persist flag, but the UI memory setting below is a constant that
    // ignores it.
    options.remember_geometry = req.flags.persist;
    options.persist_ui_memory = PERSIST_UI_MEMORY;

    install_panic_hook();
    log_line(std::string("Quillmere 0.4.2 starting on linux (") + PROCESSOR + ")");

    // The creator captures the packed word by value, so it holds no reference to req.
    const std::uint32_t flags = req.flags.pack();
    qm::platform::LoopOutcome outcome;
    try {
        outcome = hooks.run_window(options, [flags](const CreationContext& ctx) {
            return std::make_unique<ShellApp>(new_app(ctx, flags));
        });
    } catch (...) {
        log_panic(std::current_exception());
        hooks.fatal_dialog(PANIC_TITLE, PANIC_BODY, PANIC_DETAILS);
        return 1;
    }

    if (!outcome.window_error) {
        log_line("Quillmere closed normally");
        return 0;
    }
    const std::string& error = *outcome.window_error;
    if (!req.gpu_fallback) {
        log_line("OpenGL 3.3 didn't start (" + error + "); trying OpenGL 2.1");
        // Tried once: the child carries --gpu-fallback, so its own failure ends in the dialog.
        if (auto exe = hooks.own_executable()) {
            // The program's own path comes first, as argv[0], followed by the original arguments
            // and the fallback flag.
            std::vector<std::string> child = {*exe};
            for (const std::string& a : fallback_restart_args(args)) child.push_back(a);
            // spawn returns an error text, so an empty result means the child has started and this
            // process can end with 0. On failure control falls through to the dialog.
            if (!hooks.spawn(child)) return 0;
        }
    }
    hooks.fatal_dialog(WINDOW_TITLE_TEXT, WINDOW_BODY, error);
    hooks.write_err("Error: " + debug_text(error) + "\n");
    return 1;
}

}  // namespace qm::app
