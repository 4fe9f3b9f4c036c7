/*
 * Checks number formatters against exact strings, so a changed digit, sign or exponent form fails.
 * The floating-point tests walk tables of values around signed zero, non-finite values and
 * rounding ties, and add the value or its expected text to the failure message. The integer test
 * uses extreme values, and the list test sits on both sides of its length limit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/format.hpp"

namespace {

TEST(FloatDisplay, ShortestDigitsWithoutExponent) {
    struct Case { double v; const char* text; };
    // 0.30000000000000004 needs all 17 digits because the shorter text 0.3 reads back as a
    // different double; -0.0 must keep its sign.
    const Case cases[] = {
        {1.0, "1"}, {0.1, "0.1"}, {-2.5, "-2.5"}, {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"}, {123456.789, "123456.789"}, {0.0, "0"}, {-0.0, "-0"},
        {std::nan(""), "NaN"}, {INFINITY, "inf"}, {-INFINITY, "-inf"}, {0.30000000000000004, "0.30000000000000004"},
    };
    for (const auto& c : cases) EXPECT_EQ(qm::float_display(c.v), c.text) << c.text;
}

TEST(FloatExp, CompactExponentForms) {
    struct Case { double v; const char* shortest; int decimals; const char* fixed; };
    const Case cases[] = {
        {2.5e7, "2.5e7", 2, "2.50e7"},
        {1.0, "1e0", 1, "1.0e0"},
        {0.00123, "1.23e-3", 0, "1e-3"},
        {-4.5e300, "-4.5e300", 3, "-4.500e300"},
        {0.0, "0e0", 2, "0.00e0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qm::float_exp(c.v), c.shortest) << c.shortest;
        EXPECT_EQ(qm::float_exp_prec(c.v, c.decimals), c.fixed) << c.fixed;
    }
}

TEST(FloatFixed, HalfAwayDiffersFromBinaryTiesOnlyOnExactTies) {
    struct Case { double v; int decimals; const char* printf_like; const char* half_away; };
    // 2.5 and 0.125 are exact in binary and so true ties: the printf-like form goes to the even
    // digit (2, 0.12), the other away from zero (3, 0.13). 99.5 gives 100 in both because 100 is
    // also the even neighbour. For -0.001 the two differ in the sign of zero instead.
    const Case cases[] = {
        {2.5, 0, "2", "3"},
        {-2.5, 0, "-2", "-3"},
        {0.125, 2, "0.12", "0.13"},
        {1.005, 2, "1.00", "1.00"},  // 1.005 is stored just below the tie
        {9.995, 2, "9.99", "9.99"},
        {99.5, 0, "100", "100"},
        {0.5, 0, "0", "1"},
        {-0.001, 2, "-0.00", "0.00"},
        {3.14159, 3, "3.142", "3.142"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qm::float_fixed(c.v, c.decimals), c.printf_like) << c.v;
        EXPECT_EQ(qm::float_fixed_half_away(c.v, c.decimals), c.half_away) << c.v;
    }
}

TEST(Integers, FullRangeTexts) {
    EXPECT_EQ(qm::i64_to_string(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(qm::u64_to_string(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    // C++ has no 128-bit literals, so 2^128 - 1 is made by inverting zero.
    const unsigned __int128 max128 = ~static_cast<unsigned __int128>(0);
    EXPECT_EQ(qm::u128_to_string(max128), "340282366920938463463374607431768211455");
    EXPECT_EQ(qm::u128_to_hex(max128), "ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(qm::u128_to_hex(0), "0");
    EXPECT_EQ(qm::u128_to_string(0), "0");
}

}  // namespace

namespace {

TEST(IntList, ShowsAtMostEightValues) {
    const std::vector<std::int64_t> eight{1, 2, 3, 4, 5, 6, 7, 8}, nine{1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(qm::format_int_list(eight), "[1, 2, 3, 4, 5, 6, 7, 8]");
    // The limit is inclusive: eight values print in full, and a ninth becomes the ellipsis.
    EXPECT_EQ(qm::format_int_list(nine), "[1, 2, 3, 4, 5, 6, 7, 8, …]");
    EXPECT_EQ(qm::format_int_list({}), "[]");
    const std::vector<std::int64_t> neg{-1, INT64_MIN};
    EXPECT_EQ(qm::format_int_list(neg), "[-1, -9223372036854775808]");
}

}  // namespace
