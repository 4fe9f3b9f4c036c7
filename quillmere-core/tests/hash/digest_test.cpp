#include "hash/digest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "common/hex.hpp"

namespace qm::hash {
namespace {

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// FIPS 180-2 appendix B.1/C.1 and FIPS 202 example values for "abc"; SHA-256 of the empty string.
TEST(Digest, PublishedVectors) {
    struct Case {
        DigestAlgorithm algorithm;
        std::string_view message;
        std::string_view hex;
    };
    const Case cases[] = {
        {DigestAlgorithm::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {DigestAlgorithm::Sha512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {DigestAlgorithm::Sha3_256, "abc", "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
        {DigestAlgorithm::Sha3_512, "abc",
         "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec57647e3934057340b4cf408d5a56592f8274eec53f0"},
        {DigestAlgorithm::Sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(digest_label(c.algorithm)) + " of \"" + std::string(c.message) + "\"");
        EXPECT_EQ(hex_digest(c.algorithm, c.message), c.hex);
        EXPECT_EQ(digest(c.algorithm, c.message).size() * 8, digest_bits(c.algorithm));
    }
}

TEST(FlipBit, MostSignificantBitFirstAndErrors) {
    // Bit 2 of byte 0 is the mask 0x20: the capital T becomes a lower-case t.
    auto f = flip_bit(bytes_of("Transfer $100 to Alice"), 2);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(std::string(f.value().begin(), f.value().end()), "transfer $100 to Alice");

    auto msb = flip_bit(bytes_of("AB"), 8);
    ASSERT_TRUE(msb.ok());
    EXPECT_EQ(msb.value(), (Bytes{0x41, 0xC2}));
    auto last = flip_bit(bytes_of("AB"), 15);
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(last.value(), (Bytes{0x41, 0x43}));

    auto empty = flip_bit({}, 0);
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(hash_error_display(empty.error()), "the message is empty — type something to hash");
    auto beyond = flip_bit(bytes_of("AB"), 16);
    ASSERT_FALSE(beyond.ok());
    EXPECT_EQ(hash_error_display(beyond.error()), "bit 16 is out of range (message has 16 bits)");
}

TEST(BitDifferences, ComparesTheShorterLengthMsbFirst) {
    const Bytes a{0x80, 0x01, 0xFF};
    const Bytes b{0x00, 0x00};
    const Bytes d = bit_differences(a, b);
    ASSERT_EQ(d.size(), 16u);
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(std::count(d.begin(), d.end(), 1), 2);
    EXPECT_EQ(d[15], 1);
    EXPECT_TRUE(bit_differences({}, a).empty());
}

TEST(DiffPositions, WalksCodePointsUpToTheShorterText) {
    EXPECT_EQ(diff_positions("abcd", "abXdYY"), (std::vector<bool>{false, false, true, false}));
    // One flag per character, not per byte.
    EXPECT_EQ(diff_positions("é€a", "é€b"), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(diff_positions("", "abc").empty());
}

TEST(Mean, EmptyIsZero) {
    EXPECT_EQ(mean({}), 0.0);
    const double v[] = {0.25, 0.75, 0.5};
    EXPECT_DOUBLE_EQ(mean(v), 0.5);
}

TEST(FlipExperiment, RecordsBothDigestsAndTheirDifference) {
    for (DigestAlgorithm a : DIGEST_ALGORITHMS) {
        SCOPED_TRACE(std::string(digest_label(a)));
        const Bytes message = bytes_of("Transfer $100 to Alice");
        auto r = flip_experiment(a, message, 2);
        ASSERT_TRUE(r.ok());
        const auto& e = r.value();
        EXPECT_EQ(e.algorithm, a);
        EXPECT_EQ(e.bit, 2u);
        EXPECT_EQ(e.original_digest, digest(a, message));
        EXPECT_EQ(e.flipped_digest, digest(a, bytes_of("transfer $100 to Alice")));
        ASSERT_EQ(e.bit_diff.size(), digest_bits(a));
        EXPECT_EQ(e.changed, static_cast<std::uint64_t>(std::count(e.bit_diff.begin(), e.bit_diff.end(), 1)));
        EXPECT_DOUBLE_EQ(e.fraction, static_cast<double>(e.changed) / digest_bits(a));
        EXPECT_GT(e.changed, digest_bits(a) / 4);
        EXPECT_LT(e.changed, digest_bits(a) * 3 / 4);
    }
    EXPECT_FALSE(flip_experiment(DigestAlgorithm::Sha256, {}, 0).ok());
    auto beyond = flip_experiment(DigestAlgorithm::Sha256, bytes_of("x"), 8);
    ASSERT_FALSE(beyond.ok());
    EXPECT_EQ(beyond.error(), HashError::bit_out_of_range(8, 8));
}

TEST(AvalanchePositions, DistinctCappedAndFixedByLength) {
    struct Case {
        std::uint64_t bytes;
        std::size_t expected;
    };
    const Case cases[] = {{0, 0}, {1, 8}, {62, 496}, {63, 500}, {1000, 500}, {std::uint64_t{1} << 40, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE("message of " + std::to_string(c.bytes) + " bytes");
        const auto p = avalanche_positions(c.bytes);
        ASSERT_EQ(p.size(), c.expected);
        const std::set<std::uint64_t> distinct(p.begin(), p.end());
        EXPECT_EQ(distinct.size(), p.size());
        for (auto x : p) EXPECT_LT(x, c.bytes * 8);
        EXPECT_EQ(avalanche_positions(c.bytes), p);
    }
    // Up to 500 bits every position is probed.
    const auto all = avalanche_positions(62);
    EXPECT_EQ(*std::max_element(all.begin(), all.end()), 495u);
    EXPECT_FALSE(std::is_sorted(all.begin(), all.end()));
    EXPECT_NE(avalanche_positions(1000), avalanche_positions(1001));
}

TEST(AvalancheTrials, OneFractionPerPositionNearOneHalf) {
    EXPECT_TRUE(avalanche_trials(DigestAlgorithm::Sha256, {}).empty());
    const Bytes message = bytes_of("Transfer $100 to Alice");
    for (DigestAlgorithm a : DIGEST_ALGORITHMS) {
        SCOPED_TRACE(std::string(digest_label(a)));
        const auto values = avalanche_trials(a, message);
        const auto positions = avalanche_positions(message.size());
        ASSERT_EQ(values.size(), positions.size());
        // Each value is the flip experiment's fraction at that position.
        auto first = flip_experiment(a, message, positions[0]);
        ASSERT_TRUE(first.ok());
        EXPECT_DOUBLE_EQ(values[0], first.value().fraction);
        EXPECT_NEAR(mean(values), 0.5, 0.02);
    }
}

TEST(AvalancheHistogram, BinsBarsAndIdealCurve) {
    struct Case {
        std::uint32_t bits;
        std::uint32_t width;
        std::size_t bins;
    };
    for (const auto& c : {Case{256, 4, 65}, Case{512, 6, 86}}) {
        SCOPED_TRACE(std::to_string(c.bits) + "-bit digest");
        const double v[] = {0.5, 0.5, 1.0, 0.0, 130.0 / c.bits};
        const auto h = avalanche_histogram(c.bits, v);
        EXPECT_EQ(h.bin_width, c.width);
        ASSERT_EQ(h.counts.size(), c.bins);
        EXPECT_EQ(h.counts[(c.bits / 2) / c.width], c.bits == 256 ? 3u : 2u);  // 130 shares 128's bin at width 4
        EXPECT_EQ(h.counts.back(), 1u);
        EXPECT_EQ(h.counts.front(), 1u);
        EXPECT_DOUBLE_EQ(h.lo, c.bits / 2.0 - 4.5 * std::sqrt(c.bits / 4.0));
        EXPECT_DOUBLE_EQ(h.bar_width, 0.9 * c.width);
        // Empty bins get a bar only inside [lo, hi]; the far ends are counted, so they get one too.
        for (const auto& bar : h.bars) {
            if (bar.count == 0) {
                EXPECT_GE(bar.x, h.lo);
                EXPECT_LE(bar.x, h.hi);
            }
        }
        EXPECT_EQ(h.bars.front().x, (c.width - 1) / 2.0);
        EXPECT_EQ(h.bars.front().count, 1u);
        EXPECT_EQ(h.bars.back().count, 1u);
        ASSERT_EQ(h.ideal.size(), 201u);
        EXPECT_DOUBLE_EQ(h.ideal.front().first, h.lo);
        EXPECT_DOUBLE_EQ(h.ideal.back().first, h.hi);
        // The peak is the expected count per bin at the mean.
        EXPECT_NEAR(h.ideal[100].second, 5.0 * c.width / (std::sqrt(2 * 3.141592653589793) * h.sigma), 1e-12);
    }
}

}  // namespace
}  // namespace qm::hash
