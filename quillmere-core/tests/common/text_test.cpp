/*
 * Checks the Unicode text helpers and the hex encoder with inputs written out as code points or
 * raw bytes. White space is tested first as a property, then through trimming and splitting. The
 * UTF-8 tests cover strict validation, lossy repair and a round trip between code points and
 * bytes. A last group runs end trimming over malformed bytes, where it has to stop without
 * damaging them.
 */
#include <gtest/gtest.h>

#include "common/hex.hpp"
#include "common/text.hpp"

namespace {

TEST(WhiteSpace, FollowsUnicodeWhiteSpaceProperty) {
    struct Case { char32_t c; bool white; };
    // U+200B and U+FEFF are invisible but lack the White_Space property, so they must not be
    // trimmed.
    const Case cases[] = {
        {U' ', true},    {U'\t', true},   {U'\n', true},    {U'\u000B', true}, {U'\u0085', true},
        {U'\u00A0', true}, {U'\u2028', true}, {U'\u3000', true}, {U'\u200B', false}, {U'\uFEFF', false},
        {U'a', false},   {U'_', false},
    };
    for (const auto& c : cases) EXPECT_EQ(qm::is_white_space(c.c), c.white) << "U+" << std::hex << unsigned(c.c);
}

TEST(WhiteSpace, TrimAndSplitUseUnicodeSpaces) {
    EXPECT_EQ(qm::trim_white_space("\u3000 key \u00A0\n"), "key");
    EXPECT_EQ(qm::trim_white_space("\u200Bkey"), "\u200Bkey");
    EXPECT_EQ(qm::trim_white_space(" \t "), "");
    EXPECT_EQ(qm::trim_start_white_space("  a b "), "a b ");
    EXPECT_EQ(qm::trim_end_white_space("  a b \u2029"), "  a b");
    // Runs of blanks, and blanks at either end, yield no empty parts; the comma is no separator
    // and stays with r1.
    const auto parts = qm::split_white_space("\u00A0mov  r1,\u3000r2 \n");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], "mov");
    EXPECT_EQ(parts[1], "r1,");
    EXPECT_EQ(parts[2], "r2");
    EXPECT_TRUE(qm::split_white_space("   ").empty());
}

TEST(Utf8, ValidationRejectsOverlongsSurrogatesAndTruncation) {
    struct Case { const char* name; std::string bytes; bool valid; };
    // The case with an inner NUL gives its length, because construction from a plain literal would
    // stop at the NUL and test only "a".
    const Case cases[] = {
        {"ascii", "abc", true},
        {"empty", "", true},
        {"astral", "\xF0\x9D\x92\xAA", true},
        {"nul inside", std::string("a\0b", 3), true},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"truncated", "\xE2\x82", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lone continuation", "\x80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(qm::is_valid_utf8(c.bytes), c.valid) << c.name;
}

TEST(Utf8, LossyDecodingReplacesEachMaximalSubpart) {
    const std::string r = "\xEF\xBF\xBD";
    // F0 must be followed by 90 to BF, so in F0 80 80 no byte extends another and each gets its
    // own replacement. F1 80 80 is a proper start of a four-byte sequence, so the three bytes
    // share one. The literal is split before "A" because A is a hex digit and would join the
    // escape.
    struct Case { const char* name; std::string in; std::string out; };
    // Cases from the Unicode standard's "U+FFFD substitution of maximal subparts" table.
    const Case cases[] = {
        {"valid kept", "h\xC3\xA9", "h\xC3\xA9"},
        {"truncated 3-byte is one subpart", "a\xE2\x82z", "a" + r + "z"},
        {"F0 80 80: three subparts", "\xF0\x80\x80", r + r + r},
        {"surrogate bytes: three", "\xED\xA0\x80", r + r + r},
        {"C0 AF: two", "\xC0\xAF", r + r},
        {"F1 80 80 then ascii", "\xF1\x80\x80" "A", r + "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(qm::utf8_lossy(c.in), c.out) << c.name;
}

TEST(Utf8, CodePointsRoundTrip) {
    std::string text;
    // One character of each encoded length, 1 + 2 + 3 + 4 = 10 bytes for four code points.
    for (char32_t c : {U'a', U'\u00E9', U'\u20AC', U'\U0001D4AA'}) qm::append_utf8(text, c);
    EXPECT_EQ(text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x92\xAA");
    EXPECT_EQ(qm::code_point_count(text), 4u);
    std::size_t pos = 0;
    // next_code_point moves pos past what it read and returns an empty result at the end, which
    // stops the loop with pos at 10.
    std::u32string back;
    while (auto c = qm::next_code_point(text, pos)) back.push_back(*c);
    EXPECT_EQ(back, U"a\u00E9\u20AC\U0001D4AA");
    EXPECT_EQ(pos, text.size());
}

TEST(Properties, NameCharactersAreAlphabeticOrNumeric) {
    EXPECT_TRUE(qm::is_alphanumeric(U'\u00E9'));
    EXPECT_TRUE(qm::is_alphanumeric(U'\u0661'));  // Arabic-Indic digit one
    EXPECT_TRUE(qm::is_numeric(U'\u00BD'));       // vulgar fraction one half (No)
    EXPECT_TRUE(qm::is_numeric(U'\u2167'));       // Roman numeral eight (Nl)
    EXPECT_FALSE(qm::is_alphanumeric(U'_'));
    EXPECT_FALSE(qm::is_alphanumeric(U'+'));
}

TEST(Hex, LowercaseHighNibbleFirst) {
    EXPECT_EQ(qm::to_hex(std::string_view("")), "");
    // The length is given because the first byte is NUL. Bytes 00 and 0f show that leading zeros
    // are kept.
    EXPECT_EQ(qm::to_hex(std::string_view("\x00\x0f\xa5\xff", 4)), "000fa5ff");
}

}  // namespace

namespace {

TEST(WhiteSpace, TrimEndKeepsInvalidBytesAndWhatPrecedesThem) {
    EXPECT_EQ(qm::trim_end_white_space("ab\xE3\x80\x80 "), "ab");  // U+3000 then a blank
    EXPECT_EQ(qm::trim_end_white_space("a\xF0\xE3\x80\x80"), "a\xF0");  // stray lead byte stays
    // U+3000 is removed as a whole, then the F0 before it ends the trimming because it does not
    // decode to white space.
    EXPECT_EQ(qm::trim_end_white_space("a\x80 "), "a\x80");
    EXPECT_EQ(qm::trim_end_white_space("\xE3\x80"), "\xE3\x80");  // truncated U+3000 is no white space
    EXPECT_EQ(qm::trim_end_white_space(""), "");
}

}  // namespace
