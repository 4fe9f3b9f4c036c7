#pragma once
// One textbook Diffie-Hellman exchange modulo a prime, with every number the panel shows.
#include <gmpxx.h>

#include "common/random.hpp"
#include "nt/result.hpp"

namespace qm::nt {

struct DhExchange {
    mpz_class p, g, a, b;
    mpz_class public_a;      // g^a mod p
    mpz_class public_b;      // g^b mod p
    mpz_class shared_alice;  // B^a mod p
    mpz_class shared_bob;    // A^b mod p
};

// Errors, first failing check only: "p = {p} must be prime", "g must satisfy 2 ≤ g < p",
// "secrets a and b must be ≥ 1".
Result<DhExchange> dh_walkthrough(const mpz_class& p, const mpz_class& g, const mpz_class& a,
                                  const mpz_class& b, ChaCha12& rng = thread_rng());

}  // namespace qm::nt
