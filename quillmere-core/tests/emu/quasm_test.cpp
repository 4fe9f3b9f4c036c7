// .quasm header lines.
#include <gtest/gtest.h>

#include "emu/quasm.hpp"

namespace qm::emu {
namespace {

// The writer puts the key line first, then the plaintext line, then the source. A value with no
// hex digits left after cleaning, such as "zz", gives no line at all.
TEST(Quasm, Write) {
    struct Case {
        const char* source;
        const char* key;
        const char* plaintext;
        const char* want;
    };
    // The source gets a final newline only if it lacks one, and its CRLF endings are kept while
    // new header lines end in a plain LF. An old `@key` line with a hex value is replaced, but `;
    // @key schedule: rol 3` is an ordinary comment and survives.
    const Case cases[] = {
        {"halt", "00 11", "", "; @key 0011\nhalt\n"},
        {"halt\n", "", "0xAbC", "; @plaintext AbC\nhalt\n"},
        {"", "", "", "\n"},
        {"; @key 99\r\nhalt\r\n", " 0X12 ", "zz", "; @key 12\nhalt\r\n"},  // old header dropped, no duplicate
        {"; @key schedule: rol 3\nhalt", "ff", "01", "; @key ff\n; @plaintext 01\n; @key schedule: rol 3\nhalt\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(write_quasm_source(c.source, c.key, c.plaintext), c.want) << c.source;
}

TEST(Quasm, ReadHeader) {
    struct Case {
        const char* text;
        // Unset means that no valid header line was found, which is not the same as an empty
        // value.
        std::optional<std::string> key, plaintext;
        const char* rest;
    };
    // Matching is strict: `@Key` and `@keys` are left alone, and a value prefix must be a
    // lowercase `0x`. In the row with two keys both lines are removed from the rest, though only
    // 02 counts. An invalid later line neither overrides a valid earlier one nor disappears.
    const Case cases[] = {
        {"; @key 0011\n; @plaintext ab\nhalt\n", "0011", "ab", "halt\n"},
        {";@key 0x00ff\nhalt", "00ff", {}, "halt"},
        {"  ;  @plaintext 01_23 \r\nhalt\n", {}, "0123", "halt\n"},
        {"; @Key 00\nhalt\n", {}, {}, "; @Key 00\nhalt\n"},
        {"; @keys 00\n", {}, {}, "; @keys 00\n"},
        {"halt\n; @key 01\nnop\n; @key 02\n", "02", {}, "halt\nnop\n"},  // anywhere; the last wins
        {"; @key 01\n; @key zz\n", "01", {}, "; @key zz\n"},
        // Lines whose value isn't hex are user comments and stay in the source.
        {"; @key schedule: rol 3\n; @key\n; @plaintext 0X12\n; @key ___\nhalt", {}, {},
         "; @key schedule: rol 3\n; @key\n; @plaintext 0X12\n; @key ___\nhalt"},
        {"; @key\t0x0x1\n", {}, {}, "; @key\t0x0x1\n"},
        {"", {}, {}, ""},
    };
    for (const Case& c : cases) {
        QuasmHeader h = read_quasm_header(c.text);
        EXPECT_EQ(h.key, c.key) << c.text;
        EXPECT_EQ(h.plaintext, c.plaintext) << c.text;
        EXPECT_EQ(h.rest, c.rest) << c.text;
    }
}

// The source mixes CRLF and LF, has a comment that looks like a header and lacks a final newline.
// Everything but that newline has to come back unchanged.
TEST(Quasm, RoundTrip) {
    const char* source = ".name X\r\n; @key schedule below\nencrypt:\n  halt";
    std::string file = write_quasm_source(source, "0x7C39_e05a", " 0123 4567 ");
    QuasmHeader h = read_quasm_header(file);
    EXPECT_EQ(h.key, "7C39e05a");
    EXPECT_EQ(h.plaintext, "01234567");
    EXPECT_EQ(h.rest, std::string(source) + "\n");
    // Writing over a file that already has headers gives the same file, because the old header
    // lines are taken out before the new ones go in. Otherwise each save would add another pair.
    EXPECT_EQ(write_quasm_source(file, "0x7C39_e05a", " 0123 4567 "), file);
    // The prefix goes as a unit; dropping just the x would leave a stray 0 in front. After that,
    // characters that aren't hex digits are skipped and the case of the letters is kept.
    EXPECT_EQ(normalize_hex(" 0xDe-aD g1 "), "DeaD1");
}

}  // namespace
}  // namespace qm::emu
