/*
 * Tests the toy block cipher from its building checks down to single layers. build_spn turns
 * settings into a cipher or the first error; spn_round applies the chosen layers once, and
 * spn_encrypt_block runs the rounds and then XORs in one last round key. Known answers from a
 * separate model fix the key schedule, the shuffle and full encryptions, while round trips show
 * that decryption undoes the layer orders tried. The byte functions are checked last, on top of
 * the block functions.
 */
#include "cipher/spn.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/random.hpp"

namespace qm::cipher {
namespace {

using L = LayerKind;

// Common starting point of the tests, under one fixed 128-bit key. rounds is 64 bits wide so that
// a value above 32 bits can reach the check; the S-box and permutation keep their defaults.
CipherSettings design(std::vector<LayerKind> layers, bool wide, std::uint64_t rounds = 8) {
    CipherSettings s;
    s.layers = std::move(layers);
    s.wide = wide;
    s.rounds = rounds;
    s.rotation = 7;
    s.key_lo = 0xe2c7046b9fa15d38;
    s.key_hi = 0x5a1e9c07b3d84f26;
    return s;
}

// Takes settings that must build; the test for refusals calls build_spn itself.
ToySpn build(CipherSettings s) {
    auto r = build_spn(std::move(s));
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return std::move(r).value();
}

const std::string kSboxError =
    "S-box is not a permutation of 0..F — two inputs map to the same output, so decryption is impossible";

TEST(BuildSpn, ReportsTheFirstFailingCheck) {
    struct Case {
        const char* name;
        std::uint64_t rounds;
        std::vector<LayerKind> layers;
        Sbox custom;
        std::string error;  // empty: builds
    };
    // repeated maps 0 and 1 to 0. too_big has 16 different values and still fails, because 16 does
    // not fit in a 4-bit digit.
    const Sbox repeated = {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const Sbox too_big = {16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Rows with two faults fix the order of the checks: rounds, then layers, then the S-box. A
    // round count of 2^32 would become 0 if cut to 32 bits, so its message must show the full
    // number.
    const Case cases[] = {
        {"0 rounds", 0, {L::XorKey}, PRESENT_SBOX, "rounds must be 1..=16 (got 0)"},
        {"17 rounds", 17, {L::XorKey}, PRESENT_SBOX, "rounds must be 1..=16 (got 17)"},
        {"beyond 32 bits", 1ull << 32, {L::XorKey}, PRESENT_SBOX, "rounds must be 1..=16 (got 4294967296)"},
        {"rounds beat layers", 0, {}, repeated, "rounds must be 1..=16 (got 0)"},
        {"no layers", 8, {}, PRESENT_SBOX, "enable at least one layer"},
        {"layers beat S-box", 8, {}, repeated, "enable at least one layer"},
        {"repeated value", 8, {L::Sbox}, repeated, kSboxError},
        {"value above F", 8, {L::Sbox}, too_big, kSboxError},
        {"1 round", 1, {L::XorKey}, PRESENT_SBOX, ""},
        {"16 rounds", 16, {L::XorKey}, PRESENT_SBOX, ""},
    };
    for (const Case& c : cases) {
        CipherSettings s = design(c.layers, true, c.rounds);
        s.sbox_preset = SboxPreset::Custom;
        s.custom_sbox = c.custom;
        auto r = build_spn(s);
        if (c.error.empty()) {
            EXPECT_TRUE(r.ok()) << c.name;
            if (r.ok()) {
                // One key more than there are rounds: the extra one is the final whitening.
                EXPECT_EQ(r.value().round_keys.size(), c.rounds + 1) << c.name;
            }
        } else {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_EQ(r.error(), c.error) << c.name;
        }
    }
}

TEST(BuildPermutation, PresetsAndTheSeededShuffle) {
    EXPECT_EQ(build_permutation(PermutationPreset::PresentStyle, 0, 16),
              (std::vector<std::uint8_t>{0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}));
    const auto p64 = build_permutation(PermutationPreset::PresentStyle, 0, 64);
    // For block width n the rule is P[i] = (n / 4) * i mod (n - 1). The top bit is left out of the
    // loop because the formula would send 63 to 0, while it stays in place.
    for (unsigned i = 0; i < 63; ++i) EXPECT_EQ(p64[i], (16 * i) % 63) << i;
    EXPECT_EQ(p64[63], 63);
    // Seed 99 must have no influence here.
    const auto id = build_permutation(PermutationPreset::Identity, 99, 16);
    for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(id[i], i);

    // Fisher–Yates over the SplitMix64 draws of seed 2024, from an independent Python model.
    EXPECT_EQ(build_permutation(PermutationPreset::Random, 2024, 16),
              (std::vector<std::uint8_t>{9, 12, 0, 11, 15, 13, 14, 8, 1, 10, 4, 7, 3, 5, 6, 2}));
    const auto r64 = build_permutation(PermutationPreset::Random, 2024, 64);
    EXPECT_EQ((std::vector<std::uint8_t>(r64.begin(), r64.begin() + 8)),
              (std::vector<std::uint8_t>{20, 29, 6, 54, 7, 0, 8, 35}));
    // Preset values above 2 count as Random.
    EXPECT_EQ(build_permutation(static_cast<PermutationPreset>(9), 2024, 64), r64);
}

// Eight rounds need 9 keys and three rounds 4; in the narrow mode each key fits 16 bits.
TEST(KeySchedule, MatchesTheReferenceModel) {
    // From an independent Python model of the rotate-and-mix schedule.
    EXPECT_EQ(key_schedule(0xe2c7046b9fa15d38, 0x5a1e9c07b3d84f26, 8, true),
              (std::vector<std::uint64_t>{0x73cd298716a301f9, 0xb404c8d4f555863a, 0xf55c5af25ca68e01,
                                          0x1ec7de4aed543a54, 0x8ac34031277bad76, 0x6488824adc8c6235,
                                          0x5f506af8489c7352, 0xc6b6dcc31bbe913d, 0xc530f3a3862a7ef8}));
    // An all-zero key still gives non-zero keys through the mix term.
    EXPECT_EQ(key_schedule(0, 0, 3, false), (std::vector<std::uint64_t>{0x5cc1, 0x56ce, 0x8fed, 0x8aca}));
}

TEST(Spn, KnownAnswersOfAnIndependentModel) {
    // XOR, S-box, permutation rounds under the default key, from a separate Python model.
    struct Case {
        bool wide;
        unsigned rounds;
        std::uint64_t plain, cipher;
    };
    const Case cases[] = {
        {true, 8, 0, 0xafe9f3ef2c0462a6},
        {true, 8, 0x0123456789abcdef, 0xf7561db608d0fb55},
        {false, 4, 0, 0x9c20},
        {false, 4, 0x1234, 0xc011},
    };
    for (const Case& c : cases) {
        const ToySpn spn = build(design({L::XorKey, L::Sbox, L::Permute}, c.wide, c.rounds));
        EXPECT_EQ(spn_encrypt_block(spn, c.plain), c.cipher) << "wide " << c.wide << " plain " << c.plain;
        EXPECT_EQ(spn_decrypt(spn, c.cipher), c.plain);
    }
}

TEST(Spn, XorOnlyDesignIsTheXorOfAllRoundKeys) {
    for (bool wide : {false, true}) {
        const ToySpn c = build(design({L::XorKey}, wide, 5));
        std::uint64_t all = 0;
        for (std::uint64_t k : c.round_keys) all ^= k;
        for (std::uint64_t x : {0ull, 1ull, 0xBEEFull, 0x0123456789abcdefull}) {
            // The order of XORs does not matter, so five rounds and the whitening fold into one
            // XOR with all 6 keys. The narrow design first drops the bits of x above the low 16.
            EXPECT_EQ(spn_encrypt_block(c, x), (x & c.mask()) ^ all) << "wide " << wide << " x " << x;
        }
    }
}

TEST(Spn, RotationByTheBlockWidthChangesNothing) {
    struct Case {
        bool wide;
        std::uint32_t amount;
        std::uint64_t in, out;
    };
    // The amount counts modulo the block width, so 17 acts as 1 on 16 bits: 0x8001 becomes 0x0003.
    // Amounts 0 and 64 matter in the wide mode, since shifting a 64-bit value by 64 is undefined
    // in C++.
    const Case cases[] = {
        {false, 16, 0x8001, 0x8001}, {false, 32, 0x1234, 0x1234}, {false, 1, 0x8001, 0x0003},
        {false, 17, 0x8001, 0x0003}, {true, 64, 0x8000000000000001, 0x8000000000000001},
        {true, 0, 0x8000000000000001, 0x8000000000000001}, {true, 4, 0xF000000000000001, 0x000000000000001F},
    };
    for (const Case& c : cases) {
        CipherSettings s = design({L::Rotate}, c.wide, 1);
        s.rotation = c.amount;
        const ToySpn spn = build(s);
        // spn_round leaves out the whitening, so the rotation shows alone.
        EXPECT_EQ(spn_round(spn, c.in, 0), c.out) << "wide " << c.wide << " amount " << c.amount;
        EXPECT_EQ(spn_decrypt(spn, spn_encrypt_block(spn, c.in)), c.in);
    }
}

TEST(Spn, LayersActOnTheBlockAsDescribed) {
    // One round of a single layer against the definition, for a 16-bit block.
    const std::uint64_t x = 0x1234;
    const ToySpn sb = build(design({L::Sbox}, false, 1));
    EXPECT_EQ(spn_round(sb, x, 0), 0x56B9u);  // S[1] S[2] S[3] S[4] = 5 6 B 9
    const ToySpn pm = build(design({L::Permute}, false, 1));
    EXPECT_EQ(spn_round(pm, 0x0002, 0), 0x0010u);  // bit 1 moves to P[1] = 4
    const ToySpn add = build(design({L::AddKey}, false, 1));
    // The sum wraps at 16 bits: adding 0xFFFF is the same as subtracting 1 from the key.
    EXPECT_EQ(spn_round(add, 0xFFFF, 0), (0xFFFF + add.round_keys[0]) & 0xFFFF);
}

TEST(Spn, DecryptInvertsEveryDesign) {
    const std::vector<std::vector<LayerKind>> orders = {
        {L::XorKey, L::Sbox, L::Permute},
        {L::AddKey, L::Rotate, L::XorKey},
        {L::Permute, L::AddKey, L::Sbox, L::Rotate, L::XorKey},
        {L::Sbox},
        {L::Rotate, L::Rotate, L::AddKey},
    };
    for (bool wide : {false, true}) {
        for (unsigned preset = 0; preset < 3; ++preset) {
            for (std::size_t o = 0; o < orders.size(); ++o) {
                // The % binds like *, so this is 1 + ((5 * o) % 16): 1, 6, 11, 16 and 5 rounds for
                // the five orders, within the allowed 1 to 16.
                CipherSettings s = design(orders[o], wide, 1 + 5 * o % 16);
                s.permutation = static_cast<PermutationPreset>(preset);
                s.permutation_seed = 77;
                const ToySpn c = build(s);
                SplitMix64 rng(o);
                for (int i = 0; i < 64; ++i) {
                    // Bits above the block width are lost in encryption, so x is cut first or the
                    // narrow round trip would not compare equal.
                    const std::uint64_t x = rng.next() & c.mask();
                    ASSERT_EQ(spn_decrypt(c, spn_encrypt_block(c, x)), x)
                        << "wide " << wide << " perm " << preset << " order " << o;
                }
            }
        }
    }
}

TEST(Spn, TraceEndsWhereEncryptionStopsBeforeTheWhitening) {
    const ToySpn c = build(design({L::XorKey, L::Sbox, L::Permute}, false, 4));
    const auto t = spn_round_trace(c, 0xABCDEF);
    ASSERT_EQ(t.size(), 5u);
    // Four rounds leave 5 states, starting with the input cut to 16 bits: 0xABCDEF becomes 0xCDEF.
    EXPECT_EQ(t[0], 0xCDEFu);
    EXPECT_EQ(t[1], spn_round(c, 0xCDEF, 0));
    EXPECT_EQ(t[4] ^ c.round_keys[4], spn_encrypt_block(c, 0xABCDEF));
}

TEST(Spn, ByteModeLengthsAndLittleEndianBlocks) {
    struct Case {
        bool wide;
        std::size_t in, out;
    };
    // Lengths round up to whole blocks, and a length that already fits gets no extra block: 4
    // stays 4 in the narrow mode, 9 becomes 16 in the wide one.
    const Case cases[] = {{false, 0, 0}, {false, 3, 4}, {false, 4, 4}, {true, 3, 8}, {true, 8, 8}, {true, 9, 16}};
    for (const Case& c : cases) {
        const ToySpn spn = build(design({L::XorKey, L::Sbox, L::Permute}, c.wide));
        EXPECT_EQ(spn_encrypt_bytes(spn, Bytes(c.in, 0x41)).size(), c.out) << "wide " << c.wide << " in " << c.in;
        EXPECT_EQ(spn_keystream(spn, c.in).size(), c.out) << "keystream, wide " << c.wide << " in " << c.in;
    }
    const ToySpn spn = build(design({L::XorKey, L::Sbox, L::Permute}, false));
    const Bytes ct = spn_encrypt_bytes(spn, Bytes{0x34, 0x12, 0x56});
    const std::uint64_t b0 = spn_encrypt_block(spn, 0x1234);
    const std::uint64_t b1 = spn_encrypt_block(spn, 0x0056);  // zero-padded last block
    EXPECT_EQ(ct, (Bytes{std::uint8_t(b0), std::uint8_t(b0 >> 8), std::uint8_t(b1), std::uint8_t(b1 >> 8)}));
    const Bytes ks = spn_keystream(spn, 65536);
    ASSERT_EQ(ks.size(), 65536u);
    // The last keystream block is the encryption of its own number, counted from 0: 65536 bytes
    // are 32768 two-byte blocks, so that number is 32767.
    const std::uint64_t last = spn_encrypt_block(spn, 32767);
    EXPECT_EQ(ks[65534], std::uint8_t(last));
    EXPECT_EQ(ks[65535], std::uint8_t(last >> 8));
}

}  // namespace
}  // namespace qm::cipher
