/*
 * Exercises command-line handling first in-process and then through the built binary. The
 * CommandLine tests feed argument vectors to the parser and check the packed flag word, the help
 * text and the restart arguments. The Program tests launch the executable with its data folder
 * redirected to a temporary directory, then judge it by exit status, captured output and what it
 * leaves on disk. The restart test must also poll the log, because the second process can outlive
 * the one that was launched.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cli.hpp"
#include "platform/process.hpp"
#include "test_support.hpp"

using namespace qm::app;

namespace {

// The second argument plays the value of QUILLMERE_NO_PERSIST; nullptr means the variable is not
// set.
StartRequest parse(std::vector<std::string> args, const char* no_persist = nullptr) {
    return parse_command_line(args, no_persist);
}

}  // namespace

TEST(CommandLine, FlagPrecedenceAndTabs) {
    struct Case {
        std::vector<std::string> args;
        const char* no_persist;
        StartRequest::Kind kind;
        Tab tab;
        std::uint8_t theme;
        bool reset;
        bool persist;
        bool fallback;
    };
    using K = StartRequest::Kind;
    // The rows fix the precedence rules. The first --tab wins and its name ignores case, so "EMU"
    // then "nt" gives 3, while flags themselves are case-sensitive, so "--LIGHT" changes nothing.
    // A --tab without a usable name leaves NO_TAB, and a --reset right after it still counts. The
    // later of --dark and --light wins, as does the earlier of help and version. A no_persist of
    // "1" or "yes" turns persist off and reset on; "0" does neither.
    const Case cases[] = {
        {{}, nullptr, K::Run, NO_TAB, THEME_NONE, false, true, false},
        {{"--tab", "emu"}, nullptr, K::Run, 3, THEME_NONE, false, true, false},
        {{"--tab", "EMU", "--tab", "nt"}, nullptr, K::Run, 3, THEME_NONE, false, true, false},
        {{"--tab"}, nullptr, K::Run, NO_TAB, THEME_NONE, false, true, false},
        {{"--tab", "--reset"}, nullptr, K::Run, NO_TAB, THEME_NONE, true, true, false},
        {{"--tab", "bogus"}, nullptr, K::Run, NO_TAB, THEME_NONE, false, true, false},
        {{"--tab=nt"}, nullptr, K::Run, NO_TAB, THEME_NONE, false, true, false},
        {{"--dark", "--light"}, nullptr, K::Run, NO_TAB, THEME_LIGHT, false, true, false},
        {{"--dark"}, nullptr, K::Run, NO_TAB, THEME_DARK, false, true, false},
        {{"--LIGHT", "--Reset"}, nullptr, K::Run, NO_TAB, THEME_NONE, false, true, false},
        {{"--gpu-fallback", "--tab", "coins"}, nullptr, K::Run, 9, THEME_NONE, false, true, true},
        {{}, "1", K::Run, NO_TAB, THEME_NONE, true, false, false},
        {{}, "yes", K::Run, NO_TAB, THEME_NONE, true, false, false},
        {{}, "0", K::Run, NO_TAB, THEME_NONE, false, true, false},
        {{}, "", K::Run, NO_TAB, THEME_NONE, false, true, false},
        {{}, "\xff", K::Run, NO_TAB, THEME_NONE, false, true, false},  // not valid Unicode
        {{"-h", "--version"}, nullptr, K::Help, NO_TAB, THEME_NONE, false, false, false},
        {{"--version", "--help"}, nullptr, K::Help, NO_TAB, THEME_NONE, false, false, false},
        {{"--tab", "nt", "-V"}, nullptr, K::Version, NO_TAB, THEME_NONE, false, false, false},
        {{"--unknown", "-v"}, nullptr, K::Run, NO_TAB, THEME_NONE, false, true, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const StartRequest r = parse(c.args, c.no_persist);
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(r.kind, c.kind);
        // Help and Version rows stop here, so their remaining columns are fillers that are not
        // compared.
        if (r.kind != K::Run) continue;
        EXPECT_EQ(r.flags.tab, c.tab);
        EXPECT_EQ(r.flags.theme, c.theme);
        EXPECT_EQ(r.flags.reset, c.reset);
        EXPECT_EQ(r.flags.persist, c.persist);
        EXPECT_EQ(r.gpu_fallback, c.fallback);
    }
}

TEST(CommandLine, CreatorFlagsWord) {
    CreatorFlags f{.reset = true, .persist = true, .theme = THEME_DARK, .tab = 7};
    // The tab sits in the top byte, the theme in the next, and the two booleans in the low bytes:
    // tab 7 with the dark theme and both booleans set gives 07 01 01 01. The word below shows
    // NO_TAB as 0xFF and THEME_NONE as 2.
    EXPECT_EQ(f.pack(), 0x07010101u);
    const CreatorFlags none{.reset = false, .persist = false, .theme = THEME_NONE, .tab = NO_TAB};
    EXPECT_EQ(none.pack(), 0xFF020000u);
    const CreatorFlags back = CreatorFlags::unpack(f.pack());
    EXPECT_TRUE(back.reset);
    EXPECT_TRUE(back.persist);
    EXPECT_EQ(back.theme, THEME_DARK);
    EXPECT_EQ(back.tab, 7);
}

TEST(CommandLine, HelpTextBytes) {
    // This counts bytes, not characters: the dash in the title takes three bytes in UTF-8.
    EXPECT_EQ(HELP_TEXT.size(), 656u);
    // Every line but the last, word for word.
    const std::string_view fixed_lines[] = {
        "Quillmere — a hands-on lab for security & cryptography (educational)",
        "",
        "USAGE:",
        "    quillmere-app [--tab <TAB>] [--reset]",
        "",
        "OPTIONS:",
        "    --tab <TAB>   open on a tab: nt, notebook, cipher, emu, hash, bench, ec, lattice, threat, coins",
        "    --reset       start fresh and erase saved work (tab, theme, Notebook history, Emulator program)",
        "    --light       start in the light theme (--dark for dark)",
        "    --version     print the version",
        "    --help        print this help",
        "",
        "ENVIRONMENT:",
        "    QUILLMERE_NO_PERSIST=1   don't load or save your work (used for screenshots and tests);",
    };
    std::size_t pos = 0;
    for (std::size_t i = 0; i < std::size(fixed_lines); ++i) {
        const std::size_t end = HELP_TEXT.find('\n', pos);
        // Must be an ASSERT: with end at npos, end + 1 would wrap to 0 and the scan would start
        // over at the first line.
        ASSERT_NE(end, std::string_view::npos) << "line " << i + 1;
        EXPECT_EQ(HELP_TEXT.substr(pos, end - pos), fixed_lines[i]) << "line " << i + 1;
        pos = end + 1;
    }
    // Fourteen lines have been consumed, so pos is at the start of the fifteenth and no further
    // newline may follow.
    EXPECT_EQ(HELP_TEXT.find('\n', pos), std::string_view::npos) << "fifteen lines";
    EXPECT_NE(HELP_TEXT.back(), '\n');
    const auto last_line = HELP_TEXT.substr(HELP_TEXT.rfind('\n') + 1);
    // 4 spaces of indent, 22 characters of "QUILLMERE_NO_PERSIST=1" and 3 spaces make column 29.
    EXPECT_EQ(last_line.find_first_not_of(' '), 29u);  // under "don't"
    EXPECT_EQ(fallback_restart_args({"--tab", "nt"}), (std::vector<std::string>{"--tab", "nt", "--gpu-fallback"}));
}

// The real program answers --help and --version without a window, a log or storage.
TEST(Program, HelpAndVersionOutputAndStatus) {
    qm::test::TempDir data;
    // The child process inherits this variable, so anything it stored would land in the temporary
    // directory, where the last check of this test looks for it.
    qm::test::ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"--help"}, std::string(HELP_TEXT) + "\n"},
        {{"-h", "--version"}, std::string(HELP_TEXT) + "\n"},
        {{"--tab", "nt", "-V"}, "quillmere 0.4.2\n"},
        {{"--version"}, "quillmere 0.4.2\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {QM_APP_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto r = qm::platform::run_capture(argv);
        ASSERT_TRUE(r.run) << r.error;
        EXPECT_EQ(r.run->exit_status, 0) << c.args[0];
        EXPECT_EQ(r.run->out, c.out) << c.args[0];
    }
    EXPECT_EQ(std::string("quillmere 0.4.2\n").size(), 16u);
    EXPECT_FALSE(std::filesystem::exists(data.path() / "quillmere"));
}

// Without a display the window fails: the program restarts itself once in fallback mode,
// and that child ends in the dialog path instead of restarting again.
TEST(Program, WindowFailureRestartsOnceThenGivesUp) {
    qm::test::TempDir data;
    qm::test::ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
    qm::test::ScopedEnv display("DISPLAY", nullptr);
    qm::test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    // Pins SDL to X11, so that with DISPLAY unset it cannot pick another video driver and open a
    // window after all.
    qm::test::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    qm::test::ScopedEnv renderer("QUILLMERE_RENDERER", nullptr);
    const auto r = qm::platform::run_capture({QM_APP_BINARY, "--tab", "nt"});
    ASSERT_TRUE(r.run) << r.error;
    // The first process reports success because it handed over to its replacement; the failure
    // shows up only in the log.
    EXPECT_EQ(r.run->exit_status, 0);

    const auto log = data.path() / "quillmere" / "logs" / "quillmere.log";
    std::string text;
    // Waits up to 30 s (600 times 50 ms) for the child's final message, since run_capture may
    // return before the child is done.
    for (int i = 0; i < 600; ++i) {
        text = qm::test::read_file(log);
        if (text.find("Quillmere couldn't open its window. Details:") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a looping restart would show by now
    text = qm::test::read_file(log);
    auto count = [&](const std::string& needle) {
        std::size_t n = 0;
        for (auto p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) ++n;
        return n;
    };
    // One start line comes from each process. The 3.3 message appears once because only the first
    // process tries that version, and the final message once because only the child gives up.
    EXPECT_EQ(count("starting on linux (x86_64)"), 2u) << text;
    EXPECT_EQ(count("OpenGL 3.3 didn't start ("), 1u) << text;
    EXPECT_EQ(count("); trying OpenGL 2.1"), 1u) << text;
    EXPECT_EQ(count("Quillmere couldn't open its window. Details: "), 1u) << text;
    EXPECT_EQ(count("closed normally"), 0u) << text;
}
