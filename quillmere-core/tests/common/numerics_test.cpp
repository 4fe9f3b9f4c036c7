/*
 * Checks the special functions and rounding helpers against closed forms, the standard library and
 * fixed reference figures. The complementary error function and log-gamma are tested as particular
 * approximations, so one has an error bound and the other a pinned value. The incomplete gamma
 * cases cover both evaluation branches, and the conversion tests cover ties, overflow and NaN.
 */
#include "common/numerics.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NrErfcc, StaysWithinItsPublishedErrorOfTheExactFunction) {
    // Numerical Recipes bounds the fractional error of erfcc by 1.2e-7.
    for (double x : {-3.0, -1.0, -0.5, 0.0, 0.1, 0.5, 1.0, 1.5, 2.0, 3.0, 5.0, 9.0}) {
        const double exact = std::erfc(x);
        // The bound scales with the exact value, so at x = 9, where erfc is about 4e-37, the
        // allowed error shrinks to match.
        EXPECT_LE(std::fabs(qm::nr_erfcc(x) - exact), 1.2e-7 * exact) << "x = " << x;
    }
}

TEST(NrErfcc, MirrorsNegativeArgumentsAndReachesZeroAtInfinity) {
    for (double x : {0.25, 1.0, 2.5}) EXPECT_DOUBLE_EQ(qm::nr_erfcc(-x), 2.0 - qm::nr_erfcc(x)) << x;
    EXPECT_EQ(qm::nr_erfcc(kInf), 0.0);
    EXPECT_EQ(qm::nr_erfcc(-kInf), 2.0);
}

TEST(NrGammln, IsTheLanczosValueNotTheExactOne) {
    // The chi-square test relies on this exact figure (the true ln Γ(127.5) ends ...06428).
    EXPECT_DOUBLE_EQ(qm::nr_gammln(127.5), 489.13037043076133);
    EXPECT_NEAR(qm::nr_gammln(1.0), 0.0, 1e-10);
    // Γ(1/2) is √π, with acos(-1) supplying π; the next check uses Γ(11) = 10! = 3628800.
    EXPECT_NEAR(qm::nr_gammln(0.5), std::log(std::sqrt(std::acos(-1.0))), 1e-10);
    EXPECT_NEAR(qm::nr_gammln(11.0), std::log(3628800.0), 1e-9);
}

TEST(NrGammq, MatchesClosedFormsOnBothBranches) {
    // Q(1, x) = e^-x; Q(1/2, x) = erfc(√x); Q(3, x) = e^-x (1 + x + x²/2).
    // x < a + 1 takes the series, the rest the continued fraction.
    struct Case {
        double a, x, expected;
    };
    // With a = 3, x = 1 lies below a + 1 = 4 and takes the series, with factor 1 + 1 + 0.5 = 2.5;
    // x = 10 takes the continued fraction, with factor 1 + 10 + 50 = 61.
    const Case cases[] = {
        {1.0, 0.5, std::exp(-0.5)},
        {1.0, 3.0, std::exp(-3.0)},
        {0.5, 0.2, std::erfc(std::sqrt(0.2))},
        {0.5, 4.0, std::erfc(2.0)},
        {3.0, 1.0, std::exp(-1.0) * 2.5},
        {3.0, 10.0, std::exp(-10.0) * 61.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(qm::nr_gammq(c.a, c.x), c.expected, 1e-9 * std::max(1.0, c.expected))
            << "a = " << c.a << ", x = " << c.x;
    }
}

TEST(NrGammq, NonPositiveXGivesOne) {
    EXPECT_EQ(qm::nr_gammq(127.5, 0.0), 1.0);
    EXPECT_EQ(qm::nr_gammq(0.5, -3.0), 1.0);
}

TEST(NrGammq, UpperTailOfALargeChiSquare) {
    // Reference from mpmath's regularised upper gamma: Q(127.5, 105.5) = 0.97948756804945.
    EXPECT_NEAR(qm::nr_gammq(127.5, 105.5), 0.9794875680494534, 1e-9);
    EXPECT_LT(qm::nr_gammq(127.5, 1000.0), 1e-100);
}

TEST(Rounding, HalfAwayAndSaturatingConversions) {
    struct Case {
        double v;
        double rounded;
        std::int64_t as_i64;
    };
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    // 0.49999999999999994 is the largest double below one half; adding 0.5 and taking the floor
    // would wrongly give 1. 2^63 is one more than the largest int64, so it saturates to kMax,
    // while -2^63 is exactly kMin.
    const Case cases[] = {
        {2.5, 3.0, 3},
        {-2.5, -3.0, -3},
        {0.49999999999999994, 0.0, 0},
        {1.4, 1.0, 1},
        {-0.5, -1.0, -1},
        {9223372036854775808.0, 9223372036854775808.0, kMax},
        {-9223372036854775808.0, -9223372036854775808.0, kMin},
        {1e300, 1e300, kMax},
        {-1e300, -1e300, kMin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qm::round_half_away(c.v), c.rounded) << c.v;
        EXPECT_EQ(qm::round_to_i64(c.v), c.as_i64) << c.v;
    }
    // This conversion truncates toward zero, unlike round_to_i64, and NaN becomes 0 in both.
    EXPECT_EQ(qm::saturating_i64(-1.9), -1);
    EXPECT_EQ(qm::saturating_i64(std::nan("")), 0);
    EXPECT_EQ(qm::saturating_i64(kInf), kMax);
    EXPECT_EQ(qm::saturating_i64(-kInf), kMin);
    EXPECT_EQ(qm::round_to_i64(std::nan("")), 0);
}

}  // namespace
