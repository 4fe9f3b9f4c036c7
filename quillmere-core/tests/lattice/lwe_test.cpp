/*
 * Checks the LWE scheme from its random stream up to the attack on it. Many expectations depend on
 * the exact order of random draws: a second generator with the same seed replays a call by hand,
 * and equal next words prove that both consumed the same amount. On top of that stream come key
 * generation, bit encryption, message round trips and the predicted error rate. The last tests
 * solve the key equations by elimination modulo q, which recovers the secret only when no noise
 * was added.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/numerics.hpp"
#include "common/panic.hpp"
#include "common/random.hpp"
#include "lattice/attack.hpp"
#include "lattice/lwe.hpp"
#include "lattice/state.hpp"

namespace {

using namespace qm::lattice;

TEST(LweGenerator, Pcg32SeedingGivesTheKeyWords) {
    // PCG32 outputs for seed 0 worked out by hand from the recurrence (state·6364136223846793005
    // + 11634580027462260723, xorshift 18/27, rotate by state >> 59).
    const std::uint32_t key_words[8] = {0xf973f2ec, 0x45cdb581, 0x7346f087, 0xad6cad06,
                                        0xe3a3d0d0, 0x67e71733, 0x72ea9bf2, 0xfe7d8ad7};
    std::uint32_t in[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    // ChaCha input layout: four constant words, eight key words, then the block counter in word
    // 12. The counter and the words after it start at zero.
    for (int i = 0; i < 8; ++i) in[4 + i] = key_words[i];
    std::uint32_t block[16];
    qm::chacha_block(in, block, 12);
    auto rng = Rng::from_u64(0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(rng.next_u32(), block[i]) << i;

    // Blocks made several at a time still come out block after block, counter 1, 2, …,
    // across refills, and a 64-bit draw may straddle two refills.
    std::vector<std::uint32_t> plain;
    for (std::uint32_t counter = 0; counter < 40; ++counter) {
        in[12] = counter;
        qm::chacha_block(in, block, 12);
        plain.insert(plain.end(), block, block + 16);
    }
    auto words = Rng::from_u64(0);
    for (std::size_t i = 0; i < 16 * 20; ++i) ASSERT_EQ(words.next_u32(), plain[i]) << "word " << i;
    auto pairs = Rng::from_u64(0);
    // Taking one word first puts each 64-bit draw at an odd offset, so words 15 and 16 form one
    // value across a block boundary. The earlier word is the low half.
    pairs.next_u32();
    for (std::size_t i = 1; i + 1 < plain.size(); i += 2)
        ASSERT_EQ(pairs.next_u64(), std::uint64_t{plain[i]} | (std::uint64_t{plain[i + 1]} << 32)) << "word " << i;
}

TEST(LweGenerator, UniformDrawTakesASecondDrawOnlyNearOverflow) {
    struct Case { std::vector<std::uint64_t> draws; std::uint64_t q; std::uint64_t result; std::size_t used; };
    // The high half of draw · q is the result, and a second draw is needed only if the low half
    // exceeds 2^64 − q. The fourth case sits on that limit: (2^64 − 1) · 3329 has high half 3328
    // and low half exactly 2^64 − 3329, so one draw is enough.
    const Case cases[] = {
        {{0x5555555555555555ull, 1ull << 63}, 3, 1, 2},  // low half 2^64−1 > 2^64−3, carry from the second draw
        {{0x5555555555555555ull, 0}, 3, 0, 2},           // second draw without carry
        {{0x5555555555555556ull, 7}, 3, 1, 1},           // low half 2: one draw
        {{~0ull}, 3329, 3328, 1},
        {{0}, 3329, 0, 1},
    };
    for (const Case& c : cases) {
        std::size_t i = 0;
        // at() throws when more draws are requested than the case lists, so a needless second draw
        // can't pass unnoticed.
        const auto r = qm::widening_below(c.q, [&] { return c.draws.at(i++); });
        EXPECT_EQ(r, c.result) << c.draws[0];
        EXPECT_EQ(i, c.used) << c.draws[0];
    }
}

TEST(Lwe, RemaindersAndDotProducts) {
    EXPECT_EQ(rem_euclid_q(-1, 3329), 3328);
    EXPECT_EQ(rem_euclid_q(3329, 3329), 0);
    // The remainder is non-negative even for a negative modulus: −7 = 3·(−3) + 2.
    EXPECT_EQ(rem_euclid_q(-7, -3), 2);
    EXPECT_EQ(rem_euclid_q(INT64_MIN, 97), rem_euclid_q(INT64_MIN % 97, 97));
    EXPECT_THROW(rem_euclid_q(5, 0), qm::Panic);
    // An empty product is 0 even with modulus 0, which rem_euclid_q refuses. Vectors of unequal
    // length are paired up to the shorter one, so the 3 below is ignored.
    EXPECT_EQ(dot_mod_q({}, {}, 0), 0);
    EXPECT_EQ(dot_mod_q({1, 2, 3}, {4, 5}, 7), (4 + 10) % 7);
}

TEST(Lwe, KeygenDrawOrderAndNoiselessKeys) {
    const LweParams p{8, 24, 3329, 2.0};
    auto rng = Rng::from_u64(99);
    const LweKey key = lwe_keygen(rng, p);
    for (std::size_t i = 0; i < p.m; ++i)
        EXPECT_EQ(key.b[i], rem_euclid_q(dot_mod_q(key.a[i], key.s, p.q) + key.e[i], p.q)) << i;

    // A then s then e, each drawn in order: replay the stream by hand.
    auto replay = Rng::from_u64(99);
    EXPECT_EQ(key.a[0][0], static_cast<std::int64_t>(draw_uniform(replay, p.q)));
    // A takes 24 · 8 = 192 draws, row by row, and the first was consumed just above. Changing this
    // order would give every seed a different key.
    for (int i = 1; i < 8 * 24; ++i) draw_uniform(replay, p.q);
    EXPECT_EQ(key.s[0], static_cast<std::int64_t>(draw_uniform(replay, p.q)));
    for (int i = 1; i < 8; ++i) draw_uniform(replay, p.q);
    const double u1 = draw_unit(replay), u2 = draw_unit(replay);
    // The cosine half of the Box–Muller transform, scaled by σ = 2 and rounded. The tiny addend,
    // the smallest normal double, keeps the logarithm finite when u1 is 0.
    const double z = std::cos(6.283185307179586 * u2) * std::sqrt(-2.0 * std::log(u1 + 2.2250738585072014e-308));
    EXPECT_EQ(key.e[0], qm::round_to_i64(z * 2.0));

    // σ = 0 spends no words on e.
    auto a = Rng::from_u64(5), b = Rng::from_u64(5);
    const LweKey clean = lwe_keygen(a, {4, 6, 97, 0.0});
    // Six rows of four entries plus four secret entries make 28 draws; a single word spent on e
    // would make the next outputs differ.
    for (int i = 0; i < 6 * 4 + 4; ++i) draw_uniform(b, 97);
    EXPECT_EQ(a.next_u64(), b.next_u64());
    for (auto e : clean.e) EXPECT_EQ(e, 0);
}

TEST(Lwe, EncryptionAndThreshold) {
    auto rng = Rng::from_u64(7);
    const LweKey key = lwe_keygen(rng, {8, 24, 3329, 2.0});
    const LweCiphertext ct = lwe_encrypt_bit(rng, key, 1);
    // A 1 is encoded by adding ⌊3329/2⌋ = 1664, the point farthest from 0 modulo q, so decryption
    // only asks whether the centred value is nearer to 0 or to q/2.
    EXPECT_EQ(ct.v, rem_euclid_q(dot_mod_q(ct.r, key.b, 3329) + 1664, 3329));
    EXPECT_EQ(lwe_decrypt_value(key, ct).bit, 1);

    // |centered| 832 decrypts to 0, 833 to 1 at q = 3329 (q/4 = 832.25); an empty s leaves v.
    LweKey bare;
    bare.params = {0, 0, 3329, 0};
    // Values above q/2 = 1664.5 are centred by subtracting q: 2497 becomes −832 and decrypts to 0,
    // while 1665 becomes −1664 and decrypts to 1.
    const std::pair<std::int64_t, std::uint8_t> cases[] = {{832, 0}, {833, 1}, {3329 - 832, 0}, {3329 - 833, 1}, {1664, 1}, {1665, 1}};
    for (auto [v, bit] : cases) {
        LweCiphertext c;
        c.v = v;
        const auto d = lwe_decrypt_value(bare, c);
        EXPECT_EQ(d.bit, bit) << v;
        EXPECT_DOUBLE_EQ(d.threshold, 832.25);
    }
    LweCiphertext c;
    c.v = 1665;
    EXPECT_EQ(lwe_decrypt_value(bare, c).centered, -1664);
}

TEST(Lwe, NoiseIsThePlainSumOfChosenErrors) {
    constexpr std::int64_t MAX = INT64_MAX, MIN = INT64_MIN;
    struct Case {
        const char* name;
        std::vector<std::int64_t> e, r;
        std::int64_t noise;
    };
    // The noise is the sum of e[i] over the rows with r[i] = 1, not reduced modulo q. In the
    // wrapped cases 2·(2^63 − 1) = 2^64 − 2 reads as −2, and −2^63 − 1 comes round to the largest
    // value.
    const Case cases[] = {
        {"chosen rows only", {2, -1, 5}, {1, 0, 1}, 7},
        {"common length", {2, -1}, {1, 1, 1}, 1},
        // Errors saturated by an extreme sigma: the 64-bit sum wraps.
        {"saturated errors", {MAX, MAX}, {1, 1}, -2},
        {"saturated negative", {MIN, -1}, {1, 1}, MAX},
    };
    for (const Case& c : cases) {
        LweKey key;
        key.params = {0, c.e.size(), 97, 1};
        key.e = c.e;
        LweCiphertext ct;
        ct.r = c.r;
        EXPECT_EQ(lwe_decrypt_value(key, ct).noise, c.noise) << c.name;
    }
    // A huge sigma saturates the errors; encrypting and decrypting with them stays defined.
    auto rng = Rng::from_u64(3);
    const LweKey wild = lwe_keygen(rng, {4, 16, 97, 1e300});
    for (int i = 0; i < 8; ++i) (void)lwe_decrypt_value(wild, lwe_encrypt_bit(rng, wild, 1));
}

// The bits of a message go least significant first: replay the round trip by hand.
TEST(Lwe, MessageBitsLeastSignificantFirst) {
    // With σ = 30 and about 32 of 64 rows chosen, the summed noise spreads by roughly √32 · 30 ≈
    // 170, far beyond q/4 = 24.25, so wrong bits are frequent.
    const LweParams noisy{8, 64, 97, 30.0};
    int checked = 0;
    for (std::uint64_t seed = 0; seed < 200 && checked < 3; ++seed) {
        auto kr = Rng::from_u64(seed);
        const LweKey key = lwe_keygen(kr, noisy);
        // Two generators with one seed: the message call and the bit-by-bit replay draw the same
        // random rows, so even the wrong bits must agree.
        auto r1 = Rng::from_u64(seed + 1000), r2 = Rng::from_u64(seed + 1000);
        const auto trip = encrypt_decrypt_message(r1, key, "A");
        std::uint8_t rebuilt = 0;
        std::uint64_t wrong = 0;
        const std::uint8_t sent_bits[8] = {1, 0, 0, 0, 0, 0, 1, 0};  // 0x41, LSB first
        for (int i = 0; i < 8; ++i) {
            const auto got = lwe_decrypt_value(key, lwe_encrypt_bit(r2, key, sent_bits[i])).bit;
            rebuilt = static_cast<std::uint8_t>(rebuilt | (got << i));
            wrong += got != sent_bits[i];
        }
        EXPECT_EQ(trip.wrong_bits, wrong);
        if (rebuilt < 0x80) {
            EXPECT_EQ(trip.text, std::string(1, static_cast<char>(rebuilt)));
        } else {
            EXPECT_EQ(trip.text, "\xEF\xBF\xBD");  // one invalid byte, one U+FFFD
        }
        if (wrong > 0) ++checked;
    }
    EXPECT_EQ(checked, 3);

    auto rng = Rng::from_u64(1), untouched = Rng::from_u64(1);
    const LweKey key = lwe_keygen(rng, {8, 24, 3329, 2.0});
    // A copy of the generator state; an empty message must leave the stream where it was.
    auto before = rng;
    const auto empty = encrypt_decrypt_message(rng, key, "");
    EXPECT_EQ(empty.text, "");
    EXPECT_EQ(empty.wrong_bits, 0u);
    EXPECT_EQ(rng.next_u64(), before.next_u64());
    (void)untouched;
}

TEST(Lwe, PredictedErrorRateAndSigmaRange) {
    EXPECT_EQ(predicted_error_rate({8, 0, 3329, 2.0}), 0.0);
    EXPECT_EQ(predicted_error_rate({8, 24, 3329, 0.0}), 0.0);
    EXPECT_LE(predicted_error_rate({8, 64, 97, 1e9}), 1.0);
    EXPECT_LT(predicted_error_rate({8, 24, 3329, 2.0}), 1e-12);
    // The Chebyshev fit, not the exact erfc: they differ in the seventh significant digit.
    const LweParams p{8, 24, 3329, 300.0};
    // z is q/4 divided by √2 times the noise spread √(m/2)·σ, about 0.566 here. The comparison
    // below is exact, so the order of the floating-point operations matters.
    const double z = (3329 * 0.25) / (std::sqrt(12.0) * 300.0 * 1.4142135623730951);
    EXPECT_EQ(predicted_error_rate(p), qm::nr_erfcc(z));
    EXPECT_NE(predicted_error_rate(p), std::erfc(z));
    EXPECT_NEAR(predicted_error_rate(p), std::erfc(z), 1e-6);
    // The expected values agree with (q/2) / √(m/2), rounded: 48.5 / √32 = 8.57 gives 9. No rows
    // count as one, 48.5 / √0.5 = 68.6 giving 69, and the small q = 7 is held up at 4.
    EXPECT_EQ(sigma_range_max(3329, 24), 480);
    EXPECT_EQ(sigma_range_max(97, 64), 9);
    EXPECT_EQ(sigma_range_max(97, 0), 69);
    EXPECT_EQ(sigma_range_max(7, 64), 4);
}

TEST(LweAttack, ModularInverseAndElimination) {
    EXPECT_EQ(mod_inverse_q(3, 7), 5);
    EXPECT_EQ(mod_inverse_q(0, 7), std::nullopt);
    // 6 and 9 share the factor 3, so no multiple of 6 is 1 modulo 9; a nonzero number need not
    // have an inverse when q isn't prime.
    EXPECT_EQ(mod_inverse_q(6, 9), std::nullopt);
    EXPECT_EQ(mod_inverse_q(-1, 3329), 3328);

    // x + y = 5, x − y = 1 (mod 7): x = 3, y = 2.
    EXPECT_EQ(solve_mod_q({{1, 1}, {1, -1}}, {5, 1}, 7), (std::vector<std::int64_t>{3, 2}));
    // Surplus equations are checked, not ignored: 2x = 6 agrees with x = 3, while 2x = 5 in the
    // next case makes the whole system fail.
    EXPECT_EQ(solve_mod_q({{1, 1}, {1, -1}, {2, 0}}, {5, 1, 6}, 7), (std::vector<std::int64_t>{3, 2}));
    EXPECT_EQ(solve_mod_q({{1, 1}, {1, -1}, {2, 0}}, {5, 1, 5}, 7), std::nullopt);  // inconsistent extra row
    EXPECT_EQ(solve_mod_q({{1, 0}, {2, 0}}, {1, 2}, 7), std::nullopt);             // zero column
    EXPECT_EQ(solve_mod_q({{1, 1}}, {1}, 7), std::nullopt);                        // fewer equations than unknowns
    EXPECT_EQ(solve_mod_q({}, {}, 7), std::nullopt);
    EXPECT_EQ(solve_mod_q({{1}, {1}}, {1}, 7), std::nullopt);
}

TEST(LweAttack, RecoversTheNoiselessSecretOnly) {
    const LatticeState s = lattice_initial_state();
    EXPECT_TRUE(s.attack_noiseless.matches_secret);
    EXPECT_EQ(s.attack_noiseless.satisfied, 24u);
    ASSERT_TRUE(s.attack.candidate);
    EXPECT_FALSE(s.attack.matches_secret);
    // Noise doesn't prevent a candidate. It solves the first 8 equations exactly, so those always
    // count as satisfied, and the other 16 hold only by chance.
    EXPECT_GE(s.attack.satisfied, 8u);
    EXPECT_LE(s.attack.satisfied, 10u);
    const auto lines = attack_panel_lines(8, 24, s.attack_noiseless, s.noiseless_key.s);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].text, "s' satisfies 24/24 equations");
    EXPECT_EQ(lines[3].text, "✖ SECRET RECOVERED — without noise LWE is just linear algebra");
    EXPECT_EQ(lines[1].text.rfind("real secret          s  = [", 0), 0u);
}

TEST(LweAttack, NoVerdictWithoutACandidate) {
    // Seed 21 with n = m = 4 and q = 97 makes the first 4×4 block singular mod 97.
    LatticeState s = lattice_initial_state();
    s.params = {4, 4, 97, 2.0};
    s.seed = 21;
    // Changing the parameters or the seed doesn't update the keys and attack results by itself;
    // the refresh must come before they are read.
    lwe_refresh(s);
    EXPECT_FALSE(s.attack_noiseless.candidate);
    EXPECT_FALSE(s.attack.candidate);
    // Whether the block can be inverted depends on A and not on the errors, so the noisy and the
    // noiseless attack both end without a candidate and the panel shrinks to one line.
    for (const auto* r : {&s.attack, &s.attack_noiseless}) {
        const auto lines = attack_panel_lines(4, 4, *r, s.key.s);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "first n×n block not invertible mod q — try another seed");
    }
}

}  // namespace
