// The affine attack on ciphers that are, aren't, or are almost affine.
#include <gtest/gtest.h>

#include "common/random.hpp"
#include "emu/break_it.hpp"
#include "emu/draws.hpp"
#include "helpers.hpp"

namespace qm::emu {
namespace {

using testing::must_prepare;
using testing::template_prepared;

// Flattens the step log to its labels in run order, so one comparison pins both which steps ran
// and their sequence.
std::vector<std::string> labels(const BreakItResult& r) {
    std::vector<std::string> out;
    for (const auto& s : r.steps) out.push_back(s.label);
    return out;
}

TEST(BreakIt, XorOnlyGivesTheKey) {
    PreparedKey pk = template_prepared(TEMPLATE_XOR_ONLY);
    auto r = break_it(pk, 2026);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(labels(*r), (std::vector<std::string>{"query E(0)", "query E(e_0)", "query E(e_1)", "query E(e_2)",
                                                    "query E(e_3) … E(e_62)", "query E(e_63)",
                                                    "Gaussian elimination over GF(2)", "verify on 100 random blocks",
                                                    "A = identity", "BROKEN"}));
    // The zero block cancels A·x in E(x) = A·x ⊕ c, leaving c alone. Every column needs this
    // value, so it has to be the first query.
    EXPECT_EQ(r->steps[0].detail, "c = E(0) = 7c39e05a81fd264b  (the constant part of the affine map)");
    EXPECT_EQ(r->steps[1].detail, "column 0 of A = E(e_0) ⊕ c = 0000000000000001");
    // Of 64 unit blocks, e_0 to e_2 and e_63 get steps of their own; the remaining 64 - 3 - 1 = 60
    // share one step. This keeps the step indexes used here the same for any of the tested block
    // sizes.
    EXPECT_EQ(r->steps[4].detail, "60 more chosen plaintexts, one per input bit");
    EXPECT_EQ(r->steps[5].detail, "column 63 of A = E(e_63) ⊕ c = 8000000000000000");
    EXPECT_EQ(r->steps[6], (BreakItStep{"Gaussian elimination over GF(2)",
                                        "rank(A) = 64 = n → A is invertible, A⁻¹ computed", STEP_SUCCESS}));
    EXPECT_EQ(r->steps[7].detail, "100/100 match E(x) = A·x ⊕ c → the cipher IS affine");
    EXPECT_EQ(r->steps[8].detail, "E(x) = x ⊕ c, so the recovered key material is c = 7c39e05a81fd264b");
    EXPECT_EQ(r->steps[9].detail, "any ciphertext y now decrypts without the key: x = A⁻¹·(y ⊕ c)");
    ASSERT_TRUE(r->key_material);
    EXPECT_TRUE(*r->key_material == 0x7c39e05a81fd264bull);  // the key masked to the block
    // One query for c plus one per input bit: 1 + 64. The 100 verification blocks are counted
    // apart, in checks.
    EXPECT_EQ(r->queries, 65u);
    EXPECT_EQ(r->checks, 100u);
    EXPECT_EQ(r->rank, 64u);
    EXPECT_EQ(r->matches, 100u);
    EXPECT_TRUE(r->verified);
}

TEST(BreakIt, LinearSpnDecryptsWithoutTheKey) {
    PreparedKey pk = template_prepared(TEMPLATE_LINEAR_SPN);
    auto r = break_it(pk, 2026);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(r->verified);
    // Key material is expected where A is the identity, because then c is all the cipher adds.
    // Here A mixes bits, so the attack yields a working decryption but no key.
    EXPECT_FALSE(r->key_material);
    EXPECT_EQ(labels(*r).back(), "BROKEN");
    BlockDraws d(7);
    for (int i = 0; i < 20; ++i) {
        // Draws blocks separately from the attack's own verification, so the recovered inverse is
        // tested on its own and not through the step log.
        Block x = d.block(64);
        Block y = encrypt_block(pk, x).value();
        EXPECT_TRUE(affine_decrypt(*r, y) == x) << i;
    }
}

TEST(BreakIt, ConstantOutputBitIsSingular) {
    // The mask clears bit 0 of r1, so one output bit is 0 for every input and its row in A is all
    // zero, which gives rank 63. The XOR constant goes into c and leaves the rank alone. The map
    // is still affine, so verification passes although no inverse exists.
    PreparedKey pk = must_prepare("encrypt:\nxor r0, 0x1234\nand r1, 0xFFFFFFFE\nhalt\n");
    auto r = break_it(pk, 2026);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(r->verified);
    EXPECT_FALSE(r->inverse);
    EXPECT_EQ(r->rank, 63u);
    EXPECT_EQ(r->steps[6].detail, "rank(A) = 63 < 64 → A is singular, no inverse");
    EXPECT_EQ(r->steps[6].kind, STEP_FAILURE);
    EXPECT_EQ(labels(*r).back(), "verify on 100 random blocks");  // no "BROKEN", and A isn't the identity
    EXPECT_FALSE(r->key_material);
    // Without an inverse there is nothing to apply, so the result is empty for any ciphertext.
    EXPECT_FALSE(affine_decrypt(*r, 5));
}

TEST(BreakIt, SpeckIsNotAffine) {
    auto r = break_it(template_prepared(TEMPLATE_SPECK), 2026);
    ASSERT_TRUE(r) << r.error();
    // Carries in Speck's modular additions are not linear over GF(2), so the map built from unit
    // blocks mispredicts other blocks. The log must then stop at the failed verification, with no
    // identity or BROKEN step after it.
    EXPECT_FALSE(r->verified);
    EXPECT_LT(r->matches, 100u);
    EXPECT_EQ(r->steps.back().label, "verify on 100 random blocks");
    EXPECT_EQ(r->steps.back().kind, STEP_FAILURE);
    EXPECT_TRUE(r->steps.back().detail.starts_with("only " + std::to_string(r->matches) +
                                                   "/100 match → the cipher is NOT affine; this simple attack fails."))
        << r->steps.back().detail;
}

TEST(BreakIt, BlockSizesLogTheirQueries) {
    struct Case {
        std::string block;
        std::vector<std::string> queries;
    };
    const Case cases[] = {
        {".block 32", {"query E(e_0)", "query E(e_1)", "query E(e_2)", "query E(e_3) … E(e_30)", "query E(e_31)"}},
        {".block 128", {"query E(e_0)", "query E(e_1)", "query E(e_2)", "query E(e_3) … E(e_126)", "query E(e_127)"}},
    };
    for (const Case& c : cases) {
        // Inverting a word is an XOR with all ones, so this cipher is affine at either size and
        // the attack must verify.
        auto r = break_it(must_prepare(c.block + "\nencrypt: not r0\nhalt"), 1);
        ASSERT_TRUE(r) << r.error();
        ASSERT_GE(r->steps.size(), 7u);
        std::vector<std::string> got;
        // Steps 1 to 5 cover the unit blocks whatever the size; step 0 is E(0) and step 6 the
        // elimination. The size check above must come first, as it keeps these indexes in range.
        for (std::size_t i = 1; i < 6; ++i) got.push_back(r->steps[i].label);
        EXPECT_EQ(got, c.queries) << c.block;
        EXPECT_EQ(r->steps[6].label, "Gaussian elimination over GF(2)") << c.block;
        EXPECT_EQ(r->queries, r->block_bits + 1);
        EXPECT_TRUE(r->verified);
    }
    auto r32 = break_it(must_prepare(".block 32\nencrypt: not r0\nhalt"), 1);
    // 32 unit blocks less the four logged singly leaves 28.
    EXPECT_EQ(r32->steps[4].detail, "28 more chosen plaintexts, one per input bit");
}

TEST(BreakIt, RunErrorsEndTheAttack) {
    auto r = break_it(must_prepare("encrypt: jz r1, bad\nhalt\nbad: jmp bad\n"), 1);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "line 3: step limit of 200000 reached — infinite loop?");
}

TEST(BreakIt, EliminationMatchesAKnownInverse) {
    // Random invertible matrices built as products of row operations on the identity.
    SplitMix64 rng(3);
    for (std::uint32_t n : {32u, 64u, 128u}) {
        BitMatrix a(n);
        for (std::uint32_t j = 0; j < n; ++j) a[j] = Block{1} << j;
        for (int k = 0; k < 2000; ++k) {
            std::uint32_t s = static_cast<std::uint32_t>(rng.next() % n), t = static_cast<std::uint32_t>(rng.next() % n);
            // XORing one entry into a different one can be undone, so the matrix stays invertible
            // through all 2000 steps. With s equal to t the entry would cancel to zero and the
            // rank would drop.
            if (s != t) a[s] ^= a[t];
        }
        auto [rank, inv] = gf2_eliminate(a, n);
        ASSERT_EQ(rank, n);
        ASSERT_TRUE(inv);
        for (int k = 0; k < 50; ++k) {
            // Two 64-bit draws fill a block, and the mask trims it to n bits. An n×n matrix can't
            // restore bits above n, so without the mask the comparison would fail for the smaller
            // sizes.
            Block x = ((Block{rng.next()} << 64) | rng.next()) & block_mask(n);
            EXPECT_TRUE(gf2_apply(*inv, gf2_apply(a, x)) == x) << n;
        }
        // The other n - 1 entries came from a full-rank matrix and are still independent, so the
        // rank falls by exactly one.
        a[n - 1] = a[0] ^ a[1];  // dependent row
        auto [low, none] = gf2_eliminate(a, n);
        EXPECT_EQ(low, n - 1);
        EXPECT_FALSE(none);
    }
}

}  // namespace
}  // namespace qm::emu
