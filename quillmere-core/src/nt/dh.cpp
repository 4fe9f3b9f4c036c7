/*
 * Checks the inputs of a Diffie-Hellman exchange in a fixed order, then computes both public
 * values before the two shared values that are built from them.
 */
#include "nt/dh.hpp"

#include "nt/bigint.hpp"
#include "nt/primes.hpp"

namespace qm::nt {

Result<DhExchange> dh_walkthrough(const mpz_class& p, const mpz_class& g, const mpz_class& a, const mpz_class& b,
                                  ChaCha12& rng) {
    if (!is_probable_prime(p, DEFAULT_ROUNDS, rng)) return fail("p = " + dec(p) + " must be prime");
    if (g <= 1 || g >= p) return fail("g must satisfy 2 ≤ g < p");
    if (a == 0 || b == 0) return fail("secrets a and b must be ≥ 1");
    DhExchange x{p, g, a, b, 0, 0, 0, 0};
    mpz_powm(x.public_a.get_mpz_t(), g.get_mpz_t(), a.get_mpz_t(), p.get_mpz_t());
    mpz_powm(x.public_b.get_mpz_t(), g.get_mpz_t(), b.get_mpz_t(), p.get_mpz_t());
    // Both sides reach g^(ab) mod p: with p = 23, g = 5, a = 6, b = 15 the public values are 8 and
    // 19, and both shared values are 2.
    mpz_powm(x.shared_alice.get_mpz_t(), x.public_b.get_mpz_t(), a.get_mpz_t(), p.get_mpz_t());
    mpz_powm(x.shared_bob.get_mpz_t(), x.public_a.get_mpz_t(), b.get_mpz_t(), p.get_mpz_t());
    return x;
}

}  // namespace qm::nt
