#pragma once
// The vetted reference beside the toy cipher: AES-256-GCM keystream and AES-256 avalanche.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cipher/randomness.hpp"
#include "cipher/result.hpp"
#include "cipher/spn.hpp"

namespace qm::cipher {

// The AES-256 example key of NIST SP 800-38A.
inline constexpr std::array<std::uint8_t, 32> AES_COMPARISON_KEY = {
    0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae, 0xf0, 0x85, 0x7d, 0x77, 0x81,
    0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61, 0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};
// Fixed so that the comparison figures are the same on every run: "quillmere-v1".
inline constexpr std::array<std::uint8_t, 12> AES_COMPARISON_NONCE = {
    'q', 'u', 'i', 'l', 'l', 'm', 'e', 'r', 'e', '-', 'v', '1'};

inline constexpr const char* AEAD_ERROR = "aead::Error";
inline constexpr std::size_t AES_STREAM_BYTES = 65536;
inline constexpr std::uint64_t AES_AVALANCHE_SEED = 42;

struct AesAvalanche {
    double avalanche = 0;                  // mean fraction of the 128 ciphertext bits that flip
    std::vector<std::uint64_t> histogram;  // 129 entries
};

struct AesComparison {
    std::vector<RandomnessTest> tests;  // on 65,536 bytes of the comparison stream
    ByteHistogram ciphertext_histogram{};
    std::vector<std::uint64_t> avalanche_histogram;  // 129 entries
    double stream_entropy = 0;
    double ciphertext_entropy = 0;
    double avalanche = 0;
};

// AES-256-GCM of `length` zero bytes under the comparison key and nonce, no AAD, tag dropped.
Result<Bytes> aes_gcm_stream(std::size_t length);
// The input XORed with the comparison stream.
Result<Bytes> aes_encrypt_bytes(std::span<const std::uint8_t> bytes);
// Single-bit avalanche of raw AES-256 under the comparison key; samples 0 counts as 1.
Result<AesAvalanche> aes_avalanche(std::uint64_t samples, std::uint64_t seed);
Result<AesComparison> aes_comparison(std::span<const std::uint8_t> plaintext, std::uint64_t samples);

}  // namespace qm::cipher
