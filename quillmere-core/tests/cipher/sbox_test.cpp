/*
 * Tests the S-box analysis against tables whose figures are known: the PRESENT table, which is
 * strongly nonlinear, and two affine ones at the far end of the scale. The last tests mark the
 * edge of accepted input: repeated entries are analysed, an entry above F throws qm::Panic.
 */
#include "cipher/sbox.hpp"

#include <gtest/gtest.h>

#include "common/panic.hpp"

namespace qm::cipher {
namespace {

TEST(SboxAnalysis, FiguresOfThePresets) {
    struct Case {
        const char* name;
        Sbox s;
        unsigned du, bias, nl, fixed;
    };
    // PRESENT reaches the optimum for 4 bits (Bogdanov et al., CHES 2007); the other two are affine.
    const Case cases[] = {
        {"PRESENT", PRESENT_SBOX, 4, 4, 4, 0},
        {"Identity", IDENTITY_SBOX, 16, 8, 0, 16},
        {"Linear", LINEAR_SBOX, 16, 8, 0, 2},
    };
    for (const Case& c : cases) {
        const SboxAnalysis a = sbox_analysis(c.s);
        EXPECT_TRUE(a.is_permutation) << c.name;
        EXPECT_EQ(a.differential_uniformity, c.du) << c.name;
        // A LAT entry counts agreements among 16 inputs, so 8 means no bias and the bias is the
        // distance from 8. Nonlinearity is 8 less that: 4 for PRESENT, 0 for the affine tables.
        EXPECT_EQ(a.max_linear_bias, c.bias) << c.name;
        EXPECT_EQ(a.nonlinearity, c.nl) << c.name;
        EXPECT_EQ(a.fixed_points, c.fixed) << c.name;
        EXPECT_EQ(a.ddt[0][0], 16) << c.name;
        EXPECT_EQ(a.lat[0][0], 16) << c.name;
        for (unsigned r = 0; r < 16; ++r) {
            unsigned sum = 0;
            for (unsigned col = 0; col < 16; ++col) sum += a.ddt[r][col];
            // A row sorts all 16 inputs by output difference; a permutation never maps two
            // different inputs to one output, hence the zeros in column 0.
            EXPECT_EQ(sum, 16u) << c.name << " row " << r;
            if (r > 0) {
                EXPECT_EQ(a.ddt[0][r], 0) << c.name;
            }
        }
    }
}

TEST(SboxAnalysis, IdentityTablesAreDiagonal) {
    const SboxAnalysis a = sbox_analysis(IDENTITY_SBOX);
    for (unsigned i = 0; i < 16; ++i) {
        for (unsigned j = 0; j < 16; ++j) {
            EXPECT_EQ(a.ddt[i][j], i == j ? 16 : 0) << i << "," << j;
            // Masks i and j agree on x when the parity of x & (i ^ j) is even: all 16 inputs for i
            // = j, else half of them.
            EXPECT_EQ(a.lat[i][j], i == j ? 16 : 8) << i << "," << j;
        }
    }
}

TEST(SboxAnalysis, PresentDdtRowWorkedByHand) {
    // Row Δin = 1 worked by hand: the pairs (x, x^1) give output differences 9, D, 7 and 3, four times each.
    const SboxAnalysis a = sbox_analysis(PRESENT_SBOX);
    const std::array<std::uint8_t, 16> row1 = {0, 0, 0, 4, 0, 0, 0, 4, 0, 4, 0, 0, 0, 4, 0, 0};
    EXPECT_EQ(a.ddt[1], row1);
}

TEST(SboxAnalysis, NonPermutationIsStillAnalysed) {
    Sbox s = PRESENT_SBOX;
    s[1] = s[0];
    const SboxAnalysis a = sbox_analysis(s);
    EXPECT_FALSE(a.is_permutation);
    EXPECT_GE(a.differential_uniformity, 4);
}

TEST(SboxAnalysis, EntryAboveFIsABrokenInvariant) {
    Sbox s = PRESENT_SBOX;
    s[15] = 0x10;
    EXPECT_THROW(sbox_analysis(s), qm::Panic);
}

}  // namespace
}  // namespace qm::cipher
