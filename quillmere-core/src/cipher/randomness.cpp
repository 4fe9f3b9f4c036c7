/*
 * Scores a byte string with four statistical tests and measures its byte entropy. The tests share
 * one path: a statistic is computed, turned into a p-value through erfc or the incomplete gamma
 * function, and passed to randomness_row, which clamps it and decides the verdict. Input too short
 * for a test, or too unbalanced for the runs test, skips that path and yields a failing row of
 * zeros.
 */
#include "cipher/randomness.hpp"

#include <bit>
#include <cmath>
#include <cstdlib>

#include "common/numerics.hpp"

namespace qm::cipher {

namespace {

RandomnessTest row(std::string_view name, double statistic, double p) { return randomness_row(name, statistic, p); }

RandomnessTest not_run(std::string_view name) { return RandomnessTest{name, 0.0, 0.0, false}; }

std::uint64_t count_ones(std::span<const std::uint8_t> bytes) {
    std::uint64_t ones = 0;
    for (std::uint8_t b : bytes) ones += std::popcount(b);
    return ones;
}

// The sum counts ones as +1 and zeros as -1. With 100 bytes and 420 ones it is 840 - 800 = 40, so
// s = 40 / sqrt(800) = 1.414 and p = erfc(1), about 0.157, a pass.
RandomnessTest monobit_test(std::span<const std::uint8_t> bytes, std::uint64_t ones) {
    if (bytes.empty()) return not_run(MONOBIT_TEST_NAME);
    const double n = 8.0 * static_cast<double>(bytes.size());
    const double sum = 2.0 * static_cast<double>(ones) - n;
    const double s = std::fabs(sum) / std::sqrt(n);
    return row(MONOBIT_TEST_NAME, s, nr_erfcc(s / std::sqrt(2.0)));
}

RandomnessTest runs_row(std::span<const std::uint8_t> bytes, std::uint64_t ones) {
    if (bytes.empty()) return not_run(RUNS_TEST_NAME);
    const double n = 8.0 * static_cast<double>(bytes.size());
    const double pi = static_cast<double>(ones) / n;
    // The runs formula presumes a roughly balanced string. Two constant bytes stop here, since 0.5
    // >= 2 / sqrt(16), while one constant byte goes on because its limit is 0.707.
    if (std::fabs(pi - 0.5) >= 2.0 / std::sqrt(n)) return not_run(RUNS_TEST_NAME);

    // Bits run most significant first, so the last bit of a byte is its bit 0.
    std::uint64_t changes = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned b = bytes[i];
        // The mask keeps the seven neighbouring pairs inside the byte: 0xF0 gives 0x88 & 0x7F =
        // 0x08, one change. The pair across the byte boundary is added next.
        changes += std::popcount((b ^ (b >> 1)) & 0x7Fu);
        if (i + 1 < bytes.size()) changes += (b & 1u) != (bytes[i + 1] >> 7);
    }
    const double v = 1.0 + static_cast<double>(changes);
    const double pq = pi * (1.0 - pi);
    // pq may be 0 (a single constant byte): the argument is then infinite and erfc gives 0.
    const double arg = std::fabs(v - 2.0 * n * pq) / (2.0 * std::sqrt(2.0 * n) * pq);
    return row(RUNS_TEST_NAME, v, nr_erfcc(arg));
}

RandomnessTest block_frequency_test(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t block_bytes = 16;  // M = 128 bits
    // Only whole blocks count: 40 bytes make two blocks and the last 8 bytes are ignored.
    const std::size_t blocks = bytes.size() / block_bytes;
    if (blocks == 0) return not_run(BLOCK_FREQUENCY_TEST_NAME);
    double sum = 0.0;
    for (std::size_t b = 0; b < blocks; ++b) {
        const auto ones = count_ones(bytes.subspan(b * block_bytes, block_bytes));
        const double d = static_cast<double>(ones) / 128.0 - 0.5;
        sum += d * d;
    }
    // The factor is 4 * M with M = 128.
    const double chi2 = 512.0 * sum;
    return row(BLOCK_FREQUENCY_TEST_NAME, chi2, igamc(static_cast<double>(blocks) / 2.0, chi2 / 2.0));
}

}  // namespace

RandomnessTest randomness_row(std::string_view name, double statistic, double p) {
    // NaN fails as 0: a degenerate input must never read as random.
    if (!(p >= 0.0)) p = 0.0;
    if (p > 1.0) p = 1.0;
    // A p-value of exactly 0.01 passes.
    return RandomnessTest{name, statistic, p, p >= RANDOMNESS_PASS_P};
}

double igamc(double a, double x) { return nr_gammq(a, x); }

RandomnessTest runs_test(std::span<const std::uint8_t> bytes) { return runs_row(bytes, count_ones(bytes)); }

RandomnessTest chi_square_bytes_test(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return not_run(CHI_SQUARE_TEST_NAME);
    const ByteHistogram counts = byte_histogram(bytes);
    const double expected = static_cast<double>(bytes.size()) / 256.0;
    double chi2 = 0.0;
    for (std::uint64_t c : counts) {
        const double d = static_cast<double>(c) - expected;
        chi2 += d * d / expected;
    }
    // 127.5 is half of the 255 degrees of freedom. For 256 equal bytes expected is 1 and chi2 is
    // 255 * 255 + 255 = 65280.
    return row(CHI_SQUARE_TEST_NAME, chi2, igamc(127.5, chi2 / 2.0));
}

std::vector<RandomnessTest> randomness_tests(std::span<const std::uint8_t> bytes) {
    // Counted once and shared by the first two tests.
    const std::uint64_t ones = count_ones(bytes);
    std::vector<RandomnessTest> rows;
    rows.reserve(4);
    rows.push_back(monobit_test(bytes, ones));
    rows.push_back(runs_row(bytes, ones));
    rows.push_back(block_frequency_test(bytes));
    rows.push_back(chi_square_bytes_test(bytes));
    return rows;
}

ByteHistogram byte_histogram(std::span<const std::uint8_t> bytes) {
    ByteHistogram counts{};
    for (std::uint8_t b : bytes) ++counts[b];
    return counts;
}

double shannon_entropy(const ByteHistogram& counts) {
    std::uint64_t total = 0;
    for (std::uint64_t c : counts) total += c;
    if (total == 0) return 0.0;
    double h = 0.0;
    for (std::uint64_t c : counts) {
        // log2(0) is minus infinity, and 0 times that would turn the sum into NaN.
        if (c == 0) continue;
        const double p = static_cast<double>(c) / static_cast<double>(total);
        h -= p * std::log2(p);
    }
    return h;
}

double shannon_entropy(std::span<const std::uint8_t> bytes) { return shannon_entropy(byte_histogram(bytes)); }

}  // namespace qm::cipher
