/*
 * Checks big-number parsing, the conversion between text and integers, and the random helpers. The
 * parsing tests run tables in which a row gives either the expected value or the exact error
 * message. The random tests seed their generator with a fixed number, so a run repeats the same
 * draws and the statistical checks do not vary. Impossible bounds are expected to throw a Panic,
 * not to return an error value.
 */
#include "nt/bigint.hpp"

#include <gtest/gtest.h>

#include "common/panic.hpp"

namespace qm::nt {
namespace {

struct ParseCase {
    const char* name;
    // A std::string, because one row contains a NUL byte and a C string would end there.
    std::string text;
    const char* expected;  // decimal, or nullptr when parsing fails
    std::string error;
};

// Begins with the closing quote, so a row supplies the opening quote and the offending text.
const std::string NOT_UINT = "' is not a non-negative integer";

// White space and underscores are dropped anywhere, not just at the ends, and this covers Unicode
// blanks but not the zero width space. One plus is accepted, even after the hex prefix: "0x+ff" is
// 255. When nothing remains the message is "empty number", but a lone "0x" is quoted as a bad
// number. Errors quote the text as typed, blanks included.
TEST(ParseUint, Table) {
    const std::vector<ParseCase> cases = {
        {"plain", "12345", "12345", ""},
        {"blanks and underscores", " 1 000_000 ", "1000000", ""},
        {"underscores", "1_000_000", "1000000", ""},
        {"hex upper prefix", "0XfF", "255", ""},
        {"hex blank after prefix", "0x ff", "255", ""},
        {"hex with separators", " 0x dead_beef ", "3735928559", ""},
        {"plus", "+7", "7", ""},
        {"hex plus", "0x+ff", "255", ""},
        {"zero", "0", "0", ""},
        {"leading zeros", "007", "7", ""},
        {"tab newline cr vt ff", "\t1\n2\r3\v4\f5", "12345", ""},
        {"next line U+0085", "1\u00852", "12", ""},
        {"no-break space", "1\u00a0000", "1000", ""},
        {"ogham space", "1\u16802", "12", ""},
        {"en quad .. hair space", "1\u2000\u2005\u200a2", "12", ""},
        {"line and paragraph separators", "1\u2028\u20292", "12", ""},
        {"narrow no-break space", "1\u202f2", "12", ""},
        {"medium mathematical space", "1\u205f2", "12", ""},
        {"ideographic space", "1\u30002", "12", ""},
        {"big", "123456789012345678901234567890", "123456789012345678901234567890", ""},
        {"empty", "", nullptr, "empty number"},
        {"blanks only", "   \t", nullptr, "empty number"},
        {"underscores and blanks", " _ __ ", nullptr, "empty number"},
        {"prefix alone", "0x", nullptr, "'0x" + NOT_UINT},
        {"minus", "-5", nullptr, "'-5" + NOT_UINT},
        {"letter in decimal", "12a", nullptr, "'12a" + NOT_UINT},
        {"binary prefix", "0b101", nullptr, "'0b101" + NOT_UINT},
        {"exponent", "1e3", nullptr, "'1e3" + NOT_UINT},
        {"two plus", "++7", nullptr, "'++7" + NOT_UINT},
        {"plus alone", "+", nullptr, "'+" + NOT_UINT},
        {"hex digit out of range", "0xfg", nullptr, "'0xfg" + NOT_UINT},
        {"full-width digits", "\uff11\uff12", nullptr, "'\uff11\uff12" + NOT_UINT},
        {"zero width space is not white space", "1\u200b2", nullptr, "'1\u200b2" + NOT_UINT},
        {"error quotes the text as typed", " 1 2x ", nullptr, "' 1 2x " + NOT_UINT},
        {"invalid utf-8", "1\xff", nullptr, "'1\xff" + NOT_UINT},
        {"embedded NUL", std::string("1\0" "2", 3), nullptr, std::string("'1\0" "2", 4) + NOT_UINT},
    };
    for (const auto& c : cases) {
        auto r = parse_uint(c.text);
        // A null expected value marks a row that must fail; the value is read only after ok() has
        // been confirmed.
        if (c.expected) {
            ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
            EXPECT_EQ(r.value(), mpz_class(c.expected)) << c.name;
        } else {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_EQ(r.error(), c.error) << c.name;
        }
    }
}

// The text is trimmed and one leading minus removed before the rest is judged by the unsigned
// rules. Messages therefore quote the remainder: "--5" reports '-5', and a lone "-" leaves an
// empty number. Unlike parse_uint, the quoted text has lost its outer blanks.
TEST(ParseInt, Table) {
    const std::vector<ParseCase> cases = {
        {"negative with blanks", "  -42 ", "-42", ""},
        {"minus zero", "-0", "0", ""},
        {"minus blank seven", "- 7", "-7", ""},
        {"positive", "17", "17", ""},
        {"plus", "+17", "17", ""},
        {"negative hex", "-0x10", "-16", ""},
        {"ideographic space trimmed", "\u3000-3\u3000", "-3", ""},
        {"double minus", "--5", nullptr, "'-5" + NOT_UINT},
        {"lone minus", "-", nullptr, "empty number"},
        {"empty", "", nullptr, "empty number"},
        {"trimmed text in message", "  1x  ", nullptr, "'1x" + NOT_UINT},
        {"minus plus minus", "-+-1", nullptr, "'+-1" + NOT_UINT},
    };
    for (const auto& c : cases) {
        auto r = parse_int(c.text);
        if (c.expected) {
            ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
            EXPECT_EQ(r.value(), mpz_class(c.expected)) << c.name;
            if (r.value() == 0) {
                EXPECT_EQ(sgn(r.value()), 0) << c.name;
            }
        } else {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_EQ(r.error(), c.error) << c.name;
        }
    }
}

TEST(TextConversion, RoundTripsAndLossyDecoding) {
    EXPECT_EQ(int_to_text(0), "");
    EXPECT_EQ(text_to_int(""), 0);
    // The bytes are read as base 256 digits, first byte highest: 72 * 256 + 105 = 18537.
    EXPECT_EQ(text_to_int("Hi"), 18537);
    EXPECT_EQ(int_to_text(18537), "Hi");
    // The single byte 0xff is not valid UTF-8, so it decodes to the replacement character and the
    // number cannot be recovered from the text.
    EXPECT_EQ(int_to_text(255), "\uFFFD");
    // Digits are treated as characters, not as a number: 54 * 256 + 53 = 13877.
    EXPECT_EQ(text_to_int("65"), 13877);
    // The NUL in the last string survives because a nonzero byte stands before it; the explicit
    // length keeps the literal from ending at the NUL.
    for (const std::string& s : std::vector<std::string>{"Hi bank!", "héllo wörld ✓", "a", std::string("x\0y", 3)}) {
        EXPECT_EQ(int_to_text(text_to_int(s)), s) << s;
    }
    // Leading NUL bytes become leading zero bytes and are lost.
    EXPECT_EQ(int_to_text(text_to_int(std::string("\0A", 2))), "A");
}

TEST(Random, BitsStayInRange) {
    auto rng = ChaCha12::from_u64(1);
    EXPECT_EQ(random_bits(rng, 0), 0);
    bool saw_top = false;
    for (int i = 0; i < 2000; ++i) {
        mpz_class x = random_bits(rng, 9);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 512);
        // Staying below 512 is not enough: a mask one bit too narrow would pass the range checks,
        // but would never produce a value with the top bit, 256, set.
        saw_top = saw_top || x >= 256;
    }
    EXPECT_TRUE(saw_top);
    // The sizes sit around byte and 64-bit boundaries. A draw may have leading zero bits, so its
    // length is only bounded above; GMP reports length 1 for zero, which still fits bits = 1.
    for (std::uint64_t bits : {1u, 7u, 8u, 63u, 64u, 65u, 1000u}) {
        mpz_class x = random_bits(rng, bits);
        EXPECT_LE(mpz_sizeinbase(x.get_mpz_t(), 2), bits) << bits;
    }
}

TEST(Random, BitsReadTheByteStreamLittleEndian) {
    // Two generators with the same seed give the same stream, so b reveals the bytes that a will
    // consume.
    auto a = ChaCha12::from_u64(7);
    auto b = ChaCha12::from_u64(7);
    std::array<std::uint8_t, 2> bytes{};
    b.fill_bytes(bytes);
    // 12 bits: the first byte whole, then the low nibble from the second byte shifted down.
    EXPECT_EQ(random_bits(a, 12), mpz_class(bytes[0] + ((bytes[1] >> 4) << 8)));
}

TEST(Random, BelowRangeAndFromTwo) {
    auto rng = ChaCha12::from_u64(2);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(random_below(rng, 1), 0);
    std::array<int, 10> counts{};
    for (int i = 0; i < 5000; ++i) {
        mpz_class x = random_below(rng, 10);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 10);
        ++counts[x.get_ui()];
    }
    // Each digit is expected about 500 times with a standard deviation near 21, so 350 allows for
    // chance but catches a real bias.
    for (int c : counts) EXPECT_GT(c, 350);
    // The upper bound is excluded, leaving 100, 101 and 102.
    for (int i = 0; i < 200; ++i) {
        mpz_class x = random_range(rng, 100, 103);
        ASSERT_GE(x, 100);
        ASSERT_LT(x, 103);
    }
    // The range runs from 2 up to one below the argument, so 3 leaves only the value 2, and 6
    // allows 2 to 5.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(random_int_from_2(rng, 3), 2u);
    for (int i = 0; i < 200; ++i) {
        auto x = random_int_from_2(rng, 6);
        EXPECT_GE(x, 2u);
        EXPECT_LE(x, 5u);
    }
}

TEST(Random, BrokenBoundsPanic) {
    auto rng = ChaCha12::from_u64(3);
    try {
        random_below(rng, 0);
        // Reached only if the call returned normally; FAIL then leaves the test, and the catch
        // below checks the message.
        FAIL() << "no panic";
    } catch (const Panic& p) {
        EXPECT_STREQ(p.what(), "random_below: bound must be > 0");
    }
    try {
        random_range(rng, 5, 5);
        FAIL() << "no panic";
    } catch (const Panic& p) {
        EXPECT_STREQ(p.what(), "random_range: need lo < hi");
    }
    // With 2 as the bound, no value from 2 upwards is left to draw.
    EXPECT_THROW(random_int_from_2(rng, 2), Panic);
}

TEST(WalkStepRecord, CopiesLabelAndTakesDetail) {
    WalkStep s = step_new("2. Public modulus n = p·q", "n = 3233");
    EXPECT_EQ(s.label, "2. Public modulus n = p·q");
    EXPECT_EQ(s.detail, "n = 3233");
}

}  // namespace
}  // namespace qm::nt
