/*
 * Checks point counting, enumeration, order search, factorisation and Montgomery arithmetic by
 * playing independent routes against each other. Known curves fix the expected figures, then a
 * sweep over small primes compares the count with the enumerated points and bulk orders with
 * single-point ones. Montgomery results are compared with plain modular arithmetic in 32-bit and
 * 64-bit words. One test needs a field above 2^32 where counting is avoided, so it uses a curve
 * whose order follows from theory. The rest cover size limits and early stopping.
 */
#include "ec/group.hpp"
#include "ec/montgomery.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

namespace qm::ec {
namespace {

Curve make(std::uint64_t p, std::uint64_t a, std::uint64_t b) {
    auto c = curve_new(p, a, b);
    EXPECT_TRUE(std::holds_alternative<Curve>(c)) << p << " " << a << " " << b;
    return std::get<Curve>(c);
}

// Usable only where enumeration succeeds: for a p above the limit the variant holds an error
// string and std::get throws.
std::vector<XY> points_of(const Curve& c) { return std::get<std::vector<XY>>(enumerate_points(c)); }

// The Part's four curves with every listed fact, and a non-cyclic one.
TEST(GroupFacts, KnownCurves) {
    struct Case {
        std::uint64_t p, a, b;
        std::uint64_t order;
        Factorisation factors;
        std::size_t generators;
        std::vector<XY> first;
        XY best;
    };
    // All four groups are cyclic, so the generator count is Euler's φ of the order: 18 for 19,
    // 4·42 = 168 for 5·43, and 16·58 = 928 for 17·59. An empty list of first points skips that
    // comparison.
    const Case cases[] = {
        {17, 2, 2, 19, {{19, 1}}, 18, {{0, 6}, {0, 11}, {3, 1}, {3, 16}}, {0, 6}},
        {97, 2, 15, 107, {{107, 1}}, 106, {{1, 42}, {1, 55}, {2, 30}, {2, 67}}, {1, 42}},
        {211, 208, 7, 215, {{5, 1}, {43, 1}}, 168, {}, {1, 65}},
        {1009, 7, 11, 1003, {{17, 1}, {59, 1}}, 928, {{4, 351}, {4, 658}}, {4, 351}},
    };
    for (const Case& k : cases) {
        const Curve c = make(k.p, k.a, k.b);
        const std::uint64_t n = group_order(c);
        EXPECT_EQ(n, k.order) << k.p;
        EXPECT_EQ(prime_factors(n), k.factors) << k.p;
        const auto pts = points_of(c);
        // The enumeration lists affine points only; the extra one is infinity, which the group
        // order includes.
        EXPECT_EQ(pts.size() + 1, n) << k.p;
        for (std::size_t i = 0; i < k.first.size(); ++i) EXPECT_EQ(pts[i], k.first[i]) << k.p << " #" << i;
        EXPECT_EQ(std::get<std::vector<XY>>(generators(c)).size(), k.generators) << k.p;
        EXPECT_EQ(std::get<std::optional<XY>>(best_base_point(c)), k.best) << k.p;
        // Every point's order from the bulk search matches the one-point search.
        const auto orders = orders_of_points(c, pts, n);
        for (std::size_t i = 0; i < pts.size(); ++i)
            ASSERT_EQ(orders[i], point_order(c, Point::affine(pts[i]))) << k.p << " " << pts[i].x << "," << pts[i].y;
    }
}

TEST(GroupFacts, NonCyclicGroup) {
    // y² = x³ + x over F_13: 20 points, Z/10 × Z/2.
    const Curve c = make(13, 1, 0);
    EXPECT_EQ(group_order(c), 20u);
    EXPECT_TRUE(std::get<std::vector<XY>>(generators(c)).empty());
    const auto pts = points_of(c);
    int order_two = 0;
    std::uint64_t largest = 0;
    for (XY p : pts) {
        const std::uint64_t h = point_order(c, Point::affine(p));
        order_two += h == 2;
        largest = std::max(largest, h);
        // A point with y = 0 is its own negative, so it has order 2. Here x³ + x vanishes at 0, 5
        // and 8, giving three such points, while a cyclic group has at most one.
        if (p.y == 0) {
            EXPECT_EQ(h, 2u);
        }
    }
    EXPECT_EQ(order_two, 3);
    EXPECT_EQ(largest, 10u);
    // The first point of order 10 in enumeration order.
    const auto best = std::get<std::optional<XY>>(best_base_point(c));
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(point_order(c, Point::affine(*best)), 10u);
    // Together with the check above, this shows that best is the first point of largest order:
    // each one listed before it has a smaller order.
    for (XY p : pts) {
        if (p == *best) break;
        EXPECT_LT(point_order(c, Point::affine(p)), 10u);
    }
    EXPECT_EQ(point_order(c, Point::infinity()), 1u);
}

// Counting, enumeration and the bulk order search against each other and the Hasse bound,
// for a spread of coefficients over every prime below 3000.
TEST(GroupFacts, CountMatchesEnumerationInsideHasseForEveryPrimeBelow3000) {
    // Starts at 5 because a curve needs p greater than 3, and steps by 2 since even numbers in
    // this range are not prime.
    for (std::uint64_t p = 5; p < 3000; p += 2) {
        if (!is_prime_small(p)) continue;
        for (const auto& [a, b] : {std::pair<std::uint64_t, std::uint64_t>{2, 3}, {0, 7}, {p - 3, 5}, {1, 0}}) {
            auto made = curve_new(p, a, b);
            // Some pairs are singular for some primes and are skipped: with p = 7, (0, 7) reduces
            // to (0, 0).
            if (!std::holds_alternative<Curve>(made)) continue;
            const Curve c = std::get<Curve>(made);
            const std::uint64_t n = group_order(c);
            const auto pts = points_of(c);
            ASSERT_EQ(n, pts.size() + 1) << p << " " << a << " " << b;
            // Hasse's bound puts the order within 2√p of p + 1. For p = 5 that is 6 ± 4.47, so 2
            // to 10 after rounding inwards.
            const double root = 2 * std::sqrt(static_cast<double>(p));
            EXPECT_GE(static_cast<double>(n), std::ceil(p + 1 - root)) << p;
            EXPECT_LE(static_cast<double>(n), std::floor(p + 1 + root)) << p;
            // The comparison runs a separate order search for each point of each curve, so it is
            // kept to small primes.
            if (p < 400) {
                const auto orders = orders_of_points(c, pts, n);
                const Factorisation f = prime_factors(n);
                for (std::size_t i = 0; i < pts.size(); ++i)
                    ASSERT_EQ(orders[i], order_given_factors(c, Point::affine(pts[i]), n, f))
                        << p << " " << a << " " << b << " point " << i;
            }
        }
    }
}

TEST(Montgomery, AgreesWithPlainReductionInBothWidths) {
    // The start value must not be zero, because xorshift maps zero to itself and every operand
    // would then be 0.
    std::uint64_t state = 88172645463325252ULL;  // xorshift64 values
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    // Montgomery reduction needs an odd modulus. 2^32 - 5 and 2^32 + 15 lie on either side of the
    // 32-bit limit, and 2^64 - 59 lets a sum of two residues carry out of 64 bits.
    for (std::uint64_t n : {5ULL, 97ULL, 20011ULL, 4294967291ULL, 4294967311ULL, 9223372036854775783ULL,
                            18446744073709551557ULL}) {
        const detail::Montgomery<std::uint64_t> m64(n);
        for (int i = 0; i < 2000; ++i) {
            const std::uint64_t x = next() % n, y = next() % n;
            // Operands go in through to() and come back through from(), so the comparison is
            // between ordinary residues and not their Montgomery forms.
            ASSERT_EQ(m64.from(m64.mul(m64.to(x), m64.to(y))), mul_mod(x, y, n)) << n;
            ASSERT_EQ(m64.from(m64.add(m64.to(x), m64.to(y))), add_mod(x, y, n)) << n;
            ASSERT_EQ(m64.from(m64.sub(m64.to(x), m64.to(y))), sub_mod(x, y, n)) << n;
            // Zero has no inverse.
            if (x != 0) {
                ASSERT_EQ(m64.from(m64.inv(m64.to(x))), inv_mod(x, n)) << n;
            }
        }
        // Larger moduli do not fit the 32-bit form, so only the first four reach the second loop.
        if (n > 0xFFFFFFFFULL) continue;
        const detail::Montgomery<std::uint32_t> m32(static_cast<std::uint32_t>(n));
        for (int i = 0; i < 2000; ++i) {
            const std::uint64_t x = next() % n, y = next() % n;
            ASSERT_EQ(m32.from(m32.mul(m32.to(x), m32.to(y))), mul_mod(x, y, n)) << n;
            ASSERT_EQ(m32.from(m32.add(m32.to(x), m32.to(y))), add_mod(x, y, n)) << n;
            ASSERT_EQ(m32.from(m32.sub(m32.to(x), m32.to(y))), sub_mod(x, y, n)) << n;
        }
    }
}

// Above 2^32 the order search runs on 64-bit words. y² = x³ + 1 with p ≡ 2 (mod 3) is
// supersingular, so #E = p + 1 is known without counting; its rational points (2, ±3),
// (0, ±1) and (−1, 0) keep their orders 6, 3 and 2.
TEST(GroupFacts, OrderSearchAboveThirtyTwoBits) {
    // The search condition p % 12 == 11 combines p ≡ 2 (mod 3), which gives the order p + 1, with
    // p ≡ 3 (mod 4), which makes (p + 1)/4 a whole exponent.
    std::uint64_t p = (1ULL << 32) + 1;
    while (!(p % 12 == 11 && is_prime_small(p))) ++p;  // ≡ 3 (mod 4) too, for easy roots
    const Curve c = make(p, 0, 1);
    const std::uint64_t n = p + 1;
    // Doubling (2, 3) has slope 12/6 = 2 and gives (0, 1). Doubling (0, 1) has slope 0 and gives
    // its own negative, so its order is 3 and that of (2, 3) is 6. The last point is -(2, 3) and
    // shares its order.
    std::vector<XY> pts = {{2, 3}, {0, 1}, {p - 1, 0}, {2, p - 3}};
    // A few more points, with y = r^((p+1)/4).
    for (std::uint64_t x = 3; pts.size() < 21; ++x) {
        const std::uint64_t r = add_mod(mul_mod(mul_mod(x, x, p), x, p), 1, p);
        // Euler's criterion: the power is 1 exactly when r is a nonzero square; other x values are
        // passed over. For those kept, the y below satisfies y² = r^((p+1)/2) = r · r^((p-1)/2) =
        // r.
        if (pow_mod(r, (p - 1) / 2, p) != 1) continue;
        pts.push_back({x, pow_mod(r, (p + 1) / 4, p)});
    }
    const auto orders = orders_of_points(c, pts, n);
    EXPECT_EQ(orders[0], 6u);
    EXPECT_EQ(orders[1], 3u);
    EXPECT_EQ(orders[2], 2u);
    EXPECT_EQ(orders[3], 6u);
    const Factorisation f = prime_factors(n);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(orders[i], order_given_factors(c, Point::affine(pts[i]), n, f)) << i;
        // This alone shows only that the order divides orders[i]; the comparison before it guards
        // against a value that is a larger multiple.
        EXPECT_TRUE(scalar_mul_plain(c, Point::affine(pts[i]), orders[i]).is_infinity()) << i;
    }
}

TEST(Enumerate, BoundAndMessage) {
    // The limit is inclusive: 1000003 itself is enumerated, while the slightly larger prime
    // 1000033 gets the error.
    const Curve big = make(1000003, 0, 7);
    const auto ok = enumerate_points(big);
    ASSERT_TRUE(std::holds_alternative<std::vector<XY>>(ok));
    EXPECT_EQ(std::get<std::vector<XY>>(ok).size() + 1, group_order(big));
    const auto too_big = enumerate_points(make(1000033, 0, 7));
    ASSERT_TRUE(std::holds_alternative<std::string>(too_big));
    EXPECT_EQ(std::get<std::string>(too_big), "p too large to enumerate (max 1000003)");
    EXPECT_EQ(std::get<std::string>(generators(make(1000033, 0, 7))), "p too large to enumerate (max 1000003)");
    EXPECT_EQ(std::get<std::string>(best_base_point(make(1000033, 0, 7))), "p too large to enumerate (max 1000003)");
    // The error comes back at once even where counting the points would take years.
    const Curve huge = make(18446744073709551557ULL, 1, 1);
    // This holds only if the size of p is tested before any counting starts, so that check has to
    // stay first in both functions.
    EXPECT_EQ(std::get<std::string>(generators(huge)), "p too large to enumerate (max 1000003)");
    EXPECT_EQ(std::get<std::string>(best_base_point(huge)), "p too large to enumerate (max 1000003)");
}

TEST(PrimeFactors, Table) {
    struct Case {
        std::uint64_t n;
        Factorisation f;
    };
    // 0 and 1 both give an empty list. Otherwise primes ascend, each with its exponent: 360 = 2³ ·
    // 3² · 5. The last row is 2^64 - 1, the product of the Fermat numbers F0 to F5, where F5
    // splits into 641 · 6700417.
    const Case cases[] = {
        {0, {}},
        {1, {}},
        {2, {{2, 1}}},
        {360, {{2, 3}, {3, 2}, {5, 1}}},
        {1003, {{17, 1}, {59, 1}}},
        {19872, {{2, 5}, {3, 3}, {23, 1}}},
        {18446744073709551615ULL, {{3, 1}, {5, 1}, {17, 1}, {257, 1}, {641, 1}, {65537, 1}, {6700417, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(prime_factors(c.n), c.f) << c.n;
}

TEST(Multiples, StopAfterTheFirstInfinity) {
    const Curve c = make(17, 2, 2);
    const Point p = Point::affine(5, 1);
    // 25 multiples are requested, but 19·P is infinity and ends the list as its last entry. Index
    // i holds (i + 1)·P.
    const auto m = multiples_of_point(c, p, 25);
    ASSERT_EQ(m.size(), 19u);
    EXPECT_TRUE(m.back().is_infinity());
    EXPECT_EQ(m[0], p);
    EXPECT_EQ(m[1], Point::affine(6, 3));
    for (std::size_t i = 0; i + 1 < m.size(); ++i) EXPECT_FALSE(m[i].is_infinity()) << i;
    EXPECT_TRUE(multiples_of_point(c, p, 0).empty());
    EXPECT_EQ(multiples_of_point(c, p, 3).size(), 3u);
    // The first multiple is already infinity, so the list stops at one entry instead of five.
    const auto of_zero = multiples_of_point(c, Point::infinity(), 5);
    ASSERT_EQ(of_zero.size(), 1u);
    EXPECT_TRUE(of_zero[0].is_infinity());
}

}  // namespace
}  // namespace qm::ec
