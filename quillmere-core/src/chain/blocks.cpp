/*
 * Builds, mines, checks and replays a chain of hashed blocks. block_hash_input turns a block into
 * bytes, and both mining and validation rest on it, so a change to that layout invalidates every
 * stored hash. Payments enter through submit_tx, wait in pending and move into a block when
 * mine_block succeeds. Balances are not stored: they are worked out on each request by replaying
 * transactions from the first block on. Functions that change a chain take it by reference and do
 * no locking.
 */
#include "chain/blocks.hpp"

#include "common/panic.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace qm::chain {
namespace {

// Index 8, previous hash 32, difficulty 4 and nonce 8 bytes make 52. The nonce comes last, at 8 +
// 32 + 4 = 44, and proof_of_work relies on that offset to patch it in place.
constexpr std::size_t HEADER_SIZE = 52;
constexpr std::size_t NONCE_OFFSET = 44;

// Writes the lowest bytes first on any host, so hashes agree between machines: 0x0102 in two bytes
// becomes 02 01. bytes must not exceed 8, as a shift of 64 or more is undefined.
void put_le(std::uint8_t* out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = std::uint8_t(v >> (8 * i));
}

void append_le64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    std::uint8_t b[8];
    put_le(b, v, 8);
    out.insert(out.end(), b, b + 8);
}

// Fetched once, on first use, and kept for the life of the process; initialisation of a local
// static is thread-safe. A failed fetch leaves a null pointer, which proof_of_work checks for.
const EVP_MD* sha256_md() {
    static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// An unknown address has balance 0. find is used so that asking does not add an entry to the map.
std::uint64_t balance_of(const LedgerState& s, std::string_view address) {
    auto it = s.balances.find(std::string(address));
    return it == s.balances.end() ? 0 : it->second;
}

}  // namespace

std::vector<std::uint8_t> block_hash_input(const Block& block) {
    std::vector<std::uint8_t> out(HEADER_SIZE);
    put_le(out.data(), block.index, 8);
    std::copy(block.prev_hash.begin(), block.prev_hash.end(), out.begin() + 8);
    put_le(out.data() + 40, block.difficulty, 4);
    put_le(out.data() + NONCE_OFFSET, block.nonce, 8);
    for (const Transaction& tx : block.txs) {
        const std::string text = signed_text(tx);
        // The length in front marks where the text ends, so bytes cannot shift between the text
        // and the signature and still give the same input.
        append_le64(out, text.size());
        out.insert(out.end(), text.begin(), text.end());
        out.insert(out.end(), tx.signature.begin(), tx.signature.end());
    }
    return out;
}

Hash32 block_hash(const Block& block) { return sha256(std::span<const std::uint8_t>(block_hash_input(block))); }

// Counts whole zero bytes as 8 and then the zeros at the top of the first other byte: a hash
// starting 00 1F gives 8 + 3 = 11.
unsigned leading_zero_bits(const Hash32& hash) {
    unsigned bits = 0;
    for (std::uint8_t b : hash) {
        if (b != 0) return bits + unsigned(std::countl_zero(b));
        bits += 8;
    }
    return bits;
}

ChainResult<std::uint64_t> proof_of_work(Block& block, std::uint64_t max_tries) {
    // The input is laid out once; each try rewrites the nonce bytes only.
    std::vector<std::uint8_t> input = block_hash_input(block);
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    const EVP_MD* md = sha256_md();
    if (!ctx || md == nullptr) qm::panic("SHA-256 failed");
    std::uint8_t* nonce_bytes = input.data() + NONCE_OFFSET;
    const std::uint32_t target = block.difficulty;
    Hash32 hash{};
    for (std::uint64_t tries = 1;; ++tries) {
        const std::uint64_t nonce = tries - 1;
        put_le(nonce_bytes, nonce, 8);
        unsigned int len = 0;
        // Initialising again resets the context, so one allocation serves all tries.
        if (EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
            EVP_DigestUpdate(ctx.get(), input.data(), input.size()) != 1 ||
            EVP_DigestFinal_ex(ctx.get(), hash.data(), &len) != 1) {
            qm::panic("SHA-256 failed");
        }
        // More zero bits than asked for also count. Nonce and hash are written to the block only
        // here, which is why giving up leaves it unchanged.
        if (leading_zero_bits(hash) >= target) {
            block.nonce = nonce;
            block.hash = hash;
            return tries;
        }
        // Tested after hashing, so even a limit of 0 makes one try. A difficulty of d takes about
        // 2^d tries on average; at the highest, 18, the default limit of 2^26 is 256 times that.
        if (tries >= max_tries) return ChainError{ChainError::MiningGaveUp{max_tries}};
    }
}

Chain chain_new(std::string_view mint, std::uint32_t difficulty) {
    // A request outside the range is moved to the nearest limit: 0 becomes 4 and 40 becomes 18.
    const std::uint32_t d = std::clamp(difficulty, MIN_DIFFICULTY, MAX_DIFFICULTY);
    Block genesis;
    // Must be set before mining, because the difficulty is both part of the hashed header and the
    // target. Index 0 and the all-zero previous hash are the defaults, and validate_chain expects
    // that hash in the first block.
    genesis.difficulty = d;
    auto mined = proof_of_work(genesis);
    if (!mined) qm::panic("genesis mines quickly: " + mined.error().debug());
    Chain chain;
    chain.blocks.push_back(std::move(genesis));
    chain.mint = std::string(mint);
    chain.difficulty = d;
    return chain;
}

ChainResult<MineOutcome> mine_block(Chain& chain, std::uint64_t max_tries) {
    if (chain.pending.empty()) return ChainError{ChainError::NothingToMine{}};
    if (chain.blocks.empty()) qm::panic("genesis exists");
    const Block& last = chain.blocks.back();
    Block candidate;
    // Copied, not moved: if mining gives up, the payments are still waiting and the chain is
    // unchanged.
    candidate.txs = chain.pending;
    candidate.index = last.index + 1;
    candidate.prev_hash = last.hash;
    candidate.difficulty = chain.difficulty;
    auto mined = proof_of_work(candidate, max_tries);
    if (!mined) return mined.error();
    MineOutcome outcome{candidate.hash, candidate.index, mined.value()};
    chain.blocks.push_back(std::move(candidate));
    // Cleared only once the block is in the chain, so a payment is always in one place or the
    // other.
    chain.pending.clear();
    return outcome;
}

ChainResult<std::uint64_t> remine_from(Chain& chain, std::size_t k, std::uint64_t max_tries) {
    std::uint64_t total = 0;
    for (std::size_t i = k; i < chain.blocks.size(); ++i) {
        Block& block = chain.blocks[i];
        // The previous hash is part of the hashed header, so it must be renewed before this block
        // is mined. That is also why changing block k means new work for all blocks after it. With
        // k at or past the end nothing is mined and the total is 0.
        if (i > 0) block.prev_hash = chain.blocks[i - 1].hash;
        auto mined = proof_of_work(block, max_tries);
        if (!mined) return mined.error();  // blocks before i keep their new work
        total += mined.value();
    }
    return total;
}

std::optional<ChainError> validate_chain(const Chain& chain) {
    for (std::size_t i = 0; i < chain.blocks.size(); ++i) {
        const Block& block = chain.blocks[i];
        // Comes first because the link and work checks below read the stored hash, which means
        // something only once it matches the contents.
        if (block_hash(block) != block.hash) return ChainError::BadHash{i};
        const Hash32 expected_prev = i == 0 ? Hash32{} : chain.blocks[i - 1].hash;
        if (block.prev_hash != expected_prev) return ChainError::BrokenLink{i};
        if (leading_zero_bits(block.hash) < block.difficulty) return ChainError::NotEnoughWork{i};
    }
    // A second pass, begun only after all blocks have passed the first. One state is carried
    // through the blocks in order, and the first refused transaction is reported with its block
    // and position. Pending payments are not examined.
    LedgerState state;
    for (std::size_t b = 0; b < chain.blocks.size(); ++b) {
        const auto& txs = chain.blocks[b].txs;
        for (std::size_t t = 0; t < txs.size(); ++t) {
            if (auto e = check_tx(state, txs[t], chain.mint)) return ChainError::bad_tx_in_block(b, t, std::move(*e));
        }
    }
    return std::nullopt;
}

// Applies transactions without checking them. k is a count, not an index: 2 replays blocks 0 and
// 1, and 0 gives an empty state.
LedgerState replay_blocks(const Chain& chain, std::size_t k) {
    LedgerState state;
    const std::size_t end = std::min(k, chain.blocks.size());
    for (std::size_t b = 0; b < end; ++b) {
        for (const Transaction& tx : chain.blocks[b].txs) apply_tx(state, tx);
    }
    return state;
}

LedgerState ledger_state(const Chain& chain) {
    LedgerState state = replay_blocks(chain, chain.blocks.size());
    for (const Transaction& tx : chain.pending) apply_tx(state, tx);
    return state;
}

std::optional<ChainError> submit_tx(Chain& chain, Transaction tx) {
    LedgerState state = ledger_state(chain);
    // The state includes payments already waiting, so the new one is judged as if those had gone
    // through. A refused payment leaves the chain untouched.
    if (auto e = check_tx(state, tx, chain.mint)) return e;
    chain.pending.push_back(std::move(tx));
    return std::nullopt;
}

std::uint64_t confirmed_balance(const Chain& chain, std::string_view address) {
    return balance_of(replay_blocks(chain, chain.blocks.size()), address);
}

std::uint64_t pending_balance(const Chain& chain, std::string_view address) {
    return balance_of(ledger_state(chain), address);
}

// Reads the state with waiting payments included, so a sender can queue another before the first
// is mined. An address with no entry starts at 0.
std::uint64_t next_payment_number(const Chain& chain, std::string_view address) {
    const LedgerState s = ledger_state(chain);
    auto it = s.next_seq.find(std::string(address));
    return it == s.next_seq.end() ? 0 : it->second;
}

std::uint64_t total_minted(const Chain& chain) {
    std::uint64_t sum = 0;
    for (const Block& block : chain.blocks) {
        for (const Transaction& tx : block.txs) {
            // Counts mined transactions only. The sum goes through saturating_add because a plain
            // + would wrap past the 64-bit maximum.
            if (tx.kind == TxKind::Mint) sum = saturating_add(sum, tx.amount);
        }
    }
    return sum;
}

}  // namespace qm::chain
