/*
 * Checks factorisation into ascending prime powers, the totient, and the exact point at which the
 * step budget runs out. Known factorisations and error texts come from tables, and random inputs
 * are verified by multiplying the factors back. The budget is compared with a plain reference walk
 * that replays the same random draws, which works only because both start from a generator with
 * the same seed.
 */
#include "nt/factor.hpp"

#include <gtest/gtest.h>

#include "nt/bigint.hpp"

namespace qm::nt {
namespace {

FactorList fl(std::initializer_list<std::pair<const char*, std::uint32_t>> xs) {
    FactorList out;
    for (auto [p, e] : xs) out.push_back(PrimePower{mpz_class(p), e});
    return out;
}

TEST(Factorize, Table) {
    struct Case {
        const char* n;
        FactorList want;
    };
    const std::vector<Case> cases = {
        {"1", {}},
        {"2", fl({{"2", 1}})},
        {"360", fl({{"2", 3}, {"3", 2}, {"5", 1}})},
        {"561", fl({{"3", 1}, {"11", 1}, {"17", 1}})},
        {"97", fl({{"97", 1}})},
        // 9999^2 = 3^4 * 11^2 * 101^2: the odd composites tried as divisors never divide.
        {"99980001", fl({{"3", 4}, {"11", 2}, {"101", 2}})},
        {"2305843009213693951", fl({{"2305843009213693951", 1}})},
        {"1000000016000000063", fl({{"1000000007", 1}, {"1000000009", 1}})},
        {"18446744073709551617", fl({{"274177", 1}, {"67280421310721", 1}})},  // 2^64 + 1 (Euler, Landry)
        {"1000006000009", fl({{"1000003", 2}})},
        // 1000003 * (2^127 - 1): a three-limb walk
        {"170141693884019613139382498777795253379317181", fl({{"1000003", 1}, {"170141183460469231731687303715884105727", 1}})},                               // a square beyond trial division
    };
    for (const auto& c : cases) {
        // Reseeded for each case, so a result does not depend on the cases before it.
        auto rng = ChaCha12::from_u64(21);
        auto r = factorize(mpz_class(c.n), rng);
        ASSERT_TRUE(r.ok()) << c.n << ": " << r.error();
        EXPECT_EQ(r.value(), c.want) << c.n;
    }
}

TEST(Factorize, Errors) {
    auto rng = ChaCha12::from_u64(22);
    auto r = factorize(0, rng);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "0 has no prime factorisation");

    // Two ~100-bit primes: far beyond a small budget. The message names the cofactor, not n.
    mpz_class p, q, start = (mpz_class(1) << 99) + 12345;
    mpz_nextprime(p.get_mpz_t(), start.get_mpz_t());
    start += mpz_class(1) << 90;
    mpz_nextprime(q.get_mpz_t(), start.get_mpz_t());
    const mpz_class pq = p * q;
    r = factorize(pq * 8, rng, RhoBudget{2, 2000});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(),
              "could not factor " + pq.get_str() + " within budget (too large — that's the point of RSA!)");

    // A budget too small even for a 60-bit semiprime.
    r = factorize(mpz_class("1000000016000000063"), rng, RhoBudget{1, 5});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "could not factor 1000000016000000063 within budget (too large — that's the point of RSA!)");
}

// The walk as written out plainly: a gcd at every step. Returns the first step (1-based) whose
// gcd is not 1, and that gcd.
std::pair<std::uint64_t, mpz_class> first_rho_hit(const mpz_class& x, std::uint64_t seed) {
    auto rng = ChaCha12::from_u64(seed);
    // The draw order, c and then the start value, has to match factorize; the same seed would
    // otherwise lead to a different walk and a different hit.
    const mpz_class c = random_below(rng, x);
    mpz_class t = random_below(rng, x), h = t, g = 1;
    // gmpxx arithmetic yields lazy expression objects that refer to their operands. With a deduced
    // return type one of those would leave the lambda, so the result is turned into a number here.
    auto f = [&](const mpz_class& v) { return mpz_class((v * v + c) % x); };
    for (std::uint64_t step = 1;; ++step) {
        // One step for t, two for h. Only finitely many values exist, so the two must meet at some
        // point; then d = 0 and the gcd is x itself, which ends the loop even when no proper
        // factor turns up.
        t = f(t);
        h = f(f(h));
        mpz_class d = abs(t - h);
        mpz_gcd(g.get_mpz_t(), d.get_mpz_t(), x.get_mpz_t());
        if (g != 1) return {step, g};
    }
}

TEST(Factorize, BudgetEndsExactlyWhereAStepByStepWalkWould) {
    // One, two and three limbs: a wrong reduction would still factor, but walk elsewhere.
    const char* const semiprimes[] = {
        "1000000016000000063",                            // 1000000007 * 1000000009
        "2305849926742721592081853",                      // 1000003 * (2^61 - 1)
        "170141693884019613139382498777795253379317181",  // 1000003 * (2^127 - 1)
    };
    for (const char* text : semiprimes) {
        const mpz_class n(text);
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            auto [hit, g] = first_rho_hit(n, seed);
            // hit - 1 serves as a budget below, so it must not be 0.
            ASSERT_GT(hit, 1u) << text << " seed " << seed;
            auto rng = ChaCha12::from_u64(seed);
            auto shy = factorize(n, rng, RhoBudget{1, hit - 1});
            EXPECT_FALSE(shy.ok()) << text << " seed " << seed << " hit " << hit;
            // The first call has used up draws, so the stream is put back to its start.
            rng = ChaCha12::from_u64(seed);
            auto exact = factorize(n, rng, RhoBudget{1, hit});
            // A hit with g = n yields no factor, and a budget of one walk allows no second try, so
            // failure is then the right result. Otherwise both parts are prime and need no further
            // steps.
            EXPECT_EQ(exact.ok(), g != n) << text << " seed " << seed << " hit " << hit;
        }
    }
}

TEST(Factorize, ProductsRebuildN) {
    auto rng = ChaCha12::from_u64(23);
    // Inputs come from a generator of their own, so they stay the same however many numbers
    // factorize draws.
    auto draws = ChaCha12::from_u64(24);
    for (int i = 0; i < 200; ++i) {
        // The shift keeps 48 bits, so n lies in 1 to 2^48 and avoids 0, which is an error.
        const mpz_class n(static_cast<unsigned long>(draws.next_u64() >> 16) + 1);
        auto r = factorize(n, rng);
        ASSERT_TRUE(r.ok()) << n.get_str();
        mpz_class product = 1;
        for (std::size_t k = 0; k < r.value().size(); ++k) {
            const auto& [prime, e] = r.value()[k];
            // The product alone would also accept composite or repeated entries, so primality and
            // strictly rising order are checked as well.
            ASSERT_NE(mpz_probab_prime_p(prime.get_mpz_t(), 30), 0) << n.get_str();
            if (k > 0) {
                ASSERT_LT(r.value()[k - 1].prime, prime) << n.get_str();
            }
            mpz_class pe;
            mpz_pow_ui(pe.get_mpz_t(), prime.get_mpz_t(), e);
            product *= pe;
        }
        ASSERT_EQ(product, n);
    }
}

TEST(EulerPhi, Table) {
    auto rng = ChaCha12::from_u64(25);
    // A prime power p^e contributes p^(e-1) * (p - 1): 36 = 2^2 * 3^2 gives 2 * 6 = 12.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "1"}, {"36", "12"}, {"97", "96"}, {"561", "320"}, {"3233", "3120"},
        {"2305843009213693951", "2305843009213693950"}};
    for (auto [n, phi] : cases) {
        auto r = euler_phi(mpz_class(n), rng);
        ASSERT_TRUE(r.ok()) << n;
        EXPECT_EQ(r.value(), mpz_class(phi)) << n;
    }
    auto r = euler_phi(0, rng);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "0 has no prime factorisation");
}

}  // namespace
}  // namespace qm::nt
