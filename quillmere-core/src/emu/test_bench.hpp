#pragma once
// The test bench: round trip, affine test, avalanche, key avalanche, keystream statistics, cost.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cipher/randomness.hpp"
#include "emu/program.hpp"
#include "emu/result.hpp"
#include "emu/runner.hpp"

namespace qm::emu {

struct TestBenchOptions {
    std::uint64_t samples = 64;  // 0 counts as 1
    std::uint64_t keystream_bytes = 32768;
    std::uint64_t seed = 2026;
};

struct VerdictLine {
    std::string text;
    bool pass = false;
    bool operator==(const VerdictLine&) const = default;
};

struct RoundTripExample {
    Block plaintext = 0;
    Block ciphertext = 0;
    Block decrypted = 0;
};

struct TestBenchReport {
    std::string name;
    std::uint64_t block_bits = 0;
    std::uint64_t key_bits = 0;
    std::optional<RoundTripExample> round_trip_example;      // without decrypt: absent
    std::optional<std::pair<std::uint64_t, std::uint64_t>> round_trip;  // (correct, tried)
    Block zero_ciphertext = 0;
    bool affine = false;
    double plaintext_avalanche = 0;
    double worst_bias = 0;
    double key_avalanche = 0;
    std::vector<std::vector<double>> avalanche_matrix;  // [input bit i][output bit j]
    std::vector<std::uint64_t> bit_histogram;           // n + 1
    std::vector<double> binomial_ideal;                 // n + 1
    std::vector<cipher::RandomnessTest> keystream_tests;
    cipher::ByteHistogram keystream_byte_counts{};
    double keystream_entropy = 0;
    double cost_per_block = 0;
    std::uint64_t setup_steps = 0;
    std::vector<VerdictLine> verdicts;  // seven lines
};

struct AesBenchFigures {
    std::vector<cipher::RandomnessTest> tests;
    double avalanche = 0;
};

inline constexpr std::uint64_t ROUND_TRIP_BLOCKS = 256;
inline constexpr std::uint64_t AFFINE_TRIPLES = 32;
inline constexpr std::uint64_t KEY_AVALANCHE_BLOCKS = 4;
// Below this many samples the largest cell can't tell an ideal cipher from the identity.
inline constexpr std::uint64_t STRICT_AVALANCHE_MIN_SAMPLES = 32;

// The largest |P(i, j) − ½| an ideal n-bit cipher stays under with ≥ 99 % at S samples.
double strict_avalanche_limit(std::uint64_t block_bits, std::uint64_t samples);

Result<TestBenchReport> test_bench(const Program& program, const std::vector<std::uint32_t>& key_words,
                                   const TestBenchOptions& options);

struct TestBenchJobInput {
    Program program;
    std::vector<std::uint32_t> key_words;
    std::optional<AesBenchFigures> aes;  // kept from an earlier run
    TestBenchOptions options;
};

struct TestBenchOutcome {
    TestBenchReport report;
    std::optional<AesBenchFigures> aes;  // absent when AES failed
};

// The job thread's body: its one message.
Result<TestBenchOutcome> test_bench_job(TestBenchJobInput input);

}  // namespace qm::emu
