#pragma once
// Ledger rules: the account state that follows from transactions, the chain core's
// error values, and the checks one transaction must pass, in their fixed order.
#include "chain/wallet.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <type_traits>
#include <utility>
#include <variant>

namespace qm::chain {

inline constexpr std::uint64_t SUPPLY_CAP = 1'000'000;

struct LedgerState {
    std::unordered_map<std::string, std::uint64_t> balances;
    std::unordered_map<std::string, std::uint64_t> next_seq;
    std::uint64_t minted = 0;
};

class ChainError {
public:
    struct ZeroAmount {};
    struct BadSignature {};
    struct NotMinter {};
    struct SupplyCap { std::uint64_t remaining; };
    struct InsufficientFunds { std::uint64_t available, wanted; };
    struct WrongSeq { std::uint64_t expected, got; };
    struct SelfPayment {};
    struct NothingToMine {};
    struct MiningGaveUp { std::uint64_t tries; };
    struct BadHash { std::size_t block; };
    struct BrokenLink { std::size_t block; };
    struct NotEnoughWork { std::size_t block; };
    struct BadTxInBlock {
        std::size_t block, tx;
        std::shared_ptr<const ChainError> reason;  // never null; shared because it is never changed
    };
    using Variant = std::variant<ZeroAmount, BadSignature, NotMinter, SupplyCap, InsufficientFunds, WrongSeq,
                                 SelfPayment, NothingToMine, MiningGaveUp, BadHash, BrokenLink, NotEnoughWork,
                                 BadTxInBlock>;

    template <class V>
        requires std::is_constructible_v<Variant, V>
    ChainError(V v) : value(std::move(v)) {}  // NOLINT: each variant converts implicitly
    static ChainError bad_tx_in_block(std::size_t block, std::size_t tx, ChainError reason) {
        return BadTxInBlock{block, tx, std::make_shared<const ChainError>(std::move(reason))};
    }

    template <class V>
    bool is() const { return std::holds_alternative<V>(value); }
    template <class V>
    const V& as() const { return std::get<V>(value); }

    std::string display() const;  // the text the tab shows
    std::string debug() const;    // variant name and fields, for panic messages

    friend bool operator==(const ChainError& a, const ChainError& b);

    Variant value;
};

// Checks tx against the state and, when it passes, applies it; the state is untouched on error.
std::optional<ChainError> check_tx(LedgerState& state, const Transaction& tx, std::string_view mint);

// Applies without checking. Sums saturate at 2^64 - 1 so that edited amounts cannot wrap.
void apply_tx(LedgerState& state, const Transaction& tx);

template <class Range>
LedgerState replay(const Range& txs) {
    LedgerState state;
    for (const Transaction& tx : txs) apply_tx(state, tx);
    return state;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b);

}  // namespace qm::chain
