/*
 * Pins the intermediate rows as well as the final values of the Euclid, extended Euclid, modular
 * inverse and square-and-multiply routines. Small fixed tables settle the row layout, the sign
 * rules and the behaviour at 0 and modulus 1. Sweeps over many small pairs and one very large
 * modulus then compare the results with GMP's own functions.
 */
#include "nt/euclid.hpp"

#include <gtest/gtest.h>

#include "common/panic.hpp"

namespace qm::nt {
namespace {

TEST(Euclid, Steps) {
    // A step reads a, b, quotient, remainder, and the next one takes over b and the remainder: 240
    // = 5 * 46 + 10, then 46 = 4 * 10 + 6. The divisor of the step with remainder 0 is the gcd.
    auto r = euclid_steps(240, 46);
    EXPECT_EQ(r.gcd, 2);
    const std::vector<EuclidStep> want = {
        {240, 46, 5, 10}, {46, 10, 4, 6}, {10, 6, 1, 4}, {6, 4, 1, 2}, {4, 2, 2, 0}};
    EXPECT_EQ(r.steps, want);

    r = euclid_steps(5, 0);
    EXPECT_EQ(r.gcd, 5);
    EXPECT_TRUE(r.steps.empty());

    r = euclid_steps(0, 5);
    EXPECT_EQ(r.gcd, 5);
    EXPECT_EQ(r.steps, (std::vector<EuclidStep>{{0, 5, 0, 0}}));

    EXPECT_EQ(euclid_steps(0, 0).gcd, 0);
}

EgcdRow row(long r, long s, long t) { return EgcdRow{r, s, t, std::nullopt}; }
EgcdRow row(long r, long s, long t, long q) { return EgcdRow{r, s, t, mpz_class(q)}; }

TEST(ExtendedEuclid, Table) {
    struct Case {
        long a, b;
        std::vector<EgcdRow> rows;
        long g, x, y;
    };
    // Each row keeps r = s * a + t * b. A new row is the one two above minus q times the one
    // above: 240 - 5 * 46 = 10 gives s = 1, t = -5. Quotients round down, so -7 / 3 is -3 with
    // remainder 2, and 7 / -3 is -3 with remainder -2. Empty rows skip the row comparison.
    const std::vector<Case> cases = {
        {240, 46,
         {row(240, 1, 0), row(46, 0, 1), row(10, 1, -5, 5), row(6, -4, 21, 4), row(4, 5, -26, 1),
          row(2, -9, 47, 1), row(0, 23, -120, 2)},
         2, -9, 47},
        {-7, 3, {row(-7, 1, 0), row(3, 0, 1), row(2, 1, 3, -3), row(1, -1, -2, 1), row(0, 3, 7, 2)}, 1, -1, -2},
        // The row above the zero row holds g = -1, so the result is negated.
        {7, -3, {row(7, 1, 0), row(-3, 0, 1), row(-2, 1, 3, -3), row(-1, -1, -2, 1), row(0, 3, 7, 2)}, 1, 1, 2},
        {5, 0, {row(5, 1, 0), row(0, 0, 1)}, 5, 1, 0},
        {0, 0, {row(0, 1, 0), row(0, 0, 1)}, 0, 1, 0},
        {17, 3120, {}, 1, -367, 2},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.a) + "," + std::to_string(c.b);
        auto t = egcd_steps(c.a, c.b);
        if (!c.rows.empty()) {
            EXPECT_EQ(t.rows, c.rows) << name;
        }
        EXPECT_EQ(t.g, c.g) << name;
        EXPECT_EQ(t.x, c.x) << name;
        EXPECT_EQ(t.y, c.y) << name;
        EXPECT_EQ(mpz_class(c.a) * t.x + mpz_class(c.b) * t.y, t.g) << name;
    }
}

TEST(ExtendedEuclid, BezoutHoldsForAllSigns) {
    for (long a = -30; a <= 30; ++a) {
        for (long b = -30; b <= 30; ++b) {
            auto t = egcd_steps(a, b);
            mpz_class g;
            // mpz_gcd returns a non-negative result, so g must come out non-negative for negative
            // inputs too; gcd(0, 0) is 0.
            mpz_gcd(g.get_mpz_t(), mpz_class(a).get_mpz_t(), mpz_class(b).get_mpz_t());
            ASSERT_EQ(t.g, g) << a << "," << b;
            ASSERT_EQ(a * t.x + b * t.y, t.g) << a << "," << b;
            if (b != 0) {
                ASSERT_EQ(t.rows.back().r, 0) << a << "," << b;
            }
        }
    }
}

TEST(ModularInverse, Table) {
    struct Case {
        long a, m;
        std::optional<long> inv;
    };
    // 2 and 4 share a factor, so there is no inverse, and a modulus of 0 gives none either. Modulo
    // 1 everything is congruent to 0, which makes 0 its own inverse. An a above m is reduced: 10
    // becomes 3, and 3 * 5 = 2 * 7 + 1.
    const Case cases[] = {{3, 7, 5}, {2, 4, std::nullopt}, {0, 1, 0}, {5, 1, 0}, {3, 0, std::nullopt},
                          {0, 0, std::nullopt}, {17, 3120, 2753}, {10, 7, 5}, {0, 7, std::nullopt}};
    for (const auto& c : cases) {
        auto r = modinv(c.a, c.m);
        ASSERT_EQ(r.has_value(), c.inv.has_value()) << c.a << "," << c.m;
        if (r) {
            EXPECT_EQ(*r, *c.inv) << c.a << "," << c.m;
        }
    }
}

TEST(ModPositive, Table) {
    EXPECT_EQ(mod_positive(-7, 5), 3);
    EXPECT_EQ(mod_positive(7, 5), 2);
    EXPECT_EQ(mod_positive(-10, 5), 0);
    EXPECT_EQ(mod_positive(0, 1), 0);
    EXPECT_EQ(mod_positive(-1, 1), 0);
}

TEST(ModpowSteps, RowsPerExponentBit) {
    // Bits are taken from the top, 13 = 1101 in binary. A row holds the bit, the square of the
    // running value and, for a 1 bit, that square times the base: 64^2 mod 497 = 120 for the 0
    // bit, then 120^2 gives 484 and 484 * 4 gives 445.
    auto r = modpow_steps(4, 13, 497);
    EXPECT_EQ(r.value, 445);
    const std::vector<ModpowStep> want = {
        {true, 1, mpz_class(4)}, {true, 16, mpz_class(64)}, {false, 120, std::nullopt}, {true, 484, mpz_class(445)}};
    EXPECT_EQ(r.steps, want);

    r = modpow_steps(7, 0, 5);
    EXPECT_EQ(r.value, 1);
    EXPECT_TRUE(r.steps.empty());
    EXPECT_EQ(modpow_steps(7, 0, 1).value, 0);
    EXPECT_EQ(modpow_steps(2, 10, 1).value, 0);
    // The base is reduced first.
    EXPECT_EQ(modpow_steps(501, 13, 497).value, 445);
    try {
        modpow_steps(2, 3, 0);
        FAIL() << "no panic";
    } catch (const Panic& p) {
        EXPECT_STREQ(p.what(), "modulus must be > 0");
    }
}

TEST(ModpowSteps, AgreesWithGmpOnLargeNumbers) {
    const mpz_class m("179769313486231590772930519078902473361797697894230657273430081157732675805500963132708477322407536021120113879871393357658789768814416622492847430639474124377767893424865485276302219601246094119453082952085005768838150682342462881473913110540827237163350510684586298239947245938479716304835356329624224137111");
    const mpz_class b = (m >> 7) + 12345;
    const mpz_class e = (m >> 3) - 99;
    auto r = modpow_steps(b, e, m);
    mpz_class want;
    mpz_powm(want.get_mpz_t(), b.get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
    EXPECT_EQ(r.value, want);
    // One row per bit of e, without leading zeros, and a product exactly where the bit is 1.
    EXPECT_EQ(r.steps.size(), mpz_sizeinbase(e.get_mpz_t(), 2));
    for (std::size_t i = 0; i < r.steps.size(); ++i)
        ASSERT_EQ(r.steps[i].multiply.has_value(), r.steps[i].bit) << i;
}

}  // namespace
}  // namespace qm::nt
