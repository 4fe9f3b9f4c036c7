/*
 * Builds the toy cipher from its settings and runs it forwards, backwards, round by round and over
 * byte strings. build_spn checks the settings, then derives inverses, round keys and byte-wide
 * lookup tables, which the block functions only read. Encryption applies the layers in order for
 * each round and ends with a whitening XOR; decryption undoes exactly that in reverse. Between
 * layers a state has no bits above the block width, and the shifts and table lookups rely on this.
 */
#include "cipher/spn.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "common/random.hpp"

namespace qm::cipher {

namespace {

// Moves each input byte's bits ahead of time, one 256-entry section per byte position. In a 16-bit
// block with the PresentStyle layout, value 0x01 in byte 1 is bit 8, which goes to 8 * 4 % 15 = 2,
// so entry 256 + 1 holds 0x0004.
std::vector<std::uint64_t> byte_permutation_table(const std::vector<std::uint8_t>& perm) {
    const std::size_t bytes = perm.size() / 8;
    std::vector<std::uint64_t> table(bytes * 256, 0);
    for (std::size_t k = 0; k < bytes; ++k) {
        for (unsigned b = 0; b < 256; ++b) {
            std::uint64_t out = 0;
            for (unsigned t = 0; t < 8; ++t) {
                if ((b >> t) & 1u) out |= std::uint64_t{1} << perm[8 * k + t];
            }
            table[k * 256 + b] = out;
        }
    }
    return table;
}

std::array<std::uint8_t, 256> byte_sbox_table(const Sbox& s) {
    std::array<std::uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        // Both nibbles are replaced in one load: with PRESENT_SBOX, 0x10 becomes 0xC | (0x5 << 4)
        // = 0x5C.
        table[b] = static_cast<std::uint8_t>(s[b & 0xF] | (s[b >> 4] << 4));
    }
    return table;
}

std::uint64_t substitute(const std::array<std::uint8_t, 256>& table, std::uint64_t x, std::size_t bytes) {
    std::uint64_t out = 0;
    for (std::size_t k = 0; k < bytes; ++k) {
        out |= std::uint64_t{table[(x >> (8 * k)) & 0xFF]} << (8 * k);
    }
    return out;
}

std::uint64_t permute(const std::vector<std::uint64_t>& table, std::uint64_t x, std::size_t bytes) {
    std::uint64_t out = 0;
    // The bytes' results can be joined with OR because a permutation sends no two input bits to
    // the same place.
    for (std::size_t k = 0; k < bytes; ++k) out |= table[k * 256 + ((x >> (8 * k)) & 0xFF)];
    return out;
}

std::uint64_t rotate_left(std::uint64_t x, std::uint32_t amount, unsigned n, std::uint64_t mask) {
    const unsigned r = amount % n;
    // Without this return, r = 0 on a 64-bit block would shift by 64, which is undefined. Amounts
    // wrap at the width, so 64 leaves a wide block unchanged.
    if (r == 0) return x;
    // The mask drops bits pushed past a narrow block: 0x8001 rotated by 1 is 0x10002 | 0x1, cut to
    // 0x0003.
    return ((x << r) | (x >> (n - r))) & mask;
}

std::uint64_t rotate_right(std::uint64_t x, std::uint32_t amount, unsigned n, std::uint64_t mask) {
    const unsigned r = amount % n;
    if (r == 0) return x;
    return ((x >> r) | (x << (n - r))) & mask;
}

std::uint64_t read_le(const std::uint8_t* p, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}

void append_le(Bytes& out, std::uint64_t v, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

Sbox sbox_of(SboxPreset preset, const Sbox& custom) {
    switch (preset) {
        case SboxPreset::Present: return PRESENT_SBOX;
        case SboxPreset::Identity: return IDENTITY_SBOX;
        case SboxPreset::Linear: return LINEAR_SBOX;
        default: return custom;
    }
}

bool is_permutation(std::span<const std::uint8_t> sbox) {
    if (sbox.size() != 16) return false;
    unsigned seen = 0;
    for (std::uint8_t v : sbox) {
        // The range test must come first, as it keeps the shift by v within the width of seen.
        // Sixteen distinct values in 0..15 must include each one.
        if (v > 15 || (seen >> v) & 1u) return false;
        seen |= 1u << v;
    }
    return true;
}

std::vector<std::uint8_t> build_permutation(PermutationPreset preset, std::uint64_t seed, unsigned n) {
    std::vector<std::uint8_t> p(n);
    for (unsigned i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(i);
    if (n < 2) return p;
    const auto which = static_cast<unsigned>(preset);
    if (which == 0) {
        // The last bit is left out of the formula and stays in place. For n = 64, bit 1 goes to 16
        // and bit 4 to 64 % 63 = 1.
        for (unsigned i = 0; i + 1 < n; ++i) p[i] = static_cast<std::uint8_t>((i * (n / 4)) % (n - 1));
    } else if (which >= 2) {
        SplitMix64 rng(seed);
        // A Fisher-Yates shuffle: swaps alone keep p a permutation, and the same seed gives the
        // same layout.
        for (unsigned i = n - 1; i >= 1; --i) {
            const std::uint64_t z = rng.next();
            std::swap(p[i], p[z % (i + 1)]);
        }
    }
    return p;
}

std::vector<std::uint64_t> key_schedule(std::uint64_t key_lo, std::uint64_t key_hi, unsigned rounds, bool wide) {
    using u128 = unsigned __int128;
    const u128 k = (u128{key_hi} << 64) | key_lo;
    const std::uint64_t mask = wide ? ~std::uint64_t{0} : 0xFFFFu;
    std::vector<std::uint64_t> keys;
    keys.reserve(rounds + 1);
    for (unsigned i = 0; i <= rounds; ++i) {
        const unsigned r = (19u * i) % 128u;
        // Key i is the 128-bit key rotated left by 19 * i bits, wrapping at 128, so i = 7 rotates
        // by 5. The r == 0 case, met at i = 0, avoids an undefined shift by 128.
        const u128 rotated = r == 0 ? k : (k << r) | (k >> (128 - r));
        const auto low = static_cast<std::uint64_t>(rotated);
        keys.push_back(mask & (low ^ mix64(i + 1 + SPLITMIX_GAMMA)));
    }
    return keys;
}

Result<ToySpn> build_spn(CipherSettings settings) {
    // Checked on the 64-bit value, before rounds is narrowed to unsigned anywhere.
    if (settings.rounds < MIN_ROUNDS || settings.rounds > MAX_ROUNDS) {
        return Error{fmt::format("rounds must be 1..=16 (got {})", settings.rounds)};
    }
    if (settings.layers.empty()) return Error{"enable at least one layer"};
    const Sbox s = sbox_of(settings.sbox_preset, settings.custom_sbox);
    // Applies even when no Sbox layer is enabled. It also bounds s[i] for the inverse table filled
    // below, where each slot must be written once.
    if (!is_permutation(s)) {
        return Error{
            "S-box is not a permutation of 0..F — two inputs map to the same output, so decryption is "
            "impossible"};
    }

    ToySpn c;
    c.sbox = s;
    for (unsigned i = 0; i < 16; ++i) c.inv_sbox[s[i]] = static_cast<std::uint8_t>(i);
    const unsigned n = settings.wide ? 64 : 16;
    c.perm = build_permutation(settings.permutation, settings.permutation_seed, n);
    c.inv_perm.assign(n, 0);
    for (unsigned i = 0; i < n; ++i) c.inv_perm[c.perm[i]] = static_cast<std::uint8_t>(i);
    c.round_keys = key_schedule(settings.key_lo, settings.key_hi, static_cast<unsigned>(settings.rounds), settings.wide);
    c.sbox8 = byte_sbox_table(c.sbox);
    c.inv_sbox8 = byte_sbox_table(c.inv_sbox);
    c.perm8 = byte_permutation_table(c.perm);
    c.inv_perm8 = byte_permutation_table(c.inv_perm);
    // Moved last, because the steps above still read settings.
    c.settings = std::move(settings);
    return c;
}

// Expects x already masked. XorKey needs no mask of its own since the round keys are masked;
// AddKey does, because its carry can leave a narrow block.
std::uint64_t spn_round(const ToySpn& c, std::uint64_t x, unsigned r) {
    const std::uint64_t k = c.round_keys[r];
    const std::uint64_t mask = c.mask();
    const unsigned n = c.bits();
    const std::size_t bytes = c.block_bytes();
    for (LayerKind layer : c.settings.layers) {
        switch (layer) {
            case LayerKind::XorKey: x ^= k; break;
            case LayerKind::Sbox: x = substitute(c.sbox8, x, bytes); break;
            case LayerKind::Permute: x = permute(c.perm8, x, bytes); break;
            case LayerKind::AddKey: x = (x + k) & mask; break;
            case LayerKind::Rotate: x = rotate_left(x, c.settings.rotation, n, mask); break;
        }
    }
    return x;
}

std::uint64_t spn_encrypt_block(const ToySpn& c, std::uint64_t x) {
    x &= c.mask();
    for (unsigned r = 0; r < c.rounds(); ++r) x = spn_round(c, x, r);
    return x ^ c.round_keys[c.rounds()];
}

// Removes the whitening key first, then walks rounds and layers backwards with the inverse tables.
std::uint64_t spn_decrypt(const ToySpn& c, std::uint64_t y) {
    const std::uint64_t mask = c.mask();
    const unsigned n = c.bits();
    const std::size_t bytes = c.block_bytes();
    std::uint64_t x = (y & mask) ^ c.round_keys[c.rounds()];
    // The test reads r before the decrement, so the body runs from rounds() - 1 down to 0 without
    // the unsigned counter wrapping inside it.
    for (unsigned r = c.rounds(); r-- > 0;) {
        const std::uint64_t k = c.round_keys[r];
        const auto& layers = c.settings.layers;
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            switch (*it) {
                case LayerKind::XorKey: x ^= k; break;
                case LayerKind::Sbox: x = substitute(c.inv_sbox8, x, bytes); break;
                case LayerKind::Permute: x = permute(c.inv_perm8, x, bytes); break;
                // Unsigned wrap plus the mask undoes the addition: in 16 bits 1 - 3 becomes
                // 0xFFFE, and 0xFFFE + 3 gives 1 again.
                case LayerKind::AddKey: x = (x - k) & mask; break;
                case LayerKind::Rotate: x = rotate_right(x, c.settings.rotation, n, mask); break;
            }
        }
    }
    return x;
}

void spn_round_trace_into(const ToySpn& c, std::uint64_t block, std::span<std::uint64_t> out) {
    out[0] = block & c.mask();
    // State r comes from round key r - 1, and the whitening key is never used here.
    for (unsigned r = 1; r <= c.rounds(); ++r) out[r] = spn_round(c, out[r - 1], r - 1);
}

std::vector<std::uint64_t> spn_round_trace(const ToySpn& c, std::uint64_t block) {
    std::vector<std::uint64_t> states(c.rounds() + 1);
    spn_round_trace_into(c, block, states);
    return states;
}

Bytes spn_encrypt_bytes(const ToySpn& c, std::span<const std::uint8_t> bytes) {
    const std::size_t bs = c.block_bytes();
    Bytes out;
    // Rounds up to whole blocks: 10 bytes with 8-byte blocks take 16. Empty input gives empty
    // output.
    out.reserve((bytes.size() + bs - 1) / bs * bs);
    for (std::size_t pos = 0; pos < bytes.size(); pos += bs) {
        std::uint8_t block[8] = {};
        const std::size_t take = std::min(bs, bytes.size() - pos);
        for (std::size_t i = 0; i < take; ++i) block[i] = bytes[pos + i];
        append_le(out, spn_encrypt_block(c, read_le(block, bs)), bs);
    }
    return out;
}

Bytes spn_keystream(const ToySpn& c, std::size_t length) {
    const std::size_t bs = c.block_bytes();
    const std::size_t blocks = (length + bs - 1) / bs;
    Bytes out;
    out.reserve(blocks * bs);
    for (std::size_t i = 0; i < blocks; ++i) {
        // A narrow counter starts again at 0 after 65536 blocks, which is 131072 bytes.
        append_le(out, spn_encrypt_block(c, static_cast<std::uint64_t>(i) & c.mask()), bs);
    }
    return out;
}

}  // namespace qm::cipher
