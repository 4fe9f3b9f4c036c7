#pragma once
// One analysis of a toy SPN design, and the parsers of its text inputs.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/aes_compare.hpp"
#include "cipher/avalanche.hpp"
#include "cipher/randomness.hpp"
#include "cipher/result.hpp"
#include "cipher/sbox.hpp"
#include "cipher/spn.hpp"

namespace qm::cipher {

inline constexpr std::size_t KEYSTREAM_BYTES = 65536;
inline constexpr std::uint64_t AVALANCHE_SEED = 42;
inline constexpr std::uint64_t DECRYPT_CHECK_SEED = 7;
inline constexpr unsigned DECRYPT_CHECK_BLOCKS = 256;
inline constexpr std::uint64_t AES_COMPARISON_SAMPLES = 32;

struct CipherAnalysis {
    AvalancheStats avalanche;
    std::vector<RandomnessTest> keystream_tests;
    double keystream_entropy = 0;
    SboxAnalysis sbox;
    ByteHistogram plaintext_histogram{};
    ByteHistogram ciphertext_histogram{};
    double plaintext_entropy = 0;
    double ciphertext_entropy = 0;
    std::string ciphertext_hex;  // up to four blocks in stored order, blank-separated
    std::vector<std::uint64_t> round_keys;
    bool decrypt_ok = false;
    std::optional<AesComparison> aes;
};

struct Key128 {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
};

Result<Sbox> parse_sbox_hex(std::string_view text);
Result<Key128> parse_key_hex(std::string_view text);

// Everything but the AES side; the error is build_spn's text.
Result<CipherAnalysis> build_cipher(const CipherSettings& settings, std::span<const std::uint8_t> plaintext,
                                    std::uint64_t samples);

// What an analysis job is handed: copies of everything it needs.
struct CipherJobInput {
    CipherSettings settings;
    Bytes plaintext;
    std::uint64_t samples = 0;
    bool with_aes = false;
};

// The job's whole computation: build_cipher, then the AES comparison when asked for.
Result<CipherAnalysis> run_cipher_analysis(const CipherJobInput& input);

}  // namespace qm::cipher
