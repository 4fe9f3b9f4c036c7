// The learned distinguisher and the quick avalanche estimate.
#include <gtest/gtest.h>

#include <cmath>

#include "emu/ai_attack.hpp"
#include "helpers.hpp"

namespace qm::emu {
namespace {

using testing::must_prepare;
using testing::template_prepared;

// The fourth field is 2019 in every call, so equal arguments describe the same run, which the
// rerun comparison below relies on.
AiAttackOptions options(std::uint64_t train, std::uint64_t test, std::uint64_t epochs, std::uint32_t bit) {
    return AiAttackOptions{train, test, epochs, 2019, bit};
}

TEST(AiAttack, OptionChecksInOrder) {
    PreparedKey pk = template_prepared(TEMPLATE_XOR_ONLY);
    struct Case {
        AiAttackOptions o;
        const char* want;
    };
    // The second row breaks both rules and gets the bit message, so the bit is checked before the
    // pair counts. Training and test counts are each held to 100 on their own.
    const Case cases[] = {
        {options(1000, 1000, 1, 64), "input-difference bit 64 is outside the 64-bit block"},
        {options(99, 1000, 1, 64), "input-difference bit 64 is outside the 64-bit block"},
        {options(99, 100000, 1, 0), "need at least 100 training and 100 test pairs"},
        {options(100, 99, 1, 63), "need at least 100 training and 100 test pairs"},
    };
    for (const Case& c : cases) EXPECT_EQ(ai_attack(pk, c.o).error(), c.want) << c.want;
    // The smallest accepted counts together with the highest bit of a 64-bit block.
    EXPECT_TRUE(ai_attack(pk, options(100, 100, 1, 63)));
}

TEST(AiAttack, XorOnlyLosesToTheModel) {
    auto r = ai_attack(template_prepared(TEMPLATE_XOR_ONLY), options(1000, 1000, 10, 5));
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(r->ai_wins);
    EXPECT_GT(r->test_accuracy, 0.95);
    EXPECT_TRUE(r->delta == Block{1} << 5);
    EXPECT_EQ(r->curve.size(), 10u);
    EXPECT_EQ(r->curve.front().first, 1u);
    EXPECT_EQ(r->curve.back().first, 10u);
    // Each pair costs two encryptions: (1000 + 1000) · 2 = 4000.
    EXPECT_EQ(r->encryptions, 4000u);
    EXPECT_EQ(r->block_bits, 64u);
    EXPECT_EQ(r->weights.size(), 64u);
    ASSERT_EQ(r->top_bits.size(), 8u);
    // A Δ pair's difference is exactly Δ: bit 5 is +1 and every other bit −1.
    double others = 0;
    // Only the sum of the other 63 weights has to be negative; a single one may still end up
    // positive.
    for (std::size_t k = 0; k < 64; ++k) others += k == 5 ? 0.0 : r->weights[k];
    EXPECT_GT(r->weights[5], 0.0);
    for (double w : r->weights) EXPECT_TRUE(std::isfinite(w));
    EXPECT_TRUE(std::isfinite(r->bias));
    EXPECT_LT(others, 0.0);
    for (std::size_t i = 1; i < r->top_bits.size(); ++i) {
        // The ranking goes by magnitude, so a strongly negative weight can stand above a weaker
        // positive one.
        EXPECT_GE(std::abs(r->top_bits[i - 1].second), std::abs(r->top_bits[i].second));
    }
    EXPECT_TRUE(ai_verdict_text(*r).starts_with("AI WINS: tells your cipher from random ")) << ai_verdict_text(*r);
    EXPECT_TRUE(ai_verdict_text(*r).ends_with(") — a learnable statistical weakness"));
}

TEST(AiAttack, SpeckHoldsAndRerunsAreIdentical) {
    PreparedKey pk = template_prepared(TEMPLATE_SPECK);
    auto r = ai_attack(pk, options(2000, 1000, 10, 31));
    ASSERT_TRUE(r) << r.error();
    EXPECT_FALSE(r->ai_wins);
    EXPECT_LE(r->z_score, 5.0);
    EXPECT_TRUE(ai_verdict_text(*r).starts_with("AI fails: ")) << ai_verdict_text(*r);
    EXPECT_TRUE(ai_verdict_text(*r).ends_with(" — no pattern this model can learn (not a proof of security)"));
    auto again = ai_attack(pk, options(2000, 1000, 10, 31));
    // The doubles are compared exactly. That holds only if both runs draw the same pairs and add
    // in the same order, so an unseeded source or an unordered sum would fail here.
    EXPECT_EQ(again->weights, r->weights);
    EXPECT_EQ(again->curve, r->curve);
    EXPECT_EQ(again->test_accuracy, r->test_accuracy);
}

TEST(AiAttack, ConstantCipherIsACoinFlip) {
    // Every feature is zero, so every sample gets the same prediction: exactly half are right.
    auto r = ai_attack(must_prepare("encrypt: mov r0, 1\nmov r1, 2\nhalt"), options(100, 200, 0, 0));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->curve.size(), 1u);  // epochs 0 still trains once
    // Labels alternate with the sample index, true for even and false for odd, so 200 test pairs
    // hold 100 of each and one fixed answer scores 100 / 200.
    EXPECT_DOUBLE_EQ(r->test_accuracy, 0.5);
    EXPECT_DOUBLE_EQ(r->z_score, 0.0);
    EXPECT_FALSE(r->ai_wins);
    EXPECT_EQ(ai_verdict_text(*r),
              "AI fails: 50.0% ≈ coin flip (z = 0.0) — no pattern this model can learn (not a proof of security)");
    // Equal weights keep ascending bit order.
    ASSERT_EQ(r->top_bits.size(), 8u);
    for (std::uint64_t i = 0; i < 8; ++i) EXPECT_EQ(r->top_bits[i].first, i);
}

TEST(AiAttack, SamplePairsShareOneCounter) {
    PreparedKey pk = must_prepare("encrypt: halt");  // identity: the feature is x ⊕ x′
    Machine m = new_machine(pk);
    // The counter starts at 40 and a 64-bit block advances it by 2. An even index draws one block
    // and derives its partner with Δ, giving 42; an odd index draws two independent blocks, giving
    // 46.
    BlockDraws d(40);
    auto even = ai_sample_pair(pk, m, d, 0, Block{1} << 7);
    ASSERT_TRUE(even);
    EXPECT_TRUE(even->label);
    EXPECT_TRUE(even->feature == Block{1} << 7);
    EXPECT_EQ(d.counter(), 42u);
    auto odd = ai_sample_pair(pk, m, d, 1, Block{1} << 7);
    EXPECT_FALSE(odd->label);
    EXPECT_EQ(d.counter(), 46u);
    // Replays the odd pair by starting a second source at the counter where that pair began.
    BlockDraws check(42);
    Block a = check.block(64), b = check.block(64);
    EXPECT_TRUE(odd->feature == (a ^ b));
    auto err = ai_sample_pair(must_prepare("encrypt: ret"), m, d, 0, 1);
    EXPECT_EQ(err.error(), "line 1: 'ret' with an empty call stack");
}

TEST(AiAttack, QuickAvalanche) {
    // With the identity cipher, flipping one input bit changes exactly one output bit, so the mean
    // is 1 / 64 whatever the number of samples; the 32-bit block gives 1 / 32.
    EXPECT_DOUBLE_EQ(quick_avalanche(must_prepare("encrypt: halt"), 16).value(), 1.0 / 64);
    EXPECT_DOUBLE_EQ(quick_avalanche(must_prepare(".block 32\nencrypt: halt"), 2).value(), 1.0 / 32);
    double speck = quick_avalanche(template_prepared(TEMPLATE_SPECK), 16).value();
    EXPECT_NEAR(speck, 0.5, 0.02);
    // A program that fails while running yields its own message instead of an average, and the
    // attack job below passes the same text on.
    EXPECT_EQ(quick_avalanche(must_prepare("encrypt: jmp encrypt"), 1).error(),
              "line 1: step limit of 200000 reached — infinite loop?");
    EXPECT_EQ(ai_attack_job(must_prepare("encrypt: jmp encrypt"), options(100, 100, 1, 0)).error(),
              "line 1: step limit of 200000 reached — infinite loop?");
}

}  // namespace
}  // namespace qm::emu
