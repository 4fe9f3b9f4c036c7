#pragma once
// Times one benchmark row: key generation, a self-check on fresh keys, the row's
// operations, and the sizes of what they produce.
#include "bench/catalogue.hpp"
#include "bench/result.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qm::bench {

class Backend;

// Signed by the ECDSA, ML-DSA and RSA rows; the RSA plaintext. 32 bytes, no terminator.
inline constexpr std::string_view BENCH_MESSAGE = "Quillmere benchmark message: 32B";

std::span<const std::uint8_t> bench_message_bytes();

struct BenchConfig {
    std::uint64_t iterations = 0;       // every 1 KiB and public-key operation
    std::uint64_t rsa_keygen_runs = 0;  // RSA key generations only
    std::uint64_t mib_runs = 0;         // the 1 MiB AES-GCM and hash operations
    bool operator==(const BenchConfig&) const = default;
};

enum class OpKind : std::uint8_t {
    Keygen = 0,
    EncryptOaep = 1,
    DecryptOaep = 2,
    Sign = 3,
    Verify = 4,
    Encaps = 5,
    Decaps = 6,
    Dh = 7,
    Encrypt1KiB = 8,
    Decrypt1KiB = 9,
    Encrypt1MiB = 10,
    Decrypt1MiB = 11,
    Hash1KiB = 12,
    Hash1MiB = 13,
};

std::string_view op_label(OpKind k);

struct OpTiming {
    BenchAlgorithm algorithm{};
    OpKind kind{};
    std::optional<std::uint64_t> bytes;  // per call, AES-GCM and hash operations only
    std::uint64_t median_ns = 0;
    std::uint64_t min_ns = 0;
    std::uint64_t max_ns = 0;
    std::uint64_t runs = 0;
    bool operator==(const OpTiming&) const = default;
};

struct SizeRow {
    BenchAlgorithm algorithm{};
    std::optional<std::uint64_t> public_key;
    std::optional<std::uint64_t> secret_key;
    std::optional<std::uint64_t> ciphertext;
    std::optional<std::uint64_t> signature;
    std::optional<std::uint64_t> shared_secret;
    std::string_view note;
    bool operator==(const SizeRow&) const = default;
};

struct BenchResult {
    BenchAlgorithm algorithm{};
    std::vector<OpTiming> ops;
    SizeRow sizes;
    bool operator==(const BenchResult&) const = default;
};

using BenchOutcome = Result<BenchResult>;

// [SECTION] The timing rule

struct SteadyClock {
    using time_point = std::chrono::steady_clock::time_point;
    time_point now() const { return std::chrono::steady_clock::now(); }
};

// Whole nanoseconds from a to b; 0 when b is not later.
template <class TimePoint>
std::uint64_t elapsed_ns(TimePoint a, TimePoint b) {
    if (!(a < b)) return 0;
    const auto d = std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count();
    return d > 0 ? static_cast<std::uint64_t>(d) : 0;
}

// Sorts the samples and reduces them; the upper middle sample for an even count. samples non-empty.
OpTiming reduce_samples(BenchAlgorithm algorithm, OpKind kind, std::optional<std::uint64_t> bytes,
                        std::vector<std::uint64_t>& samples);

// max(runs, 1) calls of op, one clock reading either side of each; every sample at least 1 ns.
template <class Op, class Clock = SteadyClock>
OpTiming time_operation(BenchAlgorithm algorithm, OpKind kind, std::optional<std::uint64_t> bytes,
                        std::uint64_t runs, Op&& op, const Clock& clock = Clock{}) {
    const std::uint64_t n = std::max<std::uint64_t>(runs, 1);
    std::vector<std::uint64_t> samples;
    samples.reserve(n);
    for (std::uint64_t i = 0; i < n; ++i) {
        const auto start = clock.now();
        op();
        const auto end = clock.now();
        samples.push_back(std::max<std::uint64_t>(elapsed_ns(start, end), 1));
    }
    return reduce_samples(algorithm, kind, bytes, samples);
}

// [SECTION] Rows. Each takes the primitives it runs on; the plain forms use the real ones.

BenchOutcome run_benchmark(BenchAlgorithm algorithm, const BenchConfig& config);
BenchOutcome run_benchmark(BenchAlgorithm algorithm, const BenchConfig& config, const Backend& backend);

BenchOutcome bench_ecdsa_p256(const BenchConfig& config, const Backend& backend);
BenchOutcome bench_x25519(const BenchConfig& config, const Backend& backend);
BenchOutcome bench_aes_gcm(const BenchConfig& config, const Backend& backend);
BenchOutcome bench_hash(BenchAlgorithm algorithm, const BenchConfig& config, const Backend& backend);
BenchOutcome bench_ml_kem(BenchAlgorithm algorithm, const BenchConfig& config, const Backend& backend);
BenchOutcome bench_ml_dsa(BenchAlgorithm algorithm, const BenchConfig& config, const Backend& backend);
BenchOutcome bench_rsa(BenchAlgorithm algorithm, std::uint32_t modulus_bits, const BenchConfig& config,
                       const Backend& backend);

}  // namespace qm::bench
