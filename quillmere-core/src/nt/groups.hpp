#pragma once
// Multiplicative orders, primitive roots, CRT, discrete logarithms modulo a 64-bit prime.
#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/random.hpp"
#include "nt/result.hpp"

namespace qm::nt {

// Value: the order, or none when gcd(a, n) != 1. Errors of euler_phi/factorize pass through.
Result<std::optional<mpz_class>> multiplicative_order(const mpz_class& a, const mpz_class& n,
                                                      ChaCha12& rng = thread_rng());
// Smallest generator mod p. Errors: "{p} is not prime", "no primitive root found", factorize's.
Result<mpz_class> primitive_root(const mpz_class& p, ChaCha12& rng = thread_rng());

struct CrtSolution {
    mpz_class x;  // 0 <= x < modulus, the smallest non-negative solution
    mpz_class modulus;  // lcm of the moduli
    bool operator==(const CrtSolution&) const = default;
};

// Errors: "crt needs equal-length, non-empty lists", "moduli must be positive",
// "no solution (moduli not compatible)".
Result<CrtSolution> crt(const std::vector<mpz_class>& residues, const std::vector<mpz_class>& moduli);

struct BsgsResult {
    std::uint64_t x = 0;
    std::uint64_t steps = 0;  // m baby steps plus the giant steps before the hit
    bool operator==(const BsgsResult&) const = default;
};

// Meaningful for prime p (callers check; they also keep p < 2^44). None when h is not a power of g.
std::optional<BsgsResult> dlog_bsgs(std::uint64_t g, std::uint64_t h, std::uint64_t p);

struct DlogBruteResult {
    std::optional<std::uint64_t> x;      // the smallest exponent found
    std::vector<std::uint64_t> powers;   // g^0, g^1, ... mod p as tried, up to and including the hit
};

DlogBruteResult dlog_brute(std::uint64_t g, std::uint64_t h, std::uint64_t p, std::uint64_t limit);

}  // namespace qm::nt
