/*
 * Tests the randomness checks on byte strings and the histogram and entropy helpers beside them.
 * randomness_tests returns four rows in a fixed order, so the tests pick a row by index, and input
 * too short for a test still gets a row with p-value 0 and a failed result. Expected numbers come
 * from an outside model or from inputs small enough to work out by hand.
 */
#include "cipher/randomness.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/numerics.hpp"
#include "common/random.hpp"

namespace qm::cipher {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds each byte value once, so the histogram is flat and exactly half of the 2048 bits are ones.
Bytes counting_bytes() {
    Bytes b(256);
    for (unsigned i = 0; i < 256; ++i) b[i] = static_cast<std::uint8_t>(i);
    return b;
}

// 2048 bytes: 256 SplitMix64 draws of seed 99, little-endian.
Bytes splitmix_bytes() {
    Bytes out;
    SplitMix64 rng(99);
    for (int i = 0; i < 256; ++i) {
        const std::uint64_t v = rng.next();
        for (int k = 0; k < 8; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
    return out;
}

TEST(RandomnessTests, FourRowsInOrder) {
    for (const Bytes& b : {Bytes{}, Bytes{0}, counting_bytes()}) {
        const auto rows = randomness_tests(b);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].name, "Monobit frequency");
        EXPECT_EQ(rows[1].name, "Runs");
        EXPECT_EQ(rows[2].name, "Block frequency (M=128)");
        EXPECT_EQ(rows[3].name, "Chi-square bytes (255 df)");
    }
}

TEST(RandomnessTests, AgreeWithAnExactReference) {
    // Statistics and p-values from an independent Python model (math.erfc, mpmath's
    // regularised upper gamma); erfcc is good to 1.2e-7, the gamma routine far better.
    const auto rows = randomness_tests(splitmix_bytes());
    struct Expect {
        double statistic, p, tolerance;
    };
    // In the first row, 16384 bits have the square root 128, so 0.25 means that ones and zeros
    // differ by 32.
    const Expect expected[4] = {
        {0.25, 0.8025873486341526, 2e-7},
        {8204, 0.850885275456337, 2e-7},
        {151.25, 0.07860533881264056, 1e-9},
        {211.0, 0.9794875680494534, 1e-9},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(rows[i].statistic, expected[i].statistic) << rows[i].name;
        EXPECT_NEAR(rows[i].p_value, expected[i].p, expected[i].tolerance) << rows[i].name;
        EXPECT_TRUE(rows[i].pass) << rows[i].name;
    }
}

TEST(RandomnessTests, EdgeCases) {
    struct Row {
        double statistic, p;
        bool pass;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        int row;  // index into the four rows
        Row expected;
    };
    const Case cases[] = {
        {"empty: monobit", {}, 0, {0, 0, false}},
        {"empty: runs", {}, 1, {0, 0, false}},
        {"empty: block", {}, 2, {0, 0, false}},
        {"empty: chi-square", {}, 3, {0, 0, false}},
        {"0..255: monobit balanced", counting_bytes(), 0, {0, 1, true}},
        {"0..255: chi-square flat", counting_bytes(), 3, {0, 1, true}},
        // |π − ½| = ½ ≥ 2/√16: the runs test is not run.
        {"two zero bytes: runs prerequisite", {0, 0}, 1, {0, 0, false}},
        // 2/√8 > ½, V = 1, π(1−π) = 0: infinite erfc argument, p 0.
        {"one zero byte: runs", {0}, 1, {1, 0, false}},
        {"15 bytes: no block", Bytes(15, 0x5A), 2, {0, 0, false}},
    };
    for (const Case& c : cases) {
        const RandomnessTest r = randomness_tests(c.bytes)[c.row];
        EXPECT_DOUBLE_EQ(r.statistic, c.expected.statistic) << c.name;
        EXPECT_DOUBLE_EQ(r.p_value, c.expected.p) << c.name;
        EXPECT_EQ(r.pass, c.expected.pass) << c.name;
        EXPECT_FALSE(std::isnan(r.p_value)) << c.name;
    }
    // Sixteen zero bits give a monobit statistic of 16 / 4 = 4 and a p-value near 0.00006, far
    // below 0.01.
    EXPECT_FALSE(randomness_tests(Bytes{0, 0})[0].pass);
}

TEST(RandomnessTests, SixteenBytesMakeOneBlock) {
    Bytes b(16, 0x00);
    b[0] = 0xFF;  // 8 ones of 128: π = 1/16
    const RandomnessTest r = randomness_tests(b)[2];
    // This is 4 * M * (π - 1/2)^2 with M = 128: 512 * 0.19140625 = 98. With one block the gamma
    // arguments are 1/2 and 98 / 2 = 49.
    const double chi2 = 512.0 * (1.0 / 16 - 0.5) * (1.0 / 16 - 0.5);
    EXPECT_DOUBLE_EQ(r.statistic, chi2);
    EXPECT_DOUBLE_EQ(r.p_value, nr_gammq(0.5, chi2 / 2));
    // 17 bytes: the trailing byte is ignored.
    b.push_back(0xFF);
    EXPECT_DOUBLE_EQ(randomness_tests(b)[2].statistic, chi2);
}

TEST(RandomnessTests, BitsAreReadMostSignificantFirst) {
    // 0x80 0x00 is 1000000000000000 (two runs); 0x01 0x00 is 0000000100000000 (three).
    EXPECT_DOUBLE_EQ(runs_test(Bytes{0x80, 0x00}).statistic, 2);
    EXPECT_DOUBLE_EQ(runs_test(Bytes{0x01, 0x00}).statistic, 3);
    // Reading bits the other way round would swap the two results above. Here the ones on both
    // sides of the byte edge must join into a single run; counting byte by byte would give 4.
    EXPECT_DOUBLE_EQ(runs_test(Bytes{0x01, 0x80}).statistic, 3);
}

TEST(RandomnessRow, ClampsAndPassesAtExactlyOnePercent) {
    EXPECT_TRUE(randomness_row("x", 1, 0.01).pass);
    // nextafter gives the largest double below 0.01, so a pass needs p >= 0.01 with no rounding
    // slack.
    EXPECT_FALSE(randomness_row("x", 1, std::nextafter(0.01, 0.0)).pass);
    EXPECT_EQ(randomness_row("x", 1, 1.5).p_value, 1.0);
    EXPECT_EQ(randomness_row("x", 1, -0.1).p_value, 0.0);
    // NaN becomes 0 before it is compared with the limit, so an undefined p-value counts as a
    // failure.
    EXPECT_EQ(randomness_row("x", 1, std::nan("")).p_value, 0.0);
    EXPECT_FALSE(randomness_row("x", 1, std::nan("")).pass);
}

TEST(ChiSquareBytes, ConstantStringFails) {
    const RandomnessTest r = chi_square_bytes_test(Bytes(256, 7));
    // Each value is expected once in 256 bytes: value 7 adds (256 - 1)^2 and the 255 absent values
    // add 1 each, 65280 in all.
    EXPECT_DOUBLE_EQ(r.statistic, 255.0 * 255.0 + 255.0);
    EXPECT_FALSE(r.pass);
}

TEST(ByteStatistics, HistogramAndEntropy) {
    EXPECT_EQ(byte_histogram(Bytes{}), ByteHistogram{});
    const ByteHistogram h = byte_histogram(Bytes{1, 1, 255});
    EXPECT_EQ(h[1], 2u);
    EXPECT_EQ(h[255], 1u);
    EXPECT_EQ(shannon_entropy(Bytes{}), 0.0);
    EXPECT_EQ(shannon_entropy(Bytes(100, 9)), 0.0);
    EXPECT_DOUBLE_EQ(shannon_entropy(counting_bytes()), 8.0);
    EXPECT_DOUBLE_EQ(shannon_entropy(Bytes{0, 1}), 1.0);
}

}  // namespace
}  // namespace qm::cipher
