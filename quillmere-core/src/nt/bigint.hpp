#pragma once
// Big-integer input, text <-> number for the RSA message, uniform random big integers,
// and the titled step record of the walk-throughs.
#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/random.hpp"
#include "nt/result.hpp"

namespace qm::nt {

inline constexpr const char* EMPTY_NUMBER = "empty number";

// Unicode white space and "_" are ignored anywhere; "0x"/"0X" selects hexadecimal; one
// optional leading "+". Errors: "empty number", "'{text}' is not a non-negative integer".
Result<mpz_class> parse_uint(std::string_view text);
// Trims white space, then an optional leading "-" before parse_uint (minus zero is zero).
Result<mpz_class> parse_int(std::string_view text);

// Minimal big-endian bytes of n, decoded as lossy UTF-8; 0 gives "".
std::string int_to_text(const mpz_class& n);
// The bytes as one big-endian unsigned number; "" gives 0.
mpz_class text_to_int(std::string_view bytes);

// Uniform in 0..2^bits-1 (top bit not forced); ceil(bits/8) bytes from the generator.
mpz_class random_bits(ChaCha12& rng, std::uint64_t bits);
// Uniform in 0..bound-1 by rejection; bound = 0 panics.
mpz_class random_below(ChaCha12& rng, const mpz_class& bound);
// Uniform in lo..hi-1; lo >= hi panics.
mpz_class random_range(ChaCha12& rng, const mpz_class& lo, const mpz_class& hi);
// Uniform in 2..n-1; n < 3 panics.
std::uint64_t random_int_from_2(ChaCha12& rng, std::uint64_t n);

struct WalkStep {
    std::string label;
    std::string detail;  // numbers in full decimal, "\n" between lines
    bool operator==(const WalkStep&) const = default;
};

WalkStep step_new(std::string_view label, std::string detail);

// Decimal text of a big integer (with "-" when negative).
std::string dec(const mpz_class& n);

}  // namespace qm::nt
