// Any design the panel can express, built from fuzz bytes: a cipher that builds always
// decrypts what it encrypts, in block and byte mode lengths alike.
#include <cstddef>
#include <cstdint>

#include "cipher/spn.hpp"
#include "common/panic.hpp"

// Bytes 0 to 22 fill the fixed settings, the layer list starts at 23 and the S-box follows it; the
// whole input then serves again as plaintext.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm::cipher;
    if (size < 24) return 0;
    auto u64 = [&](std::size_t at) {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t{data[at + i]} << (8 * i);
        return v;
    };
    CipherSettings s;
    s.key_lo = u64(0);
    s.key_hi = u64(8);
    s.rounds = data[16] % 18;  // 0 and 17 must be refused
    s.wide = data[17] & 1;
    s.rotation = data[18];
    s.sbox_preset = static_cast<SboxPreset>(data[19] % 4);
    s.permutation = static_cast<PermutationPreset>(data[20] % 4);
    s.permutation_seed = data[21];
    const std::size_t layers = data[22] % 8;
    for (std::size_t i = 0; i < layers && 23 + i < size; ++i) s.layers.push_back(static_cast<LayerKind>(data[23 + i] % 5));
    // The remainder by 17 lets 16 through, one above the largest 4-bit entry, so tables out of
    // range are tried too. Positions past the input fall back to the identity.
    for (std::size_t i = 0; i < 16; ++i) s.custom_sbox[i] = (23 + layers + i < size) ? data[23 + layers + i] % 17 : i;

    auto built = build_spn(s);
    if (!built.ok()) return 0;
    const ToySpn& c = built.value();
    if (c.round_keys.size() != c.rounds() + 1) qm::panic("round key count");
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        // Bits outside the cipher's block could not come back from decryption, so they are cut off
        // first.
        const std::uint64_t x = u64(at) & c.mask();
        if (spn_decrypt(c, spn_encrypt_block(c, x)) != x) qm::panic("decryption does not invert encryption");
    }
    const Bytes ct = spn_encrypt_bytes(c, std::span<const std::uint8_t>(data, size));
    // The length must be the input rounded up to whole blocks: with 8-byte blocks, 30 bytes give
    // 32, and 32 stay 32.
    if (ct.size() % c.block_bytes() != 0 || ct.size() < size || ct.size() >= size + c.block_bytes()) {
        qm::panic("byte-mode length");
    }
    return 0;
}
