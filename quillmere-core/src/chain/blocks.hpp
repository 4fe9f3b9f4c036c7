#pragma once
// Blocks linked by SHA-256, proof of work by leading zero bits, and validation of a
// whole chain. Everything here runs on the calling thread and may be called from a job.
#include "chain/ledger.hpp"
#include "chain/wallet.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qm::chain {

inline constexpr std::uint64_t MAX_MINING_TRIES = std::uint64_t{1} << 26;
inline constexpr std::uint32_t MIN_DIFFICULTY = 4;
inline constexpr std::uint32_t MAX_DIFFICULTY = 18;

struct Block {
    std::vector<Transaction> txs;
    std::uint64_t index = 0;
    Hash32 prev_hash{};
    std::uint64_t nonce = 0;
    Hash32 hash{};
    std::uint32_t difficulty = 0;
};

struct Chain {
    std::vector<Block> blocks;        // genesis first, never empty
    std::vector<Transaction> pending;
    std::string mint;
    std::uint32_t difficulty = MIN_DIFFICULTY;
};

struct MineOutcome {
    Hash32 hash{};
    std::uint64_t index = 0;
    std::uint64_t tries = 0;
};

// A value or the error that stopped it.
template <class T>
class ChainResult {
public:
    ChainResult(T v) : v_(std::move(v)) {}            // NOLINT: implicit on purpose
    ChainResult(ChainError e) : v_(std::move(e)) {}   // NOLINT
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(v_); }
    const ChainError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, ChainError> v_;
};

// [SECTION] Hashing and proof of work

// The 52-byte little-endian header, then per transaction the 8-byte length of its signed
// text, the text and the raw signature. Neither the public key nor the stored hash is in it.
std::vector<std::uint8_t> block_hash_input(const Block& block);
Hash32 block_hash(const Block& block);
unsigned leading_zero_bits(const Hash32& hash);

// Nonces 0, 1, 2, … until the hash has the block's own difficulty in leading zero bits;
// on success the block holds that nonce and hash and the result is the number of tries.
// On giving up the block is as it was.
ChainResult<std::uint64_t> proof_of_work(Block& block, std::uint64_t max_tries = MAX_MINING_TRIES);

// [SECTION] The chain

Chain chain_new(std::string_view mint, std::uint32_t difficulty);
ChainResult<MineOutcome> mine_block(Chain& chain, std::uint64_t max_tries = MAX_MINING_TRIES);
ChainResult<std::uint64_t> remine_from(Chain& chain, std::size_t k, std::uint64_t max_tries = MAX_MINING_TRIES);
std::optional<ChainError> validate_chain(const Chain& chain);

// Mined transactions of the first k blocks only (all blocks when k is larger).
LedgerState replay_blocks(const Chain& chain, std::size_t k);
// All mined transactions, then the waiting payments.
LedgerState ledger_state(const Chain& chain);

std::optional<ChainError> submit_tx(Chain& chain, Transaction tx);
std::uint64_t confirmed_balance(const Chain& chain, std::string_view address);
std::uint64_t pending_balance(const Chain& chain, std::string_view address);
std::uint64_t next_payment_number(const Chain& chain, std::string_view address);
std::uint64_t total_minted(const Chain& chain);

}  // namespace qm::chain
