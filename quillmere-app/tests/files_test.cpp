/*
 * Covers reading a text file under a size limit, with the exact messages for each failure, and the
 * file dialogs that run zenity. The reading tests build real files in a temporary directory; the
 * dialog tests inspect the argument vector and then hide zenity, so no dialog opens.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "files.hpp"
#include "platform/dialogs.hpp"
#include "test_support.hpp"

using namespace qm::app;

TEST(ReadTextFile, LimitsAndMessages) {
    qm::test::TempDir dir;
    const auto p = [&](const char* name) { return dir.path() / name; };
    qm::test::write_file(p("exact.txt"), std::string(TEXT_FILE_LIMIT, 'a'));
    qm::test::write_file(p("over.txt"), std::string(TEXT_FILE_LIMIT + 1, 'a'));
    qm::test::write_file(p("empty.txt"), "");
    qm::test::write_file(p("bom.txt"), "\xEF\xBB\xBFhello");
    // A lone 0xE9 opens a three-byte UTF-8 sequence that never continues, so the file is not valid
    // UTF-8.
    qm::test::write_file(p("latin1.txt"), "caf\xE9");
    // The explicit length keeps the embedded NUL; without it the string would end after "a".
    qm::test::write_file(p("nul.txt"), std::string("a\0b", 3));
    std::filesystem::create_directories(p("folder"));

    struct Case {
        std::filesystem::path path;
        std::size_t limit;
        std::optional<std::string> text;
        std::string error;
    };
    const std::string d = dir.path().string();
    // The limit itself is still accepted and one byte more is not. Messages show whole kilobytes
    // rounded down, so a limit of 2047 reads as 1 KB. An empty file succeeds with empty text,
    // which differs from the nullopt of a failure, and a byte-order mark is kept in the text.
    const Case cases[] = {
        {p("exact.txt"), TEXT_FILE_LIMIT, std::string(TEXT_FILE_LIMIT, 'a'), ""},
        {p("over.txt"), TEXT_FILE_LIMIT, std::nullopt, "over.txt is too large (the limit is 1024 KB)"},
        {p("exact.txt"), 2047, std::nullopt, "exact.txt is too large (the limit is 1 KB)"},
        {p("empty.txt"), TEXT_FILE_LIMIT, std::string(), ""},
        {p("bom.txt"), TEXT_FILE_LIMIT, std::string("\xEF\xBB\xBFhello"), ""},
        {p("nul.txt"), TEXT_FILE_LIMIT, std::string("a\0b", 3), ""},
        {p("latin1.txt"), TEXT_FILE_LIMIT, std::nullopt, "could not read " + d + "/latin1.txt: it is not a UTF-8 text file"},
        {p("missing.txt"), TEXT_FILE_LIMIT, std::nullopt, "could not open " + d + "/missing.txt: No such file or directory"},
        {p("folder"), TEXT_FILE_LIMIT, std::nullopt, "could not read " + d + "/folder: Is a directory"},
    };
    for (const Case& c : cases) {
        const TextFile r = read_text_file(c.path, c.limit);
        EXPECT_EQ(r.text, c.text) << c.path;
        EXPECT_EQ(r.error, c.error) << c.path;
    }
}

TEST(FileDialogs, ArgumentVectorsAndMissingZenity) {
    const auto save = qm::platform::zenity_save_args("Markdown", "md", "notebook-session.md");
    EXPECT_EQ(save.front(), "zenity");
    EXPECT_NE(std::find(save.begin(), save.end(), "--save"), save.end());
    EXPECT_NE(std::find(save.begin(), save.end(), "--filename=notebook-session.md"), save.end());
    EXPECT_NE(std::find(save.begin(), save.end(), "--file-filter=Markdown | *.md"), save.end());
    // A name with shell characters stays one argument.
    const auto odd = qm::platform::zenity_save_args("Quillmere script", "quasm", "a; rm -rf ~ $(x).quasm");
    EXPECT_NE(std::find(odd.begin(), odd.end(), "--filename=a; rm -rf ~ $(x).quasm"), odd.end());

    qm::test::TempDir empty;
    // With PATH pointing at an empty directory zenity cannot be found, and both dialogs must
    // return no value.
    qm::test::ScopedEnv path("PATH", empty.path().c_str());
    EXPECT_FALSE(save_file_dialog({"Markdown", "md"}, "x.md").has_value());
    EXPECT_FALSE(open_file_dialog({"Quillmere script", "quasm"}).has_value());
}
