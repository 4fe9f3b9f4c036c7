/*
 * Tests the avalanche measurement, which flips input bits one at a time and counts the output bits
 * that change, and the binomial curve for fair coin tosses. A design of XOR layers alone gives
 * exact figures that can be worked out by hand; the PRESENT-like designs are held to statistical
 * bounds under a fixed seed.
 */
#include "cipher/avalanche.hpp"

#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

namespace qm::cipher {
namespace {

ToySpn build(std::vector<LayerKind> layers, bool wide, unsigned rounds) {
    CipherSettings s;
    s.layers = std::move(layers);
    s.wide = wide;
    s.rounds = rounds;
    s.key_lo = 0x0123456789abcdef;
    auto r = build_spn(s);
    EXPECT_TRUE(r.ok());
    return std::move(r).value();
}

TEST(Avalanche, XorOnlyDesignDoesNotDiffuse) {
    for (bool wide : {false, true}) {
        const ToySpn c = build({LayerKind::XorKey}, wide, 6);
        const unsigned n = wide ? 64 : 16;
        // XOR passes a flipped bit straight through, so 1 of n output bits changes after any
        // number of rounds. Every matrix entry is then 0 or 1, which is 0.5 away from the ideal
        // half, and all 10 * n flips land in bucket 1.
        const AvalancheStats st = per_round_avalanche(c, 10, 42);
        EXPECT_EQ(st.bits, n);
        EXPECT_EQ(st.samples, 10u);
        // One entry for the state before the first round, then one for each of the 6 rounds.
        ASSERT_EQ(st.per_round.size(), 7u);
        for (double v : st.per_round) EXPECT_DOUBLE_EQ(v, 1.0 / n) << "wide " << wide;
        EXPECT_DOUBLE_EQ(st.avalanche, 1.0 / n);
        EXPECT_DOUBLE_EQ(st.worst_bias, 0.5);
        ASSERT_EQ(st.histogram.size(), n + 1);
        EXPECT_EQ(st.histogram[1], 10u * n);
        EXPECT_EQ(std::accumulate(st.histogram.begin(), st.histogram.end(), std::uint64_t{0}), 10u * n);
        ASSERT_EQ(st.matrix.size(), n);
        for (unsigned i = 0; i < n; ++i) {
            ASSERT_EQ(st.matrix[i].size(), n);
            for (unsigned j = 0; j < n; ++j) EXPECT_EQ(st.matrix[i][j], i == j ? 1.0 : 0.0) << i << "," << j;
        }
    }
}

TEST(Avalanche, ZeroSamplesCountAsOneAndRunsRepeat) {
    const ToySpn c = build({LayerKind::XorKey, LayerKind::Sbox, LayerKind::Permute}, true, 3);
    const AvalancheStats zero = per_round_avalanche(c, 0, 42);
    const AvalancheStats one = per_round_avalanche(c, 1, 42);
    EXPECT_EQ(zero.samples, 1u);
    EXPECT_EQ(zero.matrix, one.matrix);
    EXPECT_EQ(zero.per_round, one.per_round);
    EXPECT_EQ(zero.histogram, one.histogram);
    const AvalancheStats again = per_round_avalanche(c, 1, 42);
    EXPECT_EQ(again.matrix, one.matrix);
    EXPECT_NE(per_round_avalanche(c, 1, 43).matrix, one.matrix);
}

TEST(Avalanche, StrongDesignReachesHalf) {
    // Eight PRESENT-like rounds diffuse fully; two do not.
    const ToySpn strong = build({LayerKind::XorKey, LayerKind::Sbox, LayerKind::Permute}, true, 8);
    const AvalancheStats st = per_round_avalanche(strong, 128, 42);
    EXPECT_NEAR(st.avalanche, 0.5, 0.02);
    EXPECT_DOUBLE_EQ(st.per_round[0], 1.0 / 64);
    EXPECT_LT(st.worst_bias, 0.2);
    const ToySpn weak = build({LayerKind::XorKey, LayerKind::Sbox, LayerKind::Permute}, true, 2);
    // Each S-box layer turns one changed bit into at most 4, so two rounds reach at most 4 * 4 =
    // 16 of 64 bits, or 0.25.
    EXPECT_LT(per_round_avalanche(weak, 128, 42).avalanche, 0.3);
}

TEST(BinomialHalfPmf, IdealCurve) {
    // Zero tosses have one outcome, zero heads, with probability 1.
    EXPECT_EQ(binomial_half_pmf(0), std::vector<double>{1.0});
    const auto one = binomial_half_pmf(1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_NEAR(one[0], 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(one[1], 0.5);
    for (unsigned n : {16u, 64u, 128u}) {
        const auto p = binomial_half_pmf(n);
        ASSERT_EQ(p.size(), n + 1);
        EXPECT_NEAR(std::accumulate(p.begin(), p.end(), 0.0), 1.0, 1e-8) << n;
        EXPECT_NEAR(p[0], p[n], 1e-12) << n;
    }
    // C(16, 8) / 2^16.
    EXPECT_NEAR(binomial_half_pmf(16)[8], 12870.0 / 65536.0, 1e-9);
}

}  // namespace
}  // namespace qm::cipher
