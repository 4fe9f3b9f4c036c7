/*
 * Covers primality testing, the Miller-Rabin trace, the search for neighbouring and random primes,
 * and the sieve. Answers are held against known values and GMP's own test. How much randomness a
 * call uses is part of what is checked: small numbers are decided by fixed bases alone, so the
 * generator passed in must come back unmoved, which shows when its next output equals that of a
 * fresh generator with the same seed.
 */
#include "nt/primes.hpp"

#include <gtest/gtest.h>

#include "common/panic.hpp"

namespace qm::nt {
namespace {

std::vector<mpz_class> z(std::initializer_list<const char*> xs) {
    std::vector<mpz_class> out;
    for (const char* x : xs) out.emplace_back(x);
    return out;
}

// True when rng's stream position equals that of a fresh generator of the seed.
bool untouched(ChaCha12& rng, std::uint64_t seed) {
    auto fresh = ChaCha12::from_u64(seed);
    return rng.next_u64() == fresh.next_u64();
}

TEST(IsProbablePrime, KnownValues) {
    struct Case {
        const char* n;
        bool prime;
    };
    const Case cases[] = {
        {"0", false}, {"1", false}, {"2", true}, {"3", true}, {"4", false}, {"97", true}, {"91", false},
        {"561", false}, {"101", true}, {"9409", false} /* 97^2 */, {"10403", false} /* 101*103 */,
        {"2305843009213693951", true},   // 2^61 - 1
        {"3215031751", false},           // strong pseudoprime to 2, 3, 5, 7
        // Smallest strong pseudoprimes to the first k prime bases (OEIS A014233).
        {"3825123056546413051", false},        // bases up to 23
        {"318665857834031151167461", false},   // bases up to 37, caught by 41
        {"3317044064679887385961981", false},  // all 13 fixed bases; 82 bits, caught by the random rounds
        {"170141183460469231731687303715884105727", true},  // 2^127 - 1
        {"170141183460469231731687303715884105725", false},
    };
    for (const auto& c : cases) {
        auto rng = ChaCha12::from_u64(11);
        EXPECT_EQ(is_probable_prime(mpz_class(c.n), 16, rng), c.prime) << c.n;
    }
}

TEST(IsProbablePrime, AgreesWithGmpOnSmallAndRandomNumbers) {
    auto rng = ChaCha12::from_u64(12);
    for (unsigned long n = 0; n < 30000; ++n) {
        const mpz_class v(n);
        // GMP returns 0 for composite, 1 for probably prime and 2 for certainly prime, hence the
        // comparison with 0.
        ASSERT_EQ(is_prime(v, rng), mpz_probab_prime_p(v.get_mpz_t(), 30) != 0) << n;
    }
    auto draws = ChaCha12::from_u64(13);
    for (int i = 0; i < 2000; ++i) {
        // Setting the low bit makes v odd; an even number would be settled at once and test
        // little.
        mpz_class v(static_cast<unsigned long>(draws.next_u64() | 1));
        ASSERT_EQ(is_prime(v, rng), mpz_probab_prime_p(v.get_mpz_t(), 30) != 0) << v.get_str();
    }
}

TEST(IsProbablePrime, DrawsOnlyAbove81Bits) {
    // The smallest composite that passes all 13 fixed bases, listed among the known values, is
    // about 3.3 * 10^24. Numbers of at most 81 bits stay below 2^81, about 2.4 * 10^24, so the
    // fixed bases settle them for certain.
    mpz_class p81, p82, two80 = mpz_class(1) << 80, two81 = mpz_class(1) << 81;
    mpz_nextprime(p81.get_mpz_t(), two80.get_mpz_t());  // 81 bits
    mpz_nextprime(p82.get_mpz_t(), two81.get_mpz_t());  // 82 bits
    ASSERT_EQ(mpz_sizeinbase(p81.get_mpz_t(), 2), 81u);
    ASSERT_EQ(mpz_sizeinbase(p82.get_mpz_t(), 2), 82u);

    auto rng = ChaCha12::from_u64(5);
    EXPECT_TRUE(is_probable_prime(p81, 16, rng));
    EXPECT_TRUE(untouched(rng, 5)) << "an 81-bit prime drew random bases";

    rng = ChaCha12::from_u64(5);
    EXPECT_TRUE(is_probable_prime(mpz_class("2305843009213693951"), 16, rng));
    EXPECT_TRUE(untouched(rng, 5));

    rng = ChaCha12::from_u64(5);
    EXPECT_TRUE(is_probable_prime(p82, 16, rng));
    EXPECT_FALSE(untouched(rng, 5)) << "an 82-bit prime drew nothing";

    // rounds = 0: the fixed bases alone decide, nothing is drawn.
    rng = ChaCha12::from_u64(5);
    EXPECT_TRUE(is_probable_prime(p82, 0, rng));
    EXPECT_TRUE(untouched(rng, 5));
}

TEST(MillerRabinTrace, Table) {
    struct Case {
        const char* n;
        const char* a;
        std::uint64_t s;
        const char* d;
        std::vector<mpz_class> sequence;
        bool passed;
    };
    // For n > 1, n - 1 is split into 2^s * d with d odd. The sequence starts at a^d mod n and is
    // squared until 1 or n - 1 appears or s values are listed. It passes if it starts with 1 or
    // reaches n - 1. 560 = 2^4 * 35 gives 263, 166, 67, 1, where 1 follows 67 and not 560, so 561
    // is composite. For n = 1 the only value, 0, equals n - 1 and passes.
    const Case cases[] = {
        {"561", "2", 4, "35", z({"263", "166", "67", "1"}), false},
        {"13", "2", 2, "3", z({"8", "12"}), true},
        {"13", "3", 2, "3", z({"1"}), true},
        {"1", "5", 0, "0", z({"0"}), true},
        {"2", "3", 0, "1", z({"1"}), true},
        {"15", "2", 1, "7", z({"8"}), false},
        {"561", "3", 4, "35", z({"78", "474", "276", "441"}), false},  // 3 divides 561: never 1 or n-1
    };
    for (const auto& c : cases) {
        auto t = miller_rabin_trace(mpz_class(c.n), mpz_class(c.a));
        EXPECT_EQ(t.base, mpz_class(c.a)) << c.n << "," << c.a;
        EXPECT_EQ(t.s, c.s) << c.n << "," << c.a;
        EXPECT_EQ(t.d, mpz_class(c.d)) << c.n << "," << c.a;
        EXPECT_EQ(t.sequence, c.sequence) << c.n << "," << c.a;
        EXPECT_EQ(t.passed, c.passed) << c.n << "," << c.a;
    }
    // The base is kept as passed, not reduced.
    EXPECT_EQ(miller_rabin_trace(13, 15).base, 15);
    EXPECT_THROW(miller_rabin_trace(0, 2), Panic);
}

TEST(MillerRabinTrace, SequenceBoundedByS) {
    // n - 1 = 2^6 * 3 for n = 193 (prime): sequence ends when n - 1 appears.
    for (unsigned a = 2; a < 193; ++a) {
        auto t = miller_rabin_trace(193, a);
        ASSERT_GE(t.sequence.size(), 1u);
        ASSERT_LE(t.sequence.size(), 6u);
        ASSERT_TRUE(t.passed) << a;
    }
}

TEST(NeighbouringPrimes, Table) {
    auto rng = ChaCha12::from_u64(6);
    // The search is strict: a prime leads to the one after it, as 13 to 17, or before it, as 17 to
    // 13. Nothing lies below 2, hence the empty results for 0, 1 and 2.
    const std::pair<int, int> next[] = {{0, 2}, {1, 2}, {2, 3}, {13, 17}, {14, 17}, {89, 97}};
    for (auto [n, p] : next) EXPECT_EQ(next_prime(n, rng), p) << n;
    EXPECT_EQ(next_prime(mpz_class("2305843009213693950"), rng), mpz_class("2305843009213693951"));
    for (int n : {0, 1, 2}) EXPECT_FALSE(prev_prime(n, rng).has_value()) << n;
    const std::pair<int, int> prev[] = {{3, 2}, {4, 3}, {17, 13}, {563, 557}, {100, 97}};
    for (auto [n, p] : prev) {
        auto r = prev_prime(n, rng);
        ASSERT_TRUE(r.has_value()) << n;
        EXPECT_EQ(*r, p) << n;
    }
}

TEST(RandomPrime, SizesAndTinyCases) {
    auto rng = ChaCha12::from_u64(7);
    for (std::uint64_t bits : {0u, 1u, 2u}) {
        // No prime has 0 or 1 bits, so these sizes are treated like 2. Both 2 and 3 have to turn
        // up within the 64 draws; the fixed seed makes that repeatable.
        bool saw2 = false, saw3 = false;
        for (int i = 0; i < 64; ++i) {
            mpz_class p = random_prime(bits, rng);
            ASSERT_TRUE(p == 2 || p == 3) << bits;
            saw2 = saw2 || p == 2;
            saw3 = saw3 || p == 3;
        }
        EXPECT_TRUE(saw2 && saw3) << bits;
    }
    for (int i = 0; i < 32; ++i) {
        mpz_class p = random_prime(3, rng);
        // 5 and 7 are the only primes of exactly three bits; a 2 or 3 would mean the top bit was
        // left unset.
        EXPECT_TRUE(p == 5 || p == 7);
    }
    for (std::uint64_t bits : {40u, 64u, 128u, 256u}) {
        mpz_class p = random_prime(bits, rng);
        EXPECT_EQ(mpz_sizeinbase(p.get_mpz_t(), 2), bits);
        EXPECT_NE(mpz_probab_prime_p(p.get_mpz_t(), 30), 0) << p.get_str();
    }
}

TEST(Sieve, Table) {
    EXPECT_TRUE(sieve_primes(0).empty());
    EXPECT_TRUE(sieve_primes(1).empty());
    // The bound is inclusive: 2 is listed for a bound of 2, and 29 for a bound of 29.
    EXPECT_EQ(sieve_primes(2), (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(sieve_primes(30), (std::vector<std::uint64_t>{2, 3, 5, 7, 11, 13, 17, 19, 23, 29}));
    EXPECT_EQ(sieve_primes(29).back(), 29u);
    auto ps = sieve_primes(20000);
    EXPECT_EQ(ps.size(), 2262u);  // pi(20000)
    EXPECT_EQ(sieve_primes(1000000).size(), 78498u);  // pi(10^6)
}

}  // namespace
}  // namespace qm::nt
