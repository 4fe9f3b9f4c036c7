#pragma once
// Number texts in the forms the program shows (libfmt underneath).
#include <cstdint>
#include <span>
#include <string>

namespace qm {

// Shortest text that reads back as v, never in exponent form: 1 -> "1", 0.1 -> "0.1",
// 1e21 -> "1000000000000000000000", NaN -> "NaN", infinities -> "inf" / "-inf".
std::string float_display(double v);
// Shortest mantissa in exponent form without "+" or padding: 25000000 -> "2.5e7", 1 -> "1e0", 0.00123 -> "1.23e-3".
std::string float_exp(double v);
// Exponent form with a fixed number of mantissa decimals: (25000000, 2) -> "2.50e7".
std::string float_exp_prec(double v, int decimals);
// Fixed decimals, ties as the exact binary value falls (like printf): (2.5, 0) -> "2".
std::string float_fixed(double v, int decimals);
// Fixed decimals, exact ties rounded half away from zero: (2.5, 0) -> "3", (0.125, 2) -> "0.13".
std::string float_fixed_half_away(double v, int decimals);

std::string i64_to_string(std::int64_t v);
// "[1, 2, 3]"; more than 8 values show the first 8 and end in ", …]"; empty gives "[]".
std::string format_int_list(std::span<const std::int64_t> values);
std::string u64_to_string(std::uint64_t v);
std::string u128_to_string(unsigned __int128 v);
std::string u128_to_hex(unsigned __int128 v);  // lowercase, no prefix, no leading zeros ("0" for zero)

}  // namespace qm
