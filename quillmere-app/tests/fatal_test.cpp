/*
 * Checks what is reported when the program dies: the dialog text, the thread name and exception
 * written to the log, and the folder the log belongs in. The panic tests run on short-lived
 * threads and join them before reading any result.
 */
#include <gtest/gtest.h>

#include <thread>

#include "fatal.hpp"
#include "log.hpp"
#include "panic_hook.hpp"
#include "platform/paths.hpp"
#include "test_support.hpp"

using namespace qm::app;

TEST(FatalDialog, TextNamesSupportAndTheLogFile) {
    const std::string text = fatal_dialog_text(PANIC_BODY);
    EXPECT_TRUE(text.starts_with(std::string(PANIC_BODY) + "\n\n")) << text;
    EXPECT_NE(text.find(std::string(SUPPORT_EMAIL)), std::string::npos);
    EXPECT_TRUE(text.ends_with(":\n" + log_file_path().string())) << text;
    EXPECT_TRUE(log_file_path().string().ends_with("/quillmere.log"));
}

TEST(PanicHook, ThreadNames) {
    std::string job_name, named;
    // A new thread that was never given a name must report "unnamed"; join makes the captured
    // string ready to read.
    std::thread([&] { job_name = current_thread_name(); }).join();
    std::thread([&] {
        set_thread_name("benchmark thread");
        named = current_thread_name();
    }).join();
    EXPECT_EQ(job_name, "unnamed");
    EXPECT_EQ(named, "benchmark thread");
    mark_main_thread();
    EXPECT_EQ(current_thread_name(), "main");
}

TEST(PanicHook, LogsTypeMessageAndBacktrace) {
    // Keeps the exception alive after the catch block, so another thread can log it.
    std::exception_ptr e;
    try {
        throw std::invalid_argument("bad thing");
    } catch (...) {
        e = std::current_exception();
    }
    const auto before = qm::test::read_file(log_file_path()).size();
    // Runs on a fresh thread so the name is "unnamed" even if an earlier test marked this one as
    // main.
    std::thread([&] { log_panic(e); }).join();
    const std::string added = qm::test::read_file(log_file_path()).substr(before);
    EXPECT_NE(added.find("] Problem (panic) in thread 'unnamed': std::invalid_argument: bad thing\nstack backtrace:"),
              std::string::npos)
        << added;
}

TEST(LogDir, DataFolderAndFallback) {
    // The override used by the tests hides the real folder; check the rules on the paths module.
    qm::test::ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
    EXPECT_EQ(qm::platform::app_data_dir(), std::filesystem::path("/x/data/quillmere"));
    {
        // A relative XDG_DATA_HOME is ignored and the path is built from HOME instead. It stays in
        // force below, where removing HOME as well leaves no folder at all.
        qm::test::ScopedEnv rel("XDG_DATA_HOME", "relative/path");
        qm::test::ScopedEnv home("HOME", "/home/q");
        EXPECT_EQ(qm::platform::app_data_dir(), std::filesystem::path("/home/q/.local/share/quillmere"));
        qm::test::ScopedEnv no_home("HOME", nullptr);
        EXPECT_FALSE(qm::platform::app_data_dir());
    }
}
