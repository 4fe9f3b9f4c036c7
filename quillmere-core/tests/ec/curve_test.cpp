/*
 * Checks curve construction, primality, point arithmetic and scalar multiplication. Most tests
 * share a 19-point curve over F_17, small enough to verify by hand and to try every pair of
 * secrets. Traced multiplication is compared step by step with a known table, and its end points
 * with the untraced form. The last test repeats the arithmetic with a modulus just below 2^64,
 * where sums of two residues can exceed 64 bits.
 */
#include "ec/curve.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace qm::ec {
namespace {

// ASSERT macros need a void function, so a failed construction is first reported by EXPECT, then
// std::get throws and ends the test.
Curve make(std::uint64_t p, std::uint64_t a, std::uint64_t b) {
    auto c = curve_new(p, a, b);
    EXPECT_TRUE(std::holds_alternative<Curve>(c)) << p << " " << a << " " << b;
    return std::get<Curve>(c);
}

TEST(CurveNew, ChecksInOrderWithExactMessages) {
    struct Case {
        std::uint64_t p, a, b;
        const char* error;  // nullptr: a curve
    };
    // The row order follows the checks: size first, then primality, then the discriminant. So 0
    // gets the size message, not "not prime". In the node case 94 ≡ -3, and 4·(-27) + 27·4 = 0.
    const Case cases[] = {
        {3, 1, 1, "p must be a prime greater than 3"},
        {0, 0, 0, "p must be a prime greater than 3"},
        {9, 1, 1, "9 is not prime"},
        {1000001, 1, 1, "1000001 is not prime"},
        {5, 0, 0, "singular curve: 4a³ + 27b² ≡ 0 (mod 5)"},
        {97, 94, 2, "singular curve: 4a³ + 27b² ≡ 0 (mod 97)"},  // y² = x³ − 3x + 2 has a node
        {97, 99, 112, nullptr},
    };
    for (const Case& c : cases) {
        auto r = curve_new(c.p, c.a, c.b);
        if (c.error) {
            ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.p;
            EXPECT_EQ(std::get<std::string>(r), c.error) << c.p;
        } else {
            ASSERT_TRUE(std::holds_alternative<Curve>(r)) << c.p;
        }
    }
    // Coefficients are stored reduced: 99 - 97 = 2 and 112 - 97 = 15.
    const Curve c = make(97, 99, 112);
    EXPECT_EQ(c.p(), 97u);
    EXPECT_EQ(c.a(), 2u);
    EXPECT_EQ(c.b(), 15u);
}

TEST(IsPrimeSmall, Table) {
    struct Case {
        std::uint64_t n;
        bool prime;
    };
    // 1369 = 37² and 1000001 = 101 · 9901 have no tiny factor. The strong pseudoprimes fail a
    // Miller-Rabin test that uses too few bases.
    const Case cases[] = {
        {0, false}, {1, false}, {2, true}, {3, true}, {37, true}, {39, false}, {41, true}, {1369, false},
        {1000003, true}, {1000033, true}, {1000001, false},
        {3215031751ULL, false},  // strong pseudoprime to bases 2, 3, 5 and 7
        {3825123056546413051ULL, false},  // strong pseudoprime to every base up to 23
        {18446744073709551557ULL, true},  // 2^64 − 59, the largest 64-bit prime
        {18446744073709551615ULL, false},
        {4294967291ULL, true},  // 2^32 − 5
        {4294967297ULL, false},  // F5 = 641 · 6700417
    };
    for (const Case& c : cases) EXPECT_EQ(is_prime_small(c.n), c.prime) << c.n;
}

// y² = x³ + 2x + 2 over F_17, the textbook curve with 19 points.
class F17 : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test. P = (5, 1) lies on the curve because 125 + 10
    // + 2 = 137 = 8·17 + 1.
    Curve curve = make(17, 2, 2);
    Point p = Point::affine(5, 1);
};

TEST_F(F17, AdditionRules) {
    // The tangent slope is (3·25 + 2)/(2·1) = 77/2 ≡ 13, so x = 169 - 10 ≡ 6 and y = 13·(5 - 6) -
    // 1 ≡ 3.
    const AddResult twice = point_add(curve, p, p);
    EXPECT_EQ(twice.sum, Point::affine(6, 3));
    EXPECT_TRUE(twice.slope.has_value());

    // 16 ≡ -1, so this is -P. The line through the two points is vertical, hence infinity and no
    // slope.
    const AddResult opposite = point_add(curve, p, Point::affine(5, 16));
    EXPECT_TRUE(opposite.sum.is_infinity());
    EXPECT_FALSE(opposite.slope.has_value());

    for (const auto& [l, r] : {std::pair{Point::infinity(), p}, std::pair{p, Point::infinity()}}) {
        const AddResult with_zero = point_add(curve, l, r);
        EXPECT_EQ(with_zero.sum, p);
        EXPECT_FALSE(with_zero.slope.has_value());
    }
    EXPECT_TRUE(point_sum(curve, Point::infinity(), Point::infinity()).is_infinity());
    // A chord: the slope of (5,1)→(6,3) is 2.
    const AddResult chord = point_add(curve, p, Point::affine(6, 3));
    // (3 - 1)/(6 - 5) = 2, then x = 4 - 5 - 6 ≡ 10 and y = 2·(5 - 10) - 1 ≡ 6.
    EXPECT_EQ(chord.slope, 2u);
    EXPECT_EQ(chord.sum, Point::affine(10, 6));  // 3P
}

TEST_F(F17, TraceOfElevenIsTheSixPublishedSteps) {
    struct Step {
        std::string_view kind;
        Point point;
        std::uint64_t scalar;
        bool bit;
    };
    // 11 is 1011 in binary, read from the top. The leading bit gives a single add; each later bit
    // gives a double, followed by an add if it is set. A double records the bit being handled, so
    // the step to 4 already carries true for the add to 5.
    const Step expected[] = {
        {"add", Point::affine(5, 1), 1, true},     {"double", Point::affine(6, 3), 2, false},
        {"double", Point::affine(3, 1), 4, true},  {"add", Point::affine(9, 16), 5, true},
        {"double", Point::affine(7, 11), 10, true}, {"add", Point::affine(13, 10), 11, true},
    };
    const TraceResult t = scalar_mul_trace(curve, 11, p);
    ASSERT_EQ(t.steps.size(), std::size(expected));
    for (std::size_t i = 0; i < t.steps.size(); ++i) {
        EXPECT_EQ(t.steps[i].kind, expected[i].kind) << "step " << i;
        EXPECT_EQ(t.steps[i].point, expected[i].point) << "step " << i;
        EXPECT_EQ(t.steps[i].scalar, expected[i].scalar) << "step " << i;
        EXPECT_EQ(t.steps[i].bit, expected[i].bit) << "step " << i;
    }
    EXPECT_EQ(t.point, Point::affine(13, 10));
    // scalar_mul takes the point before the scalar; scalar_mul_trace takes them the other way
    // round.
    const ScalarTrace s = scalar_mul(curve, p, 11);
    EXPECT_EQ(s.point, t.point);
    EXPECT_EQ(s.scalar, 11u);
    EXPECT_EQ(s.steps.size(), 6u);
}

TEST_F(F17, TraceEdges) {
    const TraceResult zero = scalar_mul_trace(curve, 0, p);
    EXPECT_TRUE(zero.point.is_infinity());
    EXPECT_TRUE(zero.steps.empty());

    const TraceResult one = scalar_mul_trace(curve, 1, p);
    ASSERT_EQ(one.steps.size(), 1u);
    EXPECT_EQ(one.steps[0].kind, STEP_ADD);
    EXPECT_EQ(one.point, p);

    // Steps follow the bits of the scalar, so they are recorded even though the point never leaves
    // infinity.
    const TraceResult of_zero = scalar_mul_trace(curve, 13, Point::infinity());
    EXPECT_TRUE(of_zero.point.is_infinity());
    EXPECT_FALSE(of_zero.steps.empty());
    for (const ScalarStep& s : of_zero.steps) EXPECT_TRUE(s.point.is_infinity());

    // 19·P = 𝒪 and the largest k keeps within twice its bit length.
    EXPECT_TRUE(scalar_mul_trace(curve, 19, p).point.is_infinity());
    const TraceResult big = scalar_mul_trace(curve, ~0ULL, p);
    EXPECT_EQ(big.steps.size(), 127u);  // one "add", then 63 × ("double", "add")
    EXPECT_EQ(big.steps.back().scalar, ~0ULL);
    // P has order 19, so only the scalar modulo 19 matters; 2^64 - 1 ≡ 16.
    EXPECT_EQ(big.point, scalar_mul_plain(curve, p, ~0ULL % 19));
}

TEST_F(F17, Labels) {
    EXPECT_EQ(point_label(Point::affine(13, 10)), "(13, 10)");
    EXPECT_EQ(point_label(Point::infinity()), "\xF0\x9D\x92\xAA (infinity)");
    EXPECT_EQ(point_label(Point::infinity()), "𝒪 (infinity)");
}

TEST_F(F17, EcdhAgreesForEverySecretPair) {
    // 1 to 18 are all the nonzero residues modulo 19. As 19 is prime, a·b is never a multiple of
    // it and the shared point is never infinity. For a = 2 and b = 10, 20 ≡ 1 gives P itself.
    for (std::uint64_t a = 1; a <= 18; ++a) {
        for (std::uint64_t b = 1; b <= 18; ++b) {
            const EcdhDemo d = ecdh_demo(curve, p, a, b);
            EXPECT_EQ(d.alice_shared, d.bob_shared) << a << "," << b;
            EXPECT_EQ(d.alice_shared, scalar_mul_trace(curve, a * b % 19, p).point) << a << "," << b;
            EXPECT_EQ(d.alice.scalar, a);
            EXPECT_EQ(d.bob.scalar, b);
            EXPECT_EQ(d.alice.point, scalar_mul_plain(curve, p, a));
        }
    }
}

TEST(CurveArithmetic, ExactNearTheTopOfSixtyFourBits) {
    // 2^64 − 59 is prime; (x, y) = (0, 1) lies on y² = x³ + x + 1 there, 2P and 3P must agree
    // with the traced and untraced ladders.
    const Curve c = make(18446744073709551557ULL, 1, 1);
    const Point g = Point::affine(0, 1);
    const Point p2 = point_sum(c, g, g);
    const Point p3 = point_sum(c, p2, g);
    EXPECT_EQ(scalar_mul_trace(c, 3, g).point, p3);
    EXPECT_EQ(scalar_mul_plain(c, g, 3), p3);
    // Adds 3P to its negative, made by replacing y with p - y. That is a reduced coordinate only
    // when y is not 0; here 3P = (72, 611).
    EXPECT_EQ(point_sum(c, point_sum(c, g, p2), Point::affine(p3.x(), c.p() - p3.y())), Point::infinity());
    // 2P: λ = (3·0 + 1)/(2·1) = 1/2, x = 1/4, so 4x ≡ 1.
    EXPECT_EQ(mul_mod(p2.x(), 4, c.p()), 1u);
}

}  // namespace
}  // namespace qm::ec
