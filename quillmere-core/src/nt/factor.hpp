#pragma once
// Factorisation (trial division, then Pollard's rho with a step budget) and Euler's totient.
#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "common/random.hpp"
#include "nt/result.hpp"

namespace qm::nt {

struct PrimePower {
    mpz_class prime;
    std::uint32_t exponent = 0;
    bool operator==(const PrimePower&) const = default;
};
// Primes strictly ascending; 1 has the empty list.
using FactorList = std::vector<PrimePower>;

inline constexpr std::uint64_t TRIAL_DIVISION_LIMIT = 10000;

// How hard rho tries on one composite cofactor before giving up.
struct RhoBudget {
    std::uint32_t attempts = 8;
    std::uint64_t steps = 2000000;  // per attempt
};

// Errors: "0 has no prime factorisation",
// "could not factor {x} within budget (too large — that's the point of RSA!)".
Result<FactorList> factorize(const mpz_class& n, ChaCha12& rng = thread_rng(), RhoBudget budget = {});
// phi(n); the errors of factorize pass through.
Result<mpz_class> euler_phi(const mpz_class& n, ChaCha12& rng = thread_rng());
// phi(n) from its factor list (no search).
mpz_class phi_from_factors(const mpz_class& n, const FactorList& factors);

}  // namespace qm::nt
