// The start-up sequence with a stand-in window, process starter and dialog.
#include <gtest/gtest.h>

#include "common/panic.hpp"
#include "log.hpp"
#include "entry.hpp"
#include "test_support.hpp"

using namespace qm::app;

namespace {

// Scripted surroundings for run_program: the first group of fields sets how the window,
// environment and process starter behave, the second records what the program did with them. Each
// test case uses a fresh World so that records don't mix.
struct World {
    // Empty means the window ran and closed normally; a text is the reason it could not open.
    std::optional<std::string> window_error;
    bool panic_in_loop = false;
    std::map<std::string, std::string> env;
    std::optional<std::string> exe = "/opt/q/quillmere";
    // Empty means the new process started; a text is the reason it was refused.
    std::optional<std::string> spawn_error;

    std::vector<std::vector<std::string>> spawned;
    std::vector<std::string> dialogs;
    std::string out, err;
    std::vector<qm::platform::Renderer> renderers;
    bool remember_geometry = false;
    int windows = 0;

    // The lambdas capture this, so the World must stay alive and in place for as long as the
    // returned hooks are in use.
    ProgramHooks hooks() {
        ProgramHooks h;
        h.run_window = [this](const qm::platform::WindowOptions& o, const qm::platform::Creator&) {
            ++windows;
            renderers = o.renderers;
            remember_geometry = o.remember_geometry;
            EXPECT_EQ(o.title, "Quillmere — security & cryptography lab");
            EXPECT_EQ(o.width, 1280);
            EXPECT_EQ(o.height, 820);
            EXPECT_EQ(o.min_width, 900);
            EXPECT_EQ(o.min_height, 600);
            EXPECT_TRUE(o.icon.has_value());
            // Thrown after the options are recorded, so a test can still inspect renderers and
            // remember_geometry after a panic.
            if (panic_in_loop) qm::panic("frame invariant");
            return qm::platform::LoopOutcome{window_error};
        };
        h.env = [this](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        h.own_executable = [this] { return exe; };
        h.spawn = [this](const std::vector<std::string>& argv) {
            // Recorded before the result is known, so a refused restart also counts as one spawn.
            spawned.push_back(argv);
            return spawn_error;
        };
        h.fatal_dialog = [this](std::string_view title, std::string_view, std::string_view details) {
            // Title and details are joined with " | " for comparison; the middle argument, the
            // body text, is dropped.
            dialogs.push_back(std::string(title) + " | " + std::string(details));
        };
        h.write_out = [this](std::string_view s) { out += s; };
        h.write_err = [this](std::string_view s) { err += s; };
        return h;
    }
};

// The log file is shared by the tests and only grows, so each test notes its size first and reads
// from that offset. If the file were to shrink in between, substr would throw.
std::string log_since(std::size_t before) { return qm::test::read_file(log_file_path()).substr(before); }
std::size_t log_size() { return qm::test::read_file(log_file_path()).size(); }

}  // namespace

TEST(ProgramEntry, HelpAndVersionTouchNothing) {
    World w;
    const auto before = log_size();
    EXPECT_EQ(run_program({"--dark", "--help"}, w.hooks()), 0);
    EXPECT_EQ(w.out, std::string(HELP_TEXT) + "\n");
    // write_out appends, so the help text has to go before the version output is compared.
    w.out.clear();
    EXPECT_EQ(run_program({"-V"}, w.hooks()), 0);
    EXPECT_EQ(w.out, "quillmere 0.4.2\n");
    EXPECT_EQ(w.windows, 0);
    EXPECT_EQ(log_since(before), "");
}

TEST(ProgramEntry, NormalEndAndPanic) {
    World w;
    auto before = log_size();
    EXPECT_EQ(run_program({}, w.hooks()), 0);
    std::string log = log_since(before);
    EXPECT_NE(log.find("] Quillmere 0.4.2 starting on linux (x86_64)\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("] Quillmere closed normally\n")) << log;
    // Window geometry is remembered in a normal run; the second World sets QUILLMERE_NO_PERSIST=1
    // and expects the opposite.
    EXPECT_TRUE(w.remember_geometry);
    EXPECT_EQ(w.renderers, std::vector<qm::platform::Renderer>{qm::platform::Renderer::OpenGL33});

    World p;
    p.panic_in_loop = true;
    p.env["QUILLMERE_NO_PERSIST"] = "1";
    before = log_size();
    // A panic inside the window loop must not escape run_program: it becomes status 1, a log entry
    // and one dialog.
    EXPECT_EQ(run_program({}, p.hooks()), 1);
    log = log_since(before);
    EXPECT_FALSE(p.remember_geometry);
    EXPECT_NE(log.find("Problem (panic) in thread '"), std::string::npos) << log;
    EXPECT_NE(log.find("qm::Panic: frame invariant"), std::string::npos) << log;
    EXPECT_EQ(log.find("closed normally"), std::string::npos);
    EXPECT_EQ(p.dialogs, std::vector<std::string>{
                             "Quillmere ran into a problem and had to close. | panic (see the lines above in this log)"});
    // A panic is not a window error, so it must not lead to a restart in fallback mode.
    EXPECT_TRUE(p.spawned.empty());
}

TEST(ProgramEntry, WindowErrorRestartsOnceInFallbackMode) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> exe;
        std::optional<std::string> spawn_error;
        int status;
        bool spawns;
        bool dialog;
    };
    // Status 0 needs a restart that really started. Fallback mode never spawns, a missing
    // executable path leaves nothing to spawn, and a refused spawn is attempted once and then ends
    // in the dialog like the others.
    const Case cases[] = {
        {"first failure restarts", {"--tab", "emu"}, "/opt/q/quillmere", std::nullopt, 0, true, false},
        {"fallback mode gives up", {"--tab", "emu", "--gpu-fallback"}, "/opt/q/quillmere", std::nullopt, 1, false, true},
        {"no executable path", {}, std::nullopt, std::nullopt, 1, false, true},
        {"restart refused", {}, "/opt/q/quillmere", std::string("Permission denied"), 1, true, true},
    };
    for (const Case& c : cases) {
        World w;
        w.window_error = "no matching GLX visual";
        w.exe = c.exe;
        w.spawn_error = c.spawn_error;
        const auto before = log_size();
        EXPECT_EQ(run_program(c.args, w.hooks()), c.status) << c.name;
        const std::string log = log_since(before);
        const bool fallback = std::find(c.args.begin(), c.args.end(), "--gpu-fallback") != c.args.end();
        // Compares two booleans: the message is expected in every row without --gpu-fallback, even
        // where the restart then proves impossible.
        EXPECT_EQ(log.find("OpenGL 3.3 didn't start (no matching GLX visual); trying OpenGL 2.1") != std::string::npos,
                  !fallback)
            << c.name << "\n" << log;
        EXPECT_EQ(w.spawned.size(), c.spawns ? 1u : 0u) << c.name;
        if (c.spawns) {
            // The restart keeps the user's arguments and adds the flag last: --tab emu becomes
            // /opt/q/quillmere --tab emu --gpu-fallback.
            std::vector<std::string> expect = {"/opt/q/quillmere"};
            expect.insert(expect.end(), c.args.begin(), c.args.end());
            expect.push_back("--gpu-fallback");
            EXPECT_EQ(w.spawned[0], expect) << c.name;
        }
        if (c.dialog) {
            // The dialog carries the window's error, not the reason for a failed restart:
            // "Permission denied" does not appear here.
            EXPECT_EQ(w.dialogs, std::vector<std::string>{"Quillmere couldn't open its window. | no matching GLX visual"})
                << c.name;
            EXPECT_EQ(w.err, "Error: WindowError(\"no matching GLX visual\")\n") << c.name;
        } else {
            EXPECT_TRUE(w.dialogs.empty()) << c.name;
            EXPECT_EQ(w.err, "") << c.name;
        }
        if (fallback) {
            // Fallback mode asks for OpenGL 2.1 alone and does not try 3.3 again.
            EXPECT_EQ(w.renderers, std::vector<qm::platform::Renderer>{qm::platform::Renderer::OpenGL21}) << c.name;
        }
    }
}
