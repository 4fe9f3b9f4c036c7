/*
 * Runs signed and deliberately altered transactions through a LedgerState and compares the
 * resulting state or error with what the rules demand. check_tx judges a transaction and applies
 * it when it passes; apply_tx and replay apply without judging, so the tests can reach states that
 * checked transactions could not. Each rule case starts from an empty state, applies its earlier
 * transactions in order and only then tries the one under test. The last test fixes the wording
 * and equality of the errors, including those about blocks and mining.
 */
#include "chain/ledger.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace qm::chain {
namespace {

using testing::demo_wallets;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Changes the amount on a copy after signing, so the signature still covers the old amount.
// check_tx refuses the result, so as a setup step it has to go through apply_tx or replay.
Transaction edited(Transaction tx, std::uint64_t amount) {
    tx.amount = amount;
    return tx;
}

bool same_state(const LedgerState& a, const LedgerState& b) {
    return a.balances == b.balances && a.next_seq == b.next_seq && a.minted == b.minted;
}

// The rows also fix the order of the rules: ZeroAmount, BadSignature, WrongSeq, then SelfPayment
// and InsufficientFunds for a payment, or NotMinter and SupplyCap for a mint. A row that breaks
// two rules expects the earlier one: Momo paying Momo with number 4 when 0 is due gives
// WrongSeq{0, 4}, not SelfPayment.
TEST(CheckTx, RulesInTheirOrder) {
    const auto& w = demo_wallets();
    const std::string& mint = w.mint.address;
    // The mint's transaction number 0. After it the mint's next number is 1, while Momo's first
    // payment is still 0, because numbers are counted per sender.
    const Transaction mint100 = sign_mint(w.mint, w.momo.address, 100, 0);

    struct Prior {
        Transaction tx;
        bool checked;  // through check_tx (must pass), or applied unchecked as a replay does
    };
    struct Case {
        const char* name;
        std::vector<Prior> before;
        Transaction tx;
        // Empty means check_tx must accept; otherwise the numbers inside the error must match too,
        // as in SupplyCap{999900}.
        std::optional<ChainError> expected;
        std::string text;  // display text of the error, when there is one
    };
    // The cap is 1,000,000, so 999900 remain after 100 are minted. The huge mint is 2^64 - 100:
    // added to 100 in 64 bits it would give 0 and seem to fit, so a plain sum cannot decide the
    // rule. Two edited mints of 2^63 would likewise wrap the total to 0 and make room for exactly
    // the 1,000,000 that row asks for. With 1,500,000 already minted, the remainder is reported as
    // 0, not as a wrapped difference.
    const Case cases[] = {
        {"first mint", {}, mint100, std::nullopt, ""},
        {"mint checked twice", {{mint100, true}}, mint100, ChainError::WrongSeq{1, 0},
         "payment number 0 rejected (expected 1): that is a replay or double-spend"},
        {"mint of the whole cap", {}, sign_mint(w.mint, w.momo.address, SUPPLY_CAP, 0), std::nullopt, ""},
        {"mint past a full cap",
         {{sign_mint(w.mint, w.momo.address, SUPPLY_CAP, 0), true}},
         sign_mint(w.mint, w.pip.address, 1, 1), ChainError::SupplyCap{0},
         "that passes the supply cap: only 0 PLAYTOLBY can still be minted"},
        {"edited replay beyond the cap",
         {{edited(mint100, 1'500'000), false}},
         sign_mint(w.mint, w.momo.address, 1, 1), ChainError::SupplyCap{0},
         "that passes the supply cap: only 0 PLAYTOLBY can still be minted"},
        {"two mints edited to 2^63 do not wrap",
         {{edited(mint100, std::uint64_t{1} << 63), false},
          {edited(sign_mint(w.mint, w.momo.address, 100, 1), std::uint64_t{1} << 63), false}},
         sign_mint(w.mint, w.pip.address, 1'000'000, 2), ChainError::SupplyCap{0},
         "that passes the supply cap: only 0 PLAYTOLBY can still be minted"},
        {"huge mint after 100 minted",
         {{mint100, true}},
         sign_mint(w.mint, w.pip.address, 18446744073709551516ull, 1), ChainError::SupplyCap{999900},
         "that passes the supply cap: only 999900 PLAYTOLBY can still be minted"},
        {"mint of the rest", {{mint100, true}}, sign_mint(w.mint, w.pip.address, 999900, 1), std::nullopt, ""},
        {"zero amount before a bad signature", {}, edited(sign_pay(w.momo, w.pip.address, 5, 3), 0),
         ChainError::ZeroAmount{}, "the amount must be at least 1 PLAYTOLBY"},
        {"zero amount, signed", {}, sign_pay(w.momo, w.pip.address, 0, 0), ChainError::ZeroAmount{},
         "the amount must be at least 1 PLAYTOLBY"},
        {"bad signature before the payment number",
         {{mint100, true}},
         edited(sign_pay(w.momo, w.pip.address, 5, 7), 6), ChainError::BadSignature{},
         "the signature does not match: forged or changed after signing"},
        {"never received coins", {}, sign_pay(w.pip, w.momo.address, 25, 0), ChainError::InsufficientFunds{0, 25},
         "not enough coins: has 0 PLAYTOLBY, tried to send 25"},
        {"more than the balance",
         {{mint100, true}},
         sign_pay(w.momo, w.pip.address, 101, 0), ChainError::InsufficientFunds{100, 101},
         "not enough coins: has 100 PLAYTOLBY, tried to send 101"},
        {"the whole balance", {{mint100, true}}, sign_pay(w.momo, w.pip.address, 100, 0), std::nullopt, ""},
        {"payment to oneself",
         {{mint100, true}},
         sign_pay(w.momo, w.momo.address, 5, 0), ChainError::SelfPayment{}, "sending coins to yourself does nothing"},
        {"payment to oneself, wrong number",
         {{mint100, true}},
         sign_pay(w.momo, w.momo.address, 5, 4), ChainError::WrongSeq{0, 4},
         "payment number 4 rejected (expected 0): that is a replay or double-spend"},
        {"replayed payment before the balance rule",
         {{mint100, true}, {sign_pay(w.momo, w.pip.address, 100, 0), true}},
         sign_pay(w.momo, w.pip.address, 100, 0), ChainError::WrongSeq{1, 0},
         "payment number 0 rejected (expected 1): that is a replay or double-spend"},
        {"payment to oneself without coins is SelfPayment, not InsufficientFunds", {},
         sign_pay(w.pip, w.pip.address, 5, 0), ChainError::SelfPayment{}, "sending coins to yourself does nothing"},
        {"mint signed by Pip", {}, sign_mint(w.pip, w.pip.address, 1000, 0), ChainError::NotMinter{},
         "only the mint wallet may create new coins"},
        {"mint signed by Pip with a wrong number is WrongSeq, not NotMinter", {},
         sign_mint(w.pip, w.pip.address, 1000, 3), ChainError::WrongSeq{0, 3},
         "payment number 3 rejected (expected 0): that is a replay or double-spend"},
        {"mint past a full cap with a wrong number is WrongSeq, not SupplyCap",
         {{sign_mint(w.mint, w.momo.address, SUPPLY_CAP, 0), true}},
         sign_mint(w.mint, w.pip.address, 1, 0), ChainError::WrongSeq{1, 0},
         "payment number 0 rejected (expected 1): that is a replay or double-spend"},
        {"oversized mint by Pip is NotMinter, not SupplyCap", {}, sign_mint(w.pip, w.pip.address, 5'000'000, 0),
         ChainError::NotMinter{}, "only the mint wallet may create new coins"},
        {"third payment reusing number 1",
         {{mint100, true},
          {sign_pay(w.momo, w.pip.address, 10, 0), true},
          {sign_pay(w.momo, w.pip.address, 10, 1), true}},
         sign_pay(w.momo, w.pip.address, 10, 1), ChainError::WrongSeq{2, 1},
         "payment number 1 rejected (expected 2): that is a replay or double-spend"},
        {"mints carry payment numbers too",
         {{mint100, true}},
         sign_mint(w.mint, w.momo.address, 5, 0), ChainError::WrongSeq{1, 0},
         "payment number 0 rejected (expected 1): that is a replay or double-spend"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerState state;
        for (const auto& p : c.before) {
            if (p.checked) {
                // On success check_tx has already applied the transaction; calling apply_tx as
                // well would count it twice.
                auto e = check_tx(state, p.tx, mint);
                // A failed setup ends the whole test. The text after << is evaluated only on
                // failure, when e does hold an error.
                ASSERT_FALSE(e) << "setup rejected: " << e->display();
            } else {
                apply_tx(state, p.tx);
            }
        }
        // Taken after the setup and before the check, as the baseline for both outcomes:
        // acceptance must equal this copy plus one apply_tx, rejection must equal it exactly.
        const LedgerState before = state;
        const auto got = check_tx(state, c.tx, mint);
        if (!c.expected) {
            EXPECT_FALSE(got) << got->display();
            LedgerState applied = before;
            apply_tx(applied, c.tx);
            EXPECT_TRUE(same_state(state, applied)) << "success must apply the transaction";
            continue;
        }
        // Ends the test when there is no error, since the next lines dereference got.
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, *c.expected) << got->debug();
        EXPECT_EQ(got->display(), c.text);
        EXPECT_TRUE(same_state(state, before)) << "a rejected transaction changed the state";
    }
}

TEST(ApplyTx, ReplayAppliesUncheckedAndSaturates) {
    const auto& w = demo_wallets();
    // A payment larger than the balance floors the sender at 0 and still credits the whole amount.
    LedgerState s = replay(std::vector<Transaction>{sign_mint(w.mint, w.momo.address, 10, 0),
                                                    sign_pay(w.momo, w.pip.address, 25, 0)});
    // Momo has 10 and sends 25, so 10 - 25 stops at 0 while Pip receives all 25. After a replay,
    // balances can therefore add up to more than was minted.
    EXPECT_EQ(s.balances.at(w.momo.address), 0u);
    EXPECT_EQ(s.balances.at(w.pip.address), 25u);
    EXPECT_EQ(s.minted, 10u);
    EXPECT_EQ(s.next_seq.at(w.mint.address), 1u);
    EXPECT_EQ(s.next_seq.at(w.momo.address), 1u);
    // Receiving coins creates no entry here. A missing entry counts as 0, which is why a wallet's
    // first payment carries number 0.
    EXPECT_EQ(s.next_seq.count(w.pip.address), 0u);

    // Edited sums would wrap to 0 in 64 bits; they stop at the top instead.
    const Transaction big = edited(sign_mint(w.mint, w.momo.address, 1, 0), std::uint64_t{1} << 63);
    // 2^63 + 2^63 is 2^64, one more than kMax. Both copies carry number 0, which replay does not
    // object to.
    LedgerState t = replay(std::vector<Transaction>{big, big});
    EXPECT_EQ(t.minted, kMax);
    EXPECT_EQ(t.balances.at(w.momo.address), kMax);
    // The count goes up by one per applied transaction; taking the transaction's own number plus
    // one would give 1 here.
    EXPECT_EQ(t.next_seq.at(w.mint.address), 2u);
    EXPECT_EQ(saturating_add(kMax - 1, 1), kMax);
    EXPECT_EQ(saturating_add(kMax, kMax), kMax);
    EXPECT_EQ(saturating_add(2, 3), 5u);
}

TEST(ChainErrorText, EveryVariant) {
    struct Case {
        ChainError error;
        const char* display;
        const char* debug;
    };
    // The two forms may order numbers differently: WrongSeq{2, 7} shows the 7 first in display()
    // and the expected 2 first in debug(). BadTxInBlock wraps another error, and both forms
    // include the inner error's own text.
    const Case cases[] = {
        {ChainError::ZeroAmount{}, "the amount must be at least 1 PLAYTOLBY", "ZeroAmount"},
        {ChainError::BadSignature{}, "the signature does not match: forged or changed after signing", "BadSignature"},
        {ChainError::NotMinter{}, "only the mint wallet may create new coins", "NotMinter"},
        {ChainError::SupplyCap{12}, "that passes the supply cap: only 12 PLAYTOLBY can still be minted",
         "SupplyCap { remaining: 12 }"},
        {ChainError::InsufficientFunds{3, 18446744073709551615ull},
         "not enough coins: has 3 PLAYTOLBY, tried to send 18446744073709551615",
         "InsufficientFunds { available: 3, wanted: 18446744073709551615 }"},
        {ChainError::WrongSeq{2, 7}, "payment number 7 rejected (expected 2): that is a replay or double-spend",
         "WrongSeq { expected: 2, got: 7 }"},
        {ChainError::SelfPayment{}, "sending coins to yourself does nothing", "SelfPayment"},
        {ChainError::NothingToMine{}, "no waiting payments to put in a block", "NothingToMine"},
        {ChainError::MiningGaveUp{67108864}, "gave up after 67108864 tries; lower the difficulty",
         "MiningGaveUp { tries: 67108864 }"},
        {ChainError::BadHash{4}, "block 4 was edited: its hash no longer matches its contents", "BadHash { block: 4 }"},
        {ChainError::BrokenLink{0}, "block 0 no longer links to the block before it", "BrokenLink { block: 0 }"},
        {ChainError::NotEnoughWork{9}, "block 9 has no valid proof of work", "NotEnoughWork { block: 9 }"},
        {ChainError::bad_tx_in_block(1, 0, ChainError::WrongSeq{1, 0}),
         "block 1, payment 0: payment number 0 rejected (expected 1): that is a replay or double-spend",
         "BadTxInBlock { block: 1, tx: 0, reason: WrongSeq { expected: 1, got: 0 } }"},
    };
    // A new alternative in the variant makes this fail until a row is added. Only the counts are
    // compared, so each row must use a different alternative.
    ASSERT_EQ(std::size(cases), std::variant_size_v<ChainError::Variant>);
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.display(), c.display);
        EXPECT_EQ(c.error.debug(), c.debug);
        EXPECT_EQ(c.error, c.error) << c.debug;
    }
    // Equality depends on the kind of error as well as its numbers, on which field holds which
    // number, and on the reason inside a wrapped error.
    EXPECT_FALSE(ChainError(ChainError::BadHash{1}) == ChainError(ChainError::BrokenLink{1}));
    EXPECT_FALSE(ChainError(ChainError::WrongSeq{1, 2}) == ChainError(ChainError::WrongSeq{2, 1}));
    EXPECT_FALSE(ChainError::bad_tx_in_block(1, 0, ChainError::ZeroAmount{}) ==
                 ChainError::bad_tx_in_block(1, 0, ChainError::NotMinter{}));
}

}  // namespace
}  // namespace qm::chain
