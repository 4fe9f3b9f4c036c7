#pragma once
// Message digests, one-bit flips and the avalanche measurement of the hash explorer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hash/error.hpp"

namespace qm::hash {

enum class DigestAlgorithm : std::uint8_t { Sha256 = 0, Sha512 = 1, Sha3_256 = 2, Sha3_512 = 3 };

inline constexpr std::array<DigestAlgorithm, 4> DIGEST_ALGORITHMS = {
    DigestAlgorithm::Sha256, DigestAlgorithm::Sha512, DigestAlgorithm::Sha3_256, DigestAlgorithm::Sha3_512};
inline constexpr std::array<std::uint32_t, 4> DIGEST_BITS = {256, 512, 256, 512};
inline constexpr std::array<std::string_view, 4> DIGEST_LABELS = {"SHA-256", "SHA-512", "SHA3-256", "SHA3-512"};

constexpr std::uint32_t digest_bits(DigestAlgorithm a) { return DIGEST_BITS[static_cast<std::size_t>(a)]; }
constexpr std::string_view digest_label(DigestAlgorithm a) { return DIGEST_LABELS[static_cast<std::size_t>(a)]; }

using Bytes = std::vector<std::uint8_t>;

Bytes digest(DigestAlgorithm algorithm, std::span<const std::uint8_t> data);
Bytes digest(DigestAlgorithm algorithm, std::string_view data);
std::string hex_digest(DigestAlgorithm algorithm, std::span<const std::uint8_t> data);
std::string hex_digest(DigestAlgorithm algorithm, std::string_view data);

// Bit i lies in byte i / 8; inside a byte bit 0 is the most significant (mask 0x80 >> i % 8).
HashResult<Bytes> flip_bit(std::span<const std::uint8_t> data, std::uint64_t bit);
// Eight entries per byte position of the shorter input, most significant bit first; 1 where they differ.
Bytes bit_differences(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
// Per pair of code points, side by side up to the end of the shorter text: whether they differ.
std::vector<bool> diff_positions(std::string_view a, std::string_view b);
double mean(std::span<const double> values);

struct FlipExperiment {
    Bytes flipped;
    Bytes original_digest;
    Bytes flipped_digest;
    Bytes bit_diff;
    std::uint64_t bit = 0;
    std::uint64_t changed = 0;
    double fraction = 0.0;
    DigestAlgorithm algorithm = DigestAlgorithm::Sha256;
};

HashResult<FlipExperiment> flip_experiment(DigestAlgorithm algorithm, std::span<const std::uint8_t> message,
                                           std::uint64_t bit);

// [SECTION] Avalanche over many single-bit flips

inline constexpr std::size_t AVALANCHE_MAX_TRIALS = 500;

// min(8 * length, 500) distinct bit positions below 8 * length, in random order, from a ChaCha12
// seeded with the length in bytes: messages of equal length are probed at the same positions.
std::vector<std::uint64_t> avalanche_positions(std::uint64_t message_bytes);
// Per sampled position: the fraction of digest bits that flipping it changes. Empty for an empty message.
std::vector<double> avalanche_trials(DigestAlgorithm algorithm, std::span<const std::uint8_t> message);

struct HistogramBar {
    double x = 0.0;            // bin centre, in changed bits
    std::uint32_t count = 0;
};

struct AvalancheHistogram {
    double mu = 0.0;
    double sigma = 0.0;
    std::uint32_t bin_width = 1;            // in bits
    double lo = 0.0;                        // mu - 4.5 sigma
    double hi = 0.0;                        // mu + 4.5 sigma
    std::vector<std::uint32_t> counts;      // bins 0 ..= digest_bits / bin_width
    std::vector<HistogramBar> bars;         // bins worth a bar
    double bar_width = 0.0;
    std::vector<std::pair<double, double>> ideal;  // 201 points of the scaled normal curve
};

// Bins the trial fractions of a digest of digest_bits bits against Binomial(n, 1/2).
AvalancheHistogram avalanche_histogram(std::uint32_t digest_bits, std::span<const double> fractions);

}  // namespace qm::hash
