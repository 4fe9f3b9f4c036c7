/*
 * Exercises multiplicative orders, primitive roots, the Chinese remainder theorem and two searches
 * for a discrete logarithm, through tables of small groups and their edge cases. The finding that
 * no answer exists is kept apart from an error with a fixed text. The logarithm tests also fix
 * step counts and power lists, so a change in how a search walks shows up even when its answers
 * stay right.
 */
#include "nt/groups.hpp"

#include <gtest/gtest.h>

namespace qm::nt {
namespace {

TEST(MultiplicativeOrder, Table) {
    struct Case {
        long a, n;
        std::optional<long> order;
    };
    // An order exists only when a and n are coprime; for other pairs the result is still ok but
    // holds an empty optional. 10 has order 6 modulo 21, a proper divisor of phi = 12.
    const Case cases[] = {{2, 7, 3}, {3, 7, 6}, {2, 9, 6}, {10, 21, 6}, {4, 1, 1}, {6, 9, std::nullopt},
                          {5, 23, 22}, {2, 23, 11}, {1, 23, 1}, {0, 23, std::nullopt}, {2, 0, std::nullopt}};
    auto rng = ChaCha12::from_u64(31);
    for (const auto& c : cases) {
        auto r = multiplicative_order(c.a, c.n, rng);
        ASSERT_TRUE(r.ok()) << c.a << "," << c.n << ": " << r.error();
        ASSERT_EQ(r.value().has_value(), c.order.has_value()) << c.a << "," << c.n;
        if (c.order) {
            EXPECT_EQ(*r.value(), *c.order) << c.a << "," << c.n;
        }
    }
    // gcd(1, 0) is 1, so unlike 2 and 0 in the table this pair counts as coprime, and 0 then fails
    // in the factorisation.
    auto r = multiplicative_order(1, 0, rng);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "0 has no prime factorisation");
}

TEST(PrimitiveRoot, Table) {
    // The smallest root is expected: modulo 41 the orders of 2, 3, 4 and 5 are 20, 8, 10 and 20,
    // so 6 is the first to reach 40.
    const std::pair<const char*, const char*> cases[] = {{"2", "1"},  {"3", "2"},  {"7", "3"},
                                                         {"23", "5"}, {"41", "6"}, {"1000000007", "5"},
                                                         {"1000003", "2"}};
    auto rng = ChaCha12::from_u64(32);
    for (auto [p, g] : cases) {
        auto r = primitive_root(mpz_class(p), rng);
        ASSERT_TRUE(r.ok()) << p << ": " << r.error();
        EXPECT_EQ(r.value(), mpz_class(g)) << p;
    }
    for (const char* p : {"21", "0", "1", "561"}) {
        auto r = primitive_root(mpz_class(p), rng);
        ASSERT_FALSE(r.ok()) << p;
        EXPECT_EQ(r.error(), std::string(p) + " is not prime");
    }
}

std::vector<mpz_class> zs(std::initializer_list<long> xs) { return {xs.begin(), xs.end()}; }

TEST(Crt, Table) {
    struct Case {
        const char* name;
        std::vector<mpz_class> rs, ms;
        long x, m;
        const char* error;
    };
    // Moduli may share a factor if the residues agree modulo it. 2 mod 4 and 4 mod 6 are both
    // even, giving 10 modulo the lcm 12, while 1 mod 4 and 2 mod 6 disagree on parity. The
    // solution is brought into 0 to m - 1, so -1 mod 5 becomes 4. A null error marks success;
    // otherwise x and m are ignored.
    const std::vector<Case> cases = {
        {"coprime pair", zs({2, 3}), zs({3, 5}), 8, 15, nullptr},
        {"three moduli", zs({2, 3, 2}), zs({3, 5, 7}), 23, 105, nullptr},
        {"shared factor, compatible", zs({2, 4}), zs({4, 6}), 10, 12, nullptr},
        {"negative residue", zs({-1}), zs({5}), 4, 5, nullptr},
        {"residue above modulus", zs({7}), zs({5}), 2, 5, nullptr},
        {"modulus one", zs({1}), zs({1}), 0, 1, nullptr},
        {"incompatible moduli", zs({1, 2}), zs({4, 6}), 0, 0, "no solution (moduli not compatible)"},
        {"zero modulus", zs({1, 2}), zs({0, 3}), 0, 0, "moduli must be positive"},
        {"negative modulus", zs({1}), zs({-3}), 0, 0, "moduli must be positive"},
        {"length mismatch", zs({1}), zs({2, 3}), 0, 0, "crt needs equal-length, non-empty lists"},
        {"empty", {}, {}, 0, 0, "crt needs equal-length, non-empty lists"},
        // The first failing pair decides: the incompatibility comes before the bad modulus.
        {"first failure wins", zs({1, 2, 0}), zs({4, 6, 0}), 0, 0, "no solution (moduli not compatible)"},
    };
    for (const auto& c : cases) {
        auto r = crt(c.rs, c.ms);
        if (c.error) {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_EQ(r.error(), c.error) << c.name;
        } else {
            ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
            EXPECT_EQ(r.value(), (CrtSolution{c.x, c.m})) << c.name;
        }
    }
}

TEST(DlogBsgs, Table) {
    struct Case {
        std::uint64_t g, h, p;
        std::optional<BsgsResult> want;
    };
    // The expected pair is the exponent and the step count. For p = 29 the count fits a table of 6
    // baby steps: 26 = 4 * 6 + 2 takes 4 giant steps, and 6 + 4 = 10. If several exponents work,
    // the smallest is wanted, so 3^x = 1 mod 7 gives 0 and not 6.
    const Case cases[] = {
        {2, 22, 29, BsgsResult{26, 10}},
        {5, 8, 23, BsgsResult{6, 6}},
        {3, 1, 7, BsgsResult{0, 3}},
        {2, 3, 7, std::nullopt},  // 2 generates only 1, 2, 4
        {3, 2, 7, BsgsResult{2, 3}},
        {5, 0, 23, std::nullopt},
        {1, 1, 23, BsgsResult{0, 5}},
        {1, 8, 23, std::nullopt},
        {28, 5, 23, BsgsResult{1, 5}},  // g and h reduced mod p
        {5, 31, 23, BsgsResult{6, 6}},
        {5, 8, 1, std::nullopt},
        // g = 0 mod p: only 0^0 = 1 and 0^1 = 0 exist; no false solution from the collapsed giant steps.
        {0, 8, 23, std::nullopt},
        {0, 1, 23, BsgsResult{0, 5}},
        {0, 0, 23, BsgsResult{1, 5}},
        {23, 0, 23, BsgsResult{1, 5}},
        {46, 24, 23, BsgsResult{0, 5}},
    };
    for (const auto& c : cases) {
        auto r = dlog_bsgs(c.g, c.h, c.p);
        EXPECT_EQ(r, c.want) << c.g << "," << c.h << "," << c.p;
    }
}

TEST(DlogBsgs, SolutionsCheckOutNearTheDemoLimit) {
    const std::uint64_t p = 17592186044399ull;  // largest prime below 2^44
    auto rng = ChaCha12::from_u64(33);
    ASSERT_NE(mpz_probab_prime_p(mpz_class(static_cast<unsigned long>(p)).get_mpz_t(), 30), 0);
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t x = rng.below(p - 1);
        mpz_class h;
        mpz_powm_ui(h.get_mpz_t(), mpz_class(3).get_mpz_t(), x, mpz_class(static_cast<unsigned long>(p)).get_mpz_t());
        auto r = dlog_bsgs(3, h.get_ui(), p);
        ASSERT_TRUE(r.has_value());
        mpz_class back;
        mpz_powm_ui(back.get_mpz_t(), mpz_class(3).get_mpz_t(), r->x, mpz_class(static_cast<unsigned long>(p)).get_mpz_t());
        // The power is compared, not the exponent: if 3 has an order below p - 1, the answer can
        // be smaller than the x drawn.
        EXPECT_EQ(back, h);
        // 4194304 is 2^22, the square root of 2^44: room for one full table and as many giant
        // steps.
        EXPECT_LE(r->steps, 2 * 4194304u);
    }
}

TEST(DlogBrute, Table) {
    auto r = dlog_brute(2, 22, 29, 2000000);
    EXPECT_EQ(r.x, 26u);
    // The list starts at g^0, so an index is an exponent and a hit at 26 leaves 27 entries.
    EXPECT_EQ(r.powers.size(), 27u);
    EXPECT_EQ(r.powers.back(), 22u);

    // Without a hit the search ends after p powers, well before the limit of 100, and it does not
    // stop when the cycle 1, 2, 4 repeats.
    r = dlog_brute(2, 3, 7, 100);
    EXPECT_FALSE(r.x.has_value());
    EXPECT_EQ(r.powers, (std::vector<std::uint64_t>{1, 2, 4, 1, 2, 4, 1}));

    r = dlog_brute(5, 8, 23, 3);
    EXPECT_FALSE(r.x.has_value());
    EXPECT_EQ(r.powers, (std::vector<std::uint64_t>{1, 5, 2}));

    r = dlog_brute(5, 8, 23, 0);
    EXPECT_FALSE(r.x.has_value());
    EXPECT_TRUE(r.powers.empty());

    r = dlog_brute(5, 8, 1, 10);
    EXPECT_FALSE(r.x.has_value());
    EXPECT_TRUE(r.powers.empty());

    r = dlog_brute(5, 31, 23, 100);  // h reduced mod p
    EXPECT_EQ(r.x, 6u);
    EXPECT_EQ(r.powers.size(), 7u);

    // g is not reduced, the product is formed in 128 bits.
    r = dlog_brute(~std::uint64_t{0}, 4, 1000003, 10);
    // Index 1 exists because h = 4 differs from g^0 = 1, so the search goes on past the first
    // power.
    EXPECT_EQ(r.powers[1], (~std::uint64_t{0}) % 1000003);
}

}  // namespace
}  // namespace qm::nt
