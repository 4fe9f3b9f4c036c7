#pragma once
// Miller-Rabin with fixed and random bases, neighbouring primes, random primes, the sieve.
#include <gmpxx.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/random.hpp"

namespace qm::nt {

// The primes below 100; the first 13 are also the fixed Miller-Rabin bases.
inline constexpr std::array<unsigned, 25> SMALL_PRIMES = {2,  3,  5,  7,  11, 13, 17, 19, 23,
                                                          29, 31, 37, 41, 43, 47, 53, 59, 61,
                                                          67, 71, 73, 79, 83, 89, 97};
inline constexpr std::size_t FIXED_BASE_COUNT = 13;
// Below 2^81 the 13 fixed bases decide primality, so nothing is drawn.
inline constexpr std::size_t DETERMINISTIC_BITS = 81;
inline constexpr std::uint64_t DEFAULT_ROUNDS = 16;

struct MillerRabinTrace {
    mpz_class base;                   // as passed, not reduced
    std::uint64_t s = 0;              // n - 1 = 2^s * d
    mpz_class d;
    std::vector<mpz_class> sequence;  // a^d, a^(2d), ... mod n; 1..max(s, 1) entries
    bool passed = false;              // true: a is no witness of compositeness
    bool operator==(const MillerRabinTrace&) const = default;
};

// Draws rounds random bases from rng only above 81 bits.
bool is_probable_prime(const mpz_class& n, std::uint64_t rounds, ChaCha12& rng = thread_rng());
bool is_prime(const mpz_class& n, ChaCha12& rng = thread_rng());
// n = 0 panics.
MillerRabinTrace miller_rabin_trace(const mpz_class& n, const mpz_class& a);
mpz_class next_prime(const mpz_class& n, ChaCha12& rng = thread_rng());
// None for n <= 2.
std::optional<mpz_class> prev_prime(const mpz_class& n, ChaCha12& rng = thread_rng());
// Exactly max(bits, 2) bits (top bit set; odd from 3 bits up).
mpz_class random_prime(std::uint64_t bits, ChaCha12& rng = thread_rng());
// All primes <= n, ascending; one flag byte per integer up to n.
std::vector<std::uint64_t> sieve_primes(std::uint64_t n);

}  // namespace qm::nt
