/*
 * Checks the random generators and the program fingerprint against published vectors and against
 * values rebuilt in the tests. The ChaCha block function is verified first on its own, then used
 * to predict the words that the stream generator must return. In the same way, a local SipHash is
 * verified against a published vector and then serves as the yardstick for the fingerprint. The
 * remaining tests cover ranges, repeatability by seed and differing draws.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/fingerprint.hpp"
#include "common/hex.hpp"
#include "common/random.hpp"

namespace {

// Writes each word low byte first by shifting, so the text matches the published byte order
// whatever the host's byte order is.
std::string block_hex(const std::uint32_t out[16]) {
    std::uint8_t bytes[64];
    for (int i = 0; i < 16; ++i)
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<std::uint8_t>(out[i] >> (8 * b));
    return qm::to_hex(std::span<const std::uint8_t>(bytes, 64));
}

TEST(ChaCha, BlockFunctionMatchesPublishedVectors) {
    // RFC 8439 section 2.3.2: key 00..1f, counter 1, nonce 000000090000004a00000000, 20 rounds.
    std::uint32_t in[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574, 0x03020100, 0x07060504,
                            0x0b0a0908, 0x0f0e0d0c, 0x13121110, 0x17161514, 0x1b1a1918, 0x1f1e1d1c,
                            0x00000001, 0x09000000, 0x4a000000, 0x00000000};
    std::uint32_t out[16];
    qm::chacha_block(in, out, 20);
    EXPECT_EQ(block_hex(out),
              "10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
              "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e");

    // All-zero key and nonce: RFC 7539 appendix A.1 (20 rounds) and the ChaCha12 reference block.
    std::uint32_t zero[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    qm::chacha_block(zero, out, 20);
    EXPECT_EQ(block_hex(out),
              "76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7"
              "da41597c5157488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586");
    // The same input array goes in again, so this vector also fails if the first call altered its
    // input.
    qm::chacha_block(zero, out, 12);
    EXPECT_EQ(block_hex(out),
              "9bf49a6a0755f953811fce125f2683d50429c3bb49e074147e0089a52eae155f"
              "0564f879d27ae3c02ce82834acfa8c793a629f2ca0de6919610be82f411326be");
}

TEST(ChaCha12, StreamIsBlocksInOrderWithCounterFromZero) {
    qm::ChaCha12 rng(std::array<std::uint8_t, 32>{});
    std::uint32_t zero[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    std::uint32_t first[16], second[16];
    qm::chacha_block(zero, first, 12);
    // Word 12 is the block counter, advanced by hand here to predict the second block.
    zero[12] = 1;
    qm::chacha_block(zero, second, 12);
    // Sixteen draws use up the first block exactly, so the 64-bit draw after the loop must start
    // at the first word of the second block.
    for (int i = 0; i < 16; ++i) ASSERT_EQ(rng.next_u32(), first[i]) << i;
    // A 64-bit draw takes the next two words, the first as the low half.
    EXPECT_EQ(rng.next_u64(), std::uint64_t{second[0]} | (std::uint64_t{second[1]} << 32));
}

TEST(ChaCha12, DrawKindsStayInRange) {
    auto rng = qm::ChaCha12::from_u64(7);
    // Bound 1 leaves 0 as the only legal result. 2^63 + 1 is just over half the 64-bit range, and
    // ~0 is the largest bound that fits.
    for (std::uint64_t bound : {1ull, 2ull, 3ull, 1000003ull, (1ull << 63) + 1, ~0ull}) {
        for (int i = 0; i < 200; ++i) ASSERT_LT(rng.below(bound), bound) << bound;
    }
    for (int i = 0; i < 1000; ++i) {
        const double u = rng.unit_f64();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    // Same seed, same stream; different seeds differ.
    auto a = qm::ChaCha12::from_u64(2026), b = qm::ChaCha12::from_u64(2026), c = qm::ChaCha12::from_u64(2027);
    const auto x = a.next_u64();
    EXPECT_EQ(x, b.next_u64());
    EXPECT_NE(x, c.next_u64());
}

TEST(SplitMix64, DrawSequenceStartsAtSeedPlusTwoGamma) {
    // Reference SplitMix64 outputs for seed 0 are e220a8397b1dcdaf, 6e789e6aa1b965f4, 06c45d188009454f;
    // the draw sequence of seed s starts at the reference's second output for seed s.
    EXPECT_EQ(qm::mix64(qm::SPLITMIX_GAMMA), 0xe220a8397b1dcdafull);
    qm::SplitMix64 seq(0);
    EXPECT_EQ(seq.next(), 0x6e789e6aa1b965f4ull);
    EXPECT_EQ(seq.next(), 0x06c45d188009454full);
}

TEST(OsRandom, FillsAndThreadGeneratorsDiffer) {
    std::array<std::uint8_t, 64> a{}, b{};
    qm::os_random_fill(a);
    qm::os_random_fill(b);
    // Two independent 64-byte fills would match with a chance of 2^-512, so equality means the
    // fill did not work.
    EXPECT_NE(a, b);
    // Both calls run on the test's own thread. Their evaluation order is unspecified, which does
    // not matter to an inequality.
    EXPECT_NE(qm::thread_rng().next_u64(), qm::thread_rng().next_u64());
}

// Reference SipHash-c-d (Aumasson & Bernstein) to check the library call's round parameters.
std::uint64_t siphash_ref(int c_rounds, int d_rounds, const std::uint8_t key[16], const std::string& m) {
    // The shift count must stay between 1 and 63, since shifting a 64-bit value by 64 is
    // undefined; the calls below use 13 to 32.
    auto rotl = [](std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
    // Reads eight bytes as a little-endian word: it starts at p[7], so p[0] ends up lowest. The
    // caller must have eight readable bytes.
    auto load = [](const std::uint8_t* p) {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
        return v;
    };
    const std::uint64_t k0 = load(key), k1 = load(key + 8);
    std::uint64_t v0 = 0x736f6d6570736575ull ^ k0, v1 = 0x646f72616e646f6dull ^ k1;
    std::uint64_t v2 = 0x6c7967656e657261ull ^ k0, v3 = 0x7465646279746573ull ^ k1;
    auto round = [&] {
        v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
        v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
        v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
        v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
    };
    const auto* p = reinterpret_cast<const std::uint8_t*>(m.data());
    const std::size_t n = m.size();
    std::size_t i = 0;
    // Takes whole words only and leaves i at the first unread byte, where the tail step carries
    // on.
    for (; i + 8 <= n; i += 8) {
        const std::uint64_t w = load(p + i);
        // Each word enters v3 before the compression rounds and v0 after them; moving either step
        // changes the hash.
        v3 ^= w;
        for (int r = 0; r < c_rounds; ++r) round();
        v0 ^= w;
    }
    // The top byte holds the length modulo 256, and the at most seven leftover bytes fill the
    // lower 56 bits, so the two cannot overlap. For 15 bytes, one word goes through the loop and
    // bytes 8 to 14 land here under the value 15. This word is mixed in even when no bytes are
    // left.
    std::uint64_t last = static_cast<std::uint64_t>(n & 0xff) << 56;
    for (std::size_t j = 0; i + j < n; ++j) last |= static_cast<std::uint64_t>(p[i + j]) << (8 * j);
    v3 ^= last;
    for (int r = 0; r < c_rounds; ++r) round();
    v0 ^= last;
    v2 ^= 0xff;
    for (int r = 0; r < d_rounds; ++r) round();
    return v0 ^ v1 ^ v2 ^ v3;
}

TEST(SipHashReference, MatchesPublishedSipHash24Vector) {
    // SipHash paper appendix A: key 00..0f, message 00..0e -> a129ca6149be45e5.
    std::uint8_t key[16];
    // Fifteen bytes exercise both the whole-word loop and the tail of the reference.
    for (int i = 0; i < 16; ++i) key[i] = static_cast<std::uint8_t>(i);
    std::string msg;
    for (int i = 0; i < 15; ++i) msg.push_back(static_cast<char>(i));
    EXPECT_EQ(siphash_ref(2, 4, key, msg), 0xa129ca6149be45e5ull);
}

TEST(ProgramFingerprint, IsSipHash13OverSourceAndTrimmedKey) {
    const std::uint8_t zero_key[16] = {};
    const std::string source = "; toy\nmov r1, r2\nhalt\n";
    // A 0xFF byte closes each string. It cannot occur in valid UTF-8, so no source or key text can
    // imitate the boundary.
    const std::string expected_input = source + "\xFF" + "00112233" + "\xFF";
    EXPECT_EQ(qm::program_fingerprint(source, "00112233"), siphash_ref(1, 3, zero_key, expected_input));
    // Blanks around the key, including U+3000, do not count, whereas a blank added to the source
    // below does change the result.
    EXPECT_EQ(qm::program_fingerprint(source, " \u3000""00112233\n"), qm::program_fingerprint(source, "00112233"));
    EXPECT_NE(qm::program_fingerprint(source, "00112234"), qm::program_fingerprint(source, "00112233"));
    EXPECT_NE(qm::program_fingerprint(source + " ", "00112233"), qm::program_fingerprint(source, "00112233"));
    // The separator keeps "ab"+"c" apart from "a"+"bc".
    EXPECT_NE(qm::program_fingerprint("ab", "c"), qm::program_fingerprint("a", "bc"));
}

}  // namespace
