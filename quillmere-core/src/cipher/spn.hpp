#pragma once
// The toy substitution–permutation network of the cipher sandbox.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cipher/result.hpp"

namespace qm::cipher {

using Bytes = std::vector<std::uint8_t>;
using Sbox = std::array<std::uint8_t, 16>;

enum class LayerKind : std::uint8_t {
    XorKey = 0,   // x ^ k
    Sbox = 1,     // every nibble through S
    Permute = 2,  // output bit P[i] = input bit i
    AddKey = 3,   // (x + k) mod 2^n
    Rotate = 4,   // rotate left by the rotation amount
};
inline constexpr std::size_t LAYER_KIND_COUNT = 5;

enum class SboxPreset : std::uint8_t { Present = 0, Identity = 1, Linear = 2, Custom = 3 };

// Values above 2 count as Random.
enum class PermutationPreset : unsigned { PresentStyle = 0, Identity = 1, Random = 2 };

inline constexpr Sbox PRESENT_SBOX = {0xC, 0x5, 0x6, 0xB, 0x9, 0x0, 0xA, 0xD,
                                      0x3, 0xE, 0xF, 0x8, 0x4, 0x7, 0x1, 0x2};
inline constexpr Sbox IDENTITY_SBOX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// S(x) = A·x ^ 6 over GF(2): affine, so it has no nonlinearity at all.
inline constexpr Sbox LINEAR_SBOX = {0x6, 0x5, 0x0, 0x3, 0xA, 0x9, 0xC, 0xF,
                                     0xE, 0xD, 0x8, 0xB, 0x2, 0x1, 0x4, 0x7};

inline constexpr unsigned MIN_ROUNDS = 1;
inline constexpr unsigned MAX_ROUNDS = 16;

struct CipherSettings {
    PermutationPreset permutation = PermutationPreset::PresentStyle;
    std::uint64_t permutation_seed = 0;
    std::uint64_t key_lo = 0;  // low 64 bits of the 128-bit key
    std::uint64_t key_hi = 0;
    std::vector<LayerKind> layers;  // applied first to last in every round
    std::uint64_t rounds = 8;  // valid 1..16
    std::uint32_t rotation = 0;
    bool wide = true;  // 64-bit block; false: 16-bit
    SboxPreset sbox_preset = SboxPreset::Present;
    Sbox custom_sbox{};
};

// The S-box a preset stands for; Custom gives the settings' own values.
Sbox sbox_of(SboxPreset preset, const Sbox& custom);

struct ToySpn {
    CipherSettings settings;
    Sbox sbox{};
    Sbox inv_sbox{};
    std::vector<std::uint8_t> perm;      // n entries: output position of input bit i
    std::vector<std::uint8_t> inv_perm;
    std::vector<std::uint64_t> round_keys;  // rounds + 1, masked; the last is the final whitening key

    // Byte-wise lookup tables derived from the above, so a round costs a handful of loads.
    std::array<std::uint8_t, 256> sbox8{};
    std::array<std::uint8_t, 256> inv_sbox8{};
    std::vector<std::uint64_t> perm8;      // (n/8) × 256: bits of byte b at byte position k, permuted
    std::vector<std::uint64_t> inv_perm8;

    unsigned bits() const { return settings.wide ? 64u : 16u; }
    std::uint64_t mask() const { return settings.wide ? ~std::uint64_t{0} : 0xFFFFu; }
    unsigned rounds() const { return static_cast<unsigned>(settings.rounds); }  // checked by build_spn
    std::size_t block_bytes() const { return settings.wide ? 8 : 2; }
};

bool is_permutation(std::span<const std::uint8_t> sbox);
std::vector<std::uint8_t> build_permutation(PermutationPreset preset, std::uint64_t seed, unsigned n);
std::vector<std::uint64_t> key_schedule(std::uint64_t key_lo, std::uint64_t key_hi, unsigned rounds, bool wide);

Result<ToySpn> build_spn(CipherSettings settings);

std::uint64_t spn_round(const ToySpn& cipher, std::uint64_t block, unsigned r);
std::uint64_t spn_encrypt_block(const ToySpn& cipher, std::uint64_t block);
std::uint64_t spn_decrypt(const ToySpn& cipher, std::uint64_t block);

// rounds + 1 states: the masked input, then the state after each round (no final XOR).
std::vector<std::uint64_t> spn_round_trace(const ToySpn& cipher, std::uint64_t block);
// The same into a caller's buffer of at least rounds + 1 entries (no allocation).
void spn_round_trace_into(const ToySpn& cipher, std::uint64_t block, std::span<std::uint64_t> out);

// ECB over little-endian blocks, the last one zero-padded.
Bytes spn_encrypt_bytes(const ToySpn& cipher, std::span<const std::uint8_t> bytes);
// Encrypted counters 0, 1, 2, … little-endian; length rounded up to whole blocks.
Bytes spn_keystream(const ToySpn& cipher, std::size_t length);

}  // namespace qm::cipher
