#include "hash/collision.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "hash/digest.hpp"
#include "testing_sender.hpp"

namespace qm::hash {
namespace {

using testing::CollectingSender;

std::uint64_t value_of(TruncatedHashKind kind, std::uint32_t bits, std::string_view data) {
    auto r = truncated_hash(kind, bits, data);
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value() : 0;
}

TEST(TruncatedHash, WidthsAndKinds) {
    // SHA-256("abc") begins ba7816bf8f01cfea (FIPS 180-2 appendix B.1).
    struct Case {
        TruncatedHashKind kind;
        std::uint32_t bits;
        std::string_view data;
        std::uint64_t value;
    };
    const Case cases[] = {
        {TruncatedHashKind::Sha256Truncated, 64, "abc", 0xba7816bf8f01cfeaull},
        {TruncatedHashKind::Sha256Truncated, 32, "abc", 0xba7816bfull},
        {TruncatedHashKind::Sha256Truncated, 1, "abc", 1},
        {TruncatedHashKind::Sha256Truncated, 12, "abc", 0xba7},
        // The constructed pair: 'A'*31 + 'a' = 'B'*31 + 'B'.
        {TruncatedHashKind::ToyPoly31, 32, "Transfer $100 to Alice, ref Aa", 0x60b4dcfa},
        {TruncatedHashKind::ToyPoly31, 32, "Transfer $100 to Alice, ref BB", 0x60b4dcfa},
        {TruncatedHashKind::ToyPoly31, 8, "Transfer $100 to Alice, ref Aa", 0xfa},
        {TruncatedHashKind::ToyPoly31, 8, "Transfer $100 to Alice, ref BB", 0xfa},
        // Above 32 bits the toy hash has nothing more to give.
        {TruncatedHashKind::ToyPoly31, 40, "Transfer $100 to Alice, ref BB", 0x60b4dcfa},
        {TruncatedHashKind::ToyPoly31, 64, "Transfer $100 to Alice, ref BB", 0x60b4dcfa},
        {TruncatedHashKind::ToyPoly31, 32, "", 0},
        {TruncatedHashKind::ToyPoly31, 32, "a", 97},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(truncated_hash_label(c.kind)) + ", " + std::to_string(c.bits) + " bits, \"" +
                     std::string(c.data) + "\"");
        EXPECT_EQ(value_of(c.kind, c.bits, c.data), c.value);
    }
    for (TruncatedHashKind kind : {TruncatedHashKind::ToyPoly31, TruncatedHashKind::Sha256Truncated}) {
        for (std::uint32_t bits : {0u, 65u, 1000u}) {
            auto r = truncated_hash(kind, bits, "abc");
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(hash_error_display(r.error()), "hash width must be 1..=64 bits, got " + std::to_string(bits));
        }
    }
}

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TEST(PaymentOrder, ShapeAndRanges) {
    auto rng = qm::ChaCha12::from_u64(11);
    std::set<std::string> payees;
    std::set<std::string> cents;
    for (int i = 0; i < 2000; ++i) {
        const std::string order = random_payment_order(rng);
        SCOPED_TRACE(order);
        EXPECT_GE(order.size(), 32u);
        EXPECT_LE(order.size(), 40u);
        ASSERT_EQ(order.rfind("PAY $", 0), 0u);
        const auto dot = order.find('.');
        const auto to = order.find(" TO ");
        const auto acct = order.find(" ACCT ");
        ASSERT_TRUE(dot != std::string::npos && to == dot + 3 && acct != std::string::npos);
        const std::string dollars = order.substr(5, dot - 5);
        EXPECT_TRUE(all_digits(dollars) && dollars.size() <= 5 && dollars[0] != '0');
        EXPECT_TRUE(all_digits(order.substr(dot + 1, 2)));
        cents.insert(order.substr(dot + 1, 2));
        const std::string payee = order.substr(to + 4, acct - to - 4);
        EXPECT_NE(std::find(PAYEES.begin(), PAYEES.end(), payee), PAYEES.end());
        payees.insert(payee);
        EXPECT_EQ(order.size() - acct - 6, 10u);
        EXPECT_TRUE(all_digits(order.substr(acct + 6)));
    }
    EXPECT_EQ(payees.size(), PAYEES.size());
    EXPECT_EQ(cents.size(), 100u);
}

void expect_well_formed(const CollisionSearch& search, TruncatedHashKind kind, std::uint32_t width,
                        std::size_t runs) {
    EXPECT_EQ(search.kind, kind);
    EXPECT_EQ(search.width, width);
    ASSERT_EQ(search.runs.size(), runs);
    for (const auto& run : search.runs) {
        SCOPED_TRACE(run.first + " / " + run.second);
        EXPECT_NE(run.first, run.second);
        EXPECT_EQ(run.kind, kind);
        EXPECT_EQ(run.width, width);
        EXPECT_LT(run.value, std::uint64_t{1} << width);
        EXPECT_EQ(value_of(kind, width, run.first), run.value);
        EXPECT_EQ(value_of(kind, width, run.second), run.value);
        EXPECT_GE(run.tries, 2u);
    }
}

TEST(CollisionSearch, SixteenBitRunsAreWellFormed) {
    for (TruncatedHashKind kind : {TruncatedHashKind::Sha256Truncated, TruncatedHashKind::ToyPoly31}) {
        SCOPED_TRACE(std::string(truncated_hash_label(kind)));
        auto rng = qm::ChaCha12::from_u64(2024);
        std::optional<HashError> error;
        CollisionSearch search{{}, 16, kind};
        auto searches = find_truncated_collisions(kind, 16, 40, rng, error);
        while (auto run = searches.next()) search.runs.push_back(*run);
        EXPECT_FALSE(error);
        expect_well_formed(search, kind, 16, 40);
        EXPECT_FALSE(searches.next());
        // 40 searches average near the prediction of about 321 tries.
        EXPECT_GT(mean_tries(search), 0.6 * birthday_prediction(16));
        EXPECT_LT(mean_tries(search), 1.5 * birthday_prediction(16));
    }
}

TEST(CollisionSearch, WidthBeyondTheSearchLimitStoresTheError) {
    for (std::uint32_t width : {0u, 41u, 64u}) {
        SCOPED_TRACE(width);
        auto rng = qm::ChaCha12::from_u64(1);
        std::optional<HashError> error;
        auto searches = find_truncated_collisions(TruncatedHashKind::Sha256Truncated, width, 5, rng, error);
        EXPECT_FALSE(searches.next());
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, HashError::bad_width(width));
        EXPECT_FALSE(searches.next());
    }
}

TEST(CollisionSearchJob, SendsExactlyOneMessage) {
    CollectingSender<CollisionMessage> ok;
    collision_search_job(ok, TruncatedHashKind::Sha256Truncated, 16, 5);
    ASSERT_EQ(ok.got.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<CollisionSearch>(ok.got[0]));
    expect_well_formed(std::get<CollisionSearch>(ok.got[0]), TruncatedHashKind::Sha256Truncated, 16, 5);

    CollectingSender<CollisionMessage> none;
    collision_search_job(none, TruncatedHashKind::ToyPoly31, 24, 0);
    ASSERT_EQ(none.got.size(), 1u);
    const auto& empty = std::get<CollisionSearch>(none.got[0]);
    EXPECT_TRUE(empty.runs.empty());
    EXPECT_EQ(mean_tries(empty), 0.0);

    CollectingSender<CollisionMessage> bad;
    collision_search_job(bad, TruncatedHashKind::ToyPoly31, 41, 5);
    ASSERT_EQ(bad.got.size(), 1u);
    EXPECT_EQ(std::get<std::string>(bad.got[0]), "hash width must be 1..=64 bits, got 41");

    // The count of searches is checked before the width: zero searches at a bad width is an empty result.
    CollectingSender<CollisionMessage> none_bad;
    collision_search_job(none_bad, TruncatedHashKind::Sha256Truncated, 41, 0);
    ASSERT_EQ(none_bad.got.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<CollisionSearch>(none_bad.got[0]));
    EXPECT_TRUE(std::get<CollisionSearch>(none_bad.got[0]).runs.empty());
}

TEST(BirthdayTexts, PredictionAndResultLines) {
    EXPECT_EQ(prediction_line(24),
              "Prediction for n = 24: √(2ⁿ) = 4096 tries (average for an ideal hash ≈ 1.25 × that = 5134); brute "
              "force over all 2ⁿ values would be 16777216.");
    EXPECT_EQ(prediction_line(8),
              "Prediction for n = 8: √(2ⁿ) = 16 tries (average for an ideal hash ≈ 1.25 × that = 20); brute force "
              "over all 2ⁿ values would be 256.");
    EXPECT_NEAR(birthday_prediction(40), 1.2533 * 1048576, 100);

    CollisionSearch search{{}, 8, TruncatedHashKind::ToyPoly31};
    for (std::uint64_t tries : {10, 30}) search.runs.push_back({"a", "b", tries, 1, 8, TruncatedHashKind::ToyPoly31});
    EXPECT_EQ(mean_tries(search), 20.0);
    EXPECT_EQ(last_run_line(search),
              "Last run: Toy poly-31 string hash — 8 bits, 2 searches, average 20 tries (prediction 20, ratio 1.00)");

    EXPECT_EQ(collision_example_line("PAY $1234.05 TO Carol ACCT 0000012345", 0x0abc, 13),
              "PAY $1234.05 TO Carol ACCT 0000012345         →  0abc");
    EXPECT_EQ(collision_example_line("Transfer $100 to Alice, ref Aa", 0xfa, 32),
              "Transfer $100 to Alice, ref Aa                →  000000fa");
}

}  // namespace
}  // namespace qm::hash
