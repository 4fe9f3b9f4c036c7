#pragma once
// Toy Regev LWE over Z_q, one bit per ciphertext, driven by one seedable ChaCha12 stream so
// the playground is reproducible: the order of draws is part of the behaviour.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/random.hpp"

namespace qm::lattice {

using Rng = qm::ChaCha12;

struct LweParams {
    std::uint64_t n = 8;
    std::uint64_t m = 24;
    std::int64_t q = 3329;
    double sigma = 2.0;
};

struct LweKey {
    std::vector<std::vector<std::int64_t>> a;  // m rows of n values in [0, q)
    std::vector<std::int64_t> s;
    std::vector<std::int64_t> e;
    std::vector<std::int64_t> b;
    LweParams params;
};

struct LweCiphertext {
    std::vector<std::int64_t> u;
    std::vector<std::int64_t> r;  // 0 or 1 per row
    std::int64_t v = 0;
};

struct LweDecryption {
    std::int64_t value;
    std::int64_t centered;
    std::int64_t noise;
    double threshold;
    std::uint8_t bit;
};

struct DecryptionSample {
    std::int64_t centered;
    std::uint8_t sent;
    bool correct;
};

struct MessageRoundTrip {
    std::string text;
    std::uint64_t wrong_bits;
};

// Draw kinds of the playground's generator.
std::uint64_t draw_uniform(Rng& rng, std::int64_t q);  // [0, q)
double draw_unit(Rng& rng);
std::uint8_t draw_row_bit(Rng& rng);        // bit 63 of a 64-bit draw
std::uint8_t draw_plaintext_bit(Rng& rng);  // bit 31 of a word draw

std::int64_t rem_euclid_q(std::int64_t x, std::int64_t q);
std::int64_t dot_mod_q(const std::vector<std::int64_t>& x, const std::vector<std::int64_t>& y, std::int64_t q);

LweKey lwe_keygen(Rng& rng, const LweParams& params);
LweCiphertext lwe_encrypt_bit(Rng& rng, const LweKey& key, std::uint8_t bit);
LweDecryption lwe_decrypt_value(const LweKey& key, const LweCiphertext& ct);
double predicted_error_rate(const LweParams& params);
double sigma_range_max(std::int64_t q, std::uint64_t m);
MessageRoundTrip encrypt_decrypt_message(Rng& rng, const LweKey& key, std::string_view message);
std::vector<DecryptionSample> measure_decryption(Rng& rng, const LweKey& key, std::size_t count);

}  // namespace qm::lattice
