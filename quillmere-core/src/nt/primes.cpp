/*
 * Tests numbers for primality and searches for primes. miller_rabin_trace does one round and keeps
 * its sequence; is_probable_prime runs it over fixed bases and, for larger n, over drawn ones. The
 * neighbour and random searches put candidate after candidate through is_probable_prime, while
 * sieve_primes works alone on a flag array.
 */
#include "nt/primes.hpp"

#include "common/panic.hpp"
#include "nt/bigint.hpp"

namespace qm::nt {

MillerRabinTrace miller_rabin_trace(const mpz_class& n, const mpz_class& a) {
    if (n <= 0) panic("miller_rabin_trace: n must be >= 1");
    MillerRabinTrace t;
    t.base = a;
    const mpz_class m = n - 1;
    // For n = 1, m is 0 and has no set bit for mpz_scan1 to find, so s and d stay 0.
    if (m != 0) {
        t.s = mpz_scan1(m.get_mpz_t(), 0);
        mpz_tdiv_q_2exp(t.d.get_mpz_t(), m.get_mpz_t(), t.s);
    }
    mpz_class x;
    mpz_powm(x.get_mpz_t(), a.get_mpz_t(), t.d.get_mpz_t(), n.get_mpz_t());
    t.sequence.push_back(x);
    if (x == 1) {
        t.passed = true;
        return t;
    }
    t.passed = (x == m);
    // At most s - 1 squarings; the + 1 on the left avoids a wrap when s = 0. For n = 561, a = 2 (s
    // = 4, d = 35) the sequence is 263, 166, 67, 1, which fails without meeting 560.
    for (std::uint64_t squarings = 0; !t.passed && squarings + 1 < t.s; ++squarings) {
        mpz_mul(x.get_mpz_t(), x.get_mpz_t(), x.get_mpz_t());
        mpz_mod(x.get_mpz_t(), x.get_mpz_t(), n.get_mpz_t());
        t.sequence.push_back(x);
        if (x == m) t.passed = true;
        else if (x == 1) break;
    }
    return t;
}

bool is_probable_prime(const mpz_class& n, std::uint64_t rounds, ChaCha12& rng) {
    if (n < 2) return false;
    // Whatever passes this loop is odd and above 97, so no fixed base is a multiple of n.
    for (unsigned p : SMALL_PRIMES) {
        if (n == p) return true;
        if (mpz_divisible_ui_p(n.get_mpz_t(), p)) return false;
    }
    for (std::size_t i = 0; i < FIXED_BASE_COUNT; ++i) {
        if (!miller_rabin_trace(n, SMALL_PRIMES[i]).passed) return false;
    }
    if (mpz_sizeinbase(n.get_mpz_t(), 2) <= DETERMINISTIC_BITS) return true;
    const mpz_class lo = 2;
    const mpz_class hi = n - 2;
    for (std::uint64_t i = 0; i < rounds; ++i) {
        if (!miller_rabin_trace(n, random_range(rng, lo, hi)).passed) return false;
    }
    return true;
}

bool is_prime(const mpz_class& n, ChaCha12& rng) { return is_probable_prime(n, DEFAULT_ROUNDS, rng); }

mpz_class next_prime(const mpz_class& n, ChaCha12& rng) {
    if (n < 2) return 2;
    mpz_class c = n + 1;
    if (mpz_even_p(c.get_mpz_t())) c += 1;
    while (!is_probable_prime(c, DEFAULT_ROUNDS, rng)) c += 2;
    return c;
}

std::optional<mpz_class> prev_prime(const mpz_class& n, ChaCha12& rng) {
    if (n <= 2) return std::nullopt;
    for (mpz_class c = n - 1; c >= 2; --c) {
        if (is_probable_prime(c, DEFAULT_ROUNDS, rng)) return c;
    }
    return std::nullopt;
}

mpz_class random_prime(std::uint64_t bits, ChaCha12& rng) {
    const std::uint64_t b = bits < 2 ? 2 : bits;
    for (;;) {
        mpz_class x = random_bits(rng, b);
        mpz_setbit(x.get_mpz_t(), b - 1);
        // Below 3 bits the low bit stays free, so that 2 can come out as well as 3.
        if (bits >= 3) mpz_setbit(x.get_mpz_t(), 0);
        if (is_probable_prime(x, DEFAULT_ROUNDS, rng)) return x;
    }
}

std::vector<std::uint64_t> sieve_primes(std::uint64_t n) {
    std::vector<std::uint64_t> out;
    if (n <= 1) return out;
    std::vector<unsigned char> flag(n + 1, 1);
    flag[0] = flag[1] = 0;
    // Comparing with n / i avoids an overflow of i * i. For n = 30 the last i is 5.
    for (std::uint64_t i = 2; i <= n / i; ++i) {
        if (!flag[i]) continue;
        // Smaller multiples of i have a smaller prime factor and are already cleared.
        for (std::uint64_t j = i * i; j <= n; j += i) {
            flag[j] = 0;
            if (j > n - i) break;  // j + i would pass n (and could wrap)
        }
    }
    for (std::uint64_t i = 2; i <= n; ++i) {
        if (flag[i]) out.push_back(i);
        if (i == n) break;
    }
    return out;
}

}  // namespace qm::nt
