/*
 * Decides whether a signed transaction may change the account state, changes it, and words the
 * reason when it may not. check_tx returns the first broken rule as a ChainError and hands a
 * passing transaction to apply_tx. apply_tx itself tests nothing, which lets replay rebuild a
 * state from a plain list of transactions. Both work on one LedgerState, whose next_seq counter
 * per sender stops a payment from passing twice. Errors are turned into tab text, debug text or an
 * equality result by visiting the variant.
 */
#include "chain/ledger.hpp"

#include <fmt/format.h>

#include <limits>

namespace qm::chain {
namespace {

// Merges several lambdas into one visitor, so std::visit picks the handler by the type of the
// alternative held.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// Uses find rather than operator[], so asking about an unknown address does not insert an entry. A
// missing key reads as 0, which makes 0 the first sequence number of a new sender.
std::uint64_t lookup(const std::unordered_map<std::string, std::uint64_t>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
}

}  // namespace

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    // Compares against the room left above a, because a + b could already have wrapped. With a =
    // 2^64 - 3 the room is 2, so b = 5 gives the maximum while b = 2 is added normally.
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// There is no catch-all handler here or in debug(), so a new alternative fails to compile until it
// gets its own text.
std::string ChainError::display() const {
    return std::visit(
        Overload{
            [](const ZeroAmount&) { return fmt::format("the amount must be at least 1 {}", COIN_UNIT); },
            [](const BadSignature&) {
                // The explicit std::string matters: std::visit needs one return type from all
                // handlers, and a bare literal would give const char*.
                return std::string("the signature does not match: forged or changed after signing");
            },
            [](const NotMinter&) { return std::string("only the mint wallet may create new coins"); },
            [](const SupplyCap& e) {
                return fmt::format("that passes the supply cap: only {} {} can still be minted", e.remaining,
                                   COIN_UNIT);
            },
            [](const InsufficientFunds& e) {
                return fmt::format("not enough coins: has {} {}, tried to send {}", e.available, COIN_UNIT, e.wanted);
            },
            [](const WrongSeq& e) {
                return fmt::format("payment number {} rejected (expected {}): that is a replay or double-spend", e.got,
                                   e.expected);
            },
            [](const SelfPayment&) { return std::string("sending coins to yourself does nothing"); },
            [](const NothingToMine&) { return std::string("no waiting payments to put in a block"); },
            [](const MiningGaveUp& e) { return fmt::format("gave up after {} tries; lower the difficulty", e.tries); },
            [](const BadHash& e) {
                return fmt::format("block {} was edited: its hash no longer matches its contents", e.block);
            },
            [](const BrokenLink& e) { return fmt::format("block {} no longer links to the block before it", e.block); },
            [](const NotEnoughWork& e) { return fmt::format("block {} has no valid proof of work", e.block); },
            [](const BadTxInBlock& e) {
                // Recurses into the wrapped error. A ZeroAmount in block 3, payment 1 reads "block
                // 3, payment 1: the amount must be at least 1 PLAYTOLBY".
                return fmt::format("block {}, payment {}: {}", e.block, e.tx, e.reason->display());
            },
        },
        value);
}

// Doubled braces print as single ones in fmt, so a SupplyCap with 10 left becomes "SupplyCap {
// remaining: 10 }".
std::string ChainError::debug() const {
    return std::visit(
        Overload{
            [](const ZeroAmount&) { return std::string("ZeroAmount"); },
            [](const BadSignature&) { return std::string("BadSignature"); },
            [](const NotMinter&) { return std::string("NotMinter"); },
            [](const SupplyCap& e) { return fmt::format("SupplyCap {{ remaining: {} }}", e.remaining); },
            [](const InsufficientFunds& e) {
                return fmt::format("InsufficientFunds {{ available: {}, wanted: {} }}", e.available, e.wanted);
            },
            [](const WrongSeq& e) { return fmt::format("WrongSeq {{ expected: {}, got: {} }}", e.expected, e.got); },
            [](const SelfPayment&) { return std::string("SelfPayment"); },
            [](const NothingToMine&) { return std::string("NothingToMine"); },
            [](const MiningGaveUp& e) { return fmt::format("MiningGaveUp {{ tries: {} }}", e.tries); },
            [](const BadHash& e) { return fmt::format("BadHash {{ block: {} }}", e.block); },
            [](const BrokenLink& e) { return fmt::format("BrokenLink {{ block: {} }}", e.block); },
            [](const NotEnoughWork& e) { return fmt::format("NotEnoughWork {{ block: {} }}", e.block); },
            [](const BadTxInBlock& e) {
                return fmt::format("BadTxInBlock {{ block: {}, tx: {}, reason: {} }}", e.block, e.tx,
                                   e.reason->debug());
            },
        },
        value);
}

// An alternative with fields needs its own handler in the list below. Without one it falls to the
// generic handler, which looks at types alone and would call two errors with different fields
// equal.
bool operator==(const ChainError& a, const ChainError& b) {
    if (a.value.index() != b.value.index()) return false;
    return std::visit(
        Overload{
            [](const ChainError::SupplyCap& x, const ChainError::SupplyCap& y) { return x.remaining == y.remaining; },
            [](const ChainError::InsufficientFunds& x, const ChainError::InsufficientFunds& y) {
                return x.available == y.available && x.wanted == y.wanted;
            },
            [](const ChainError::WrongSeq& x, const ChainError::WrongSeq& y) {
                return x.expected == y.expected && x.got == y.got;
            },
            [](const ChainError::MiningGaveUp& x, const ChainError::MiningGaveUp& y) { return x.tries == y.tries; },
            [](const ChainError::BadHash& x, const ChainError::BadHash& y) { return x.block == y.block; },
            [](const ChainError::BrokenLink& x, const ChainError::BrokenLink& y) { return x.block == y.block; },
            [](const ChainError::NotEnoughWork& x, const ChainError::NotEnoughWork& y) { return x.block == y.block; },
            [](const ChainError::BadTxInBlock& x, const ChainError::BadTxInBlock& y) {
                // Compares the reasons themselves, not the pointers, so errors built separately
                // can still be equal.
                return x.block == y.block && x.tx == y.tx && *x.reason == *y.reason;
            },
            // Same index, no fields (or, unreachable, different types).
            [](const auto& x, const auto& y) { return std::is_same_v<decltype(x), decltype(y)>; },
        },
        a.value, b.value);
}

// The order fixes which error a transaction with several faults reports. The signature check
// precedes every use of tx.from, so the sequence and balance rules below work on a proven sender.
std::optional<ChainError> check_tx(LedgerState& state, const Transaction& tx, std::string_view mint) {
    if (tx.amount == 0) return ChainError::ZeroAmount{};
    if (!verify_tx_signature(tx)) return ChainError::BadSignature{};
    const std::uint64_t expected = lookup(state.next_seq, tx.from);
    if (tx.seq != expected) return ChainError::WrongSeq{expected, tx.seq};
    if (tx.kind == TxKind::Pay) {
        // Tested before the balance, so a self-payment is reported as such even when the sender
        // could not afford it.
        if (tx.from == tx.to) return ChainError::SelfPayment{};
        auto it = state.balances.find(tx.from);
        const std::uint64_t balance = it == state.balances.end() ? 0 : it->second;
        if (balance < tx.amount) return ChainError::InsufficientFunds{balance, tx.amount};
    } else {
        // Comparing addresses is enough here, since the signature check has already tied tx.from
        // to the signing key.
        if (tx.from != mint) return ChainError::NotMinter{};
        // apply_tx does not enforce the cap, so minted can exceed it in a replayed state; the test
        // keeps the subtraction from wrapping. With 999,990 minted, 10 remain and a mint of 20 is
        // refused with SupplyCap{10}.
        const std::uint64_t remaining = state.minted > SUPPLY_CAP ? 0 : SUPPLY_CAP - state.minted;
        if (remaining < tx.amount) return ChainError::SupplyCap{remaining};
    }
    // Runs after the last check, and nothing above writes to the state, which is what leaves it
    // untouched on error.
    apply_tx(state, tx);
    return std::nullopt;
}

void apply_tx(LedgerState& state, const Transaction& tx) {
    if (tx.kind == TxKind::Pay) {
        std::uint64_t& sender = state.balances[tx.from];
        // Stops at zero instead of wrapping, because replay gets here without a balance check: a
        // balance of 3 less 5 becomes 0.
        sender = sender > tx.amount ? sender - tx.amount : 0;
    } else {
        state.minted = saturating_add(state.minted, tx.amount);
    }
    // Fetched after the sender's entry has been written, so when both addresses are the same the
    // sum starts from the reduced balance.
    std::uint64_t& receiver = state.balances[tx.to];
    receiver = saturating_add(receiver, tx.amount);
    // The counter belongs to the sender and covers both kinds: a mint wallet that mints with
    // number 0 must use number 1 for its next payment.
    state.next_seq[tx.from] += 1;
}

}  // namespace qm::chain
