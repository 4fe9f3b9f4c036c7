/*
 * Checks log time stamps, the line format, the move of a full log to a second file and the silent
 * loss of a line that can't be written. The file tests work in their own temporary folders.
 */
#include <gtest/gtest.h>

#include "log.hpp"
#include "test_support.hpp"

using namespace qm::app;
using namespace std::chrono;

TEST(Log, Timestamps) {
    struct Case {
        sys_seconds t;
        const char* text;
    };
    // Times before 1970 print as the epoch itself, whether one second or 400 days early.
    const Case cases[] = {
        {sys_seconds{seconds{0}}, "1970-01-01 00:00:00"},
        {sys_seconds{seconds{-1}}, "1970-01-01 00:00:00"},
        {sys_seconds{seconds{-86400 * 400}}, "1970-01-01 00:00:00"},
        {sys_days{year{2026} / 12 / 31} + hours{9} + minutes{5} + seconds{7}, "2026-12-31 09:05:07"},
        {sys_days{year{2000} / 2 / 29} + hours{23} + minutes{59} + seconds{59}, "2000-02-29 23:59:59"},
        {sys_days{year{2199} / 12 / 31} + hours{23}, "2199-12-31 23:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(log_timestamp(c.t), c.text) << c.text;
    EXPECT_EQ(log_timestamp(system_clock::time_point{milliseconds{1500}}), "1970-01-01 00:00:01");
}

TEST(Log, LineFormatAndRotation) {
    qm::test::TempDir dir;
    const auto logs = dir.path() / "a" / "logs";
    log_line_in(logs, "first");
    const std::string text = qm::test::read_file(logs / "quillmere.log");
    // The time of writing varies, so only the length is compared: 22 characters up to the text, 5
    // for the text and the newline make 28.
    ASSERT_EQ(text.size(), std::string("[2026-01-01 00:00:00] first\n").size());
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.substr(20), "] first\n");

    // Exactly at the limit the file stays; one byte more and it moves to the old log.
    qm::test::write_file(logs / "quillmere.log", std::string(LOG_ROTATE_BYTES, 'x'));
    qm::test::write_file(logs / "quillmere.old.log", "previous generation");
    // The size is checked before the line is added, so a file exactly at the limit is still
    // appended to and ends 31 bytes over.
    log_line_in(logs, "at limit");
    EXPECT_EQ(qm::test::read_file(logs / "quillmere.old.log"), "previous generation");
    EXPECT_GT(std::filesystem::file_size(logs / "quillmere.log"), LOG_ROTATE_BYTES);

    log_line_in(logs, "after rotation");
    const std::string old = qm::test::read_file(logs / "quillmere.old.log");
    EXPECT_EQ(old.size(), LOG_ROTATE_BYTES + std::string("[2026-01-01 00:00:00] at limit\n").size());
    const std::string fresh = qm::test::read_file(logs / "quillmere.log");
    EXPECT_EQ(fresh.substr(20), "] after rotation\n");
}

TEST(Log, FailuresAreSilent) {
    qm::test::TempDir dir;
    qm::test::write_file(dir.path() / "file", "not a folder");
    log_line_in(dir.path() / "file" / "logs", "dropped");  // the folder can't be made
    // Reaching this line is the test: an exception from the call above would have failed it.
    SUCCEED();
}
