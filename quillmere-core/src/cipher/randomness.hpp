#pragma once
// NIST SP 800-22-style randomness tests, byte counts and entropy of a byte string.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qm::cipher {

inline constexpr double RANDOMNESS_PASS_P = 0.01;

struct RandomnessTest {
    std::string_view name;  // one of the four static names
    double statistic = 0;
    double p_value = 0;  // clamped to 0..1
    bool pass = false;   // p_value >= 0.01
};

inline constexpr std::string_view MONOBIT_TEST_NAME = "Monobit frequency";
inline constexpr std::string_view RUNS_TEST_NAME = "Runs";
inline constexpr std::string_view BLOCK_FREQUENCY_TEST_NAME = "Block frequency (M=128)";
inline constexpr std::string_view CHI_SQUARE_TEST_NAME = "Chi-square bytes (255 df)";

// A row from its figures: p clamped to 0..1 (NaN as 0), pass when p >= 0.01.
RandomnessTest randomness_row(std::string_view name, double statistic, double p_value);

using ByteHistogram = std::array<std::uint64_t, 256>;

// Always four rows: monobit, runs, block frequency, chi-square; bits are read most
// significant first within each byte. Short inputs give failing rows, never an error.
std::vector<RandomnessTest> randomness_tests(std::span<const std::uint8_t> bytes);
RandomnessTest runs_test(std::span<const std::uint8_t> bytes);
RandomnessTest chi_square_bytes_test(std::span<const std::uint8_t> bytes);

// Regularised upper incomplete gamma Q(a, x) (the Numerical Recipes gammq).
double igamc(double a, double x);

ByteHistogram byte_histogram(std::span<const std::uint8_t> bytes);
double shannon_entropy(std::span<const std::uint8_t> bytes);  // bits per byte; 0 when empty
double shannon_entropy(const ByteHistogram& counts);

}  // namespace qm::cipher
