/*
 * Exercises a small proof-of-work chain: how block bytes are laid out and hashed, how payments are
 * queued and mined, and how validation names the first thing wrong. demo_chain builds a valid
 * chain of three blocks through submit_tx and mine_block. The validation tests damage such a chain
 * and, where an earlier check would hide the damage, renew the hashes with proof_of_work or
 * remine_from. submit_tx and validate_chain return an optional error, so a false value means
 * success.
 */
#include "chain/blocks.hpp"

#include "common/panic.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace qm::chain {
namespace {

using testing::demo_wallets;
using testing::unhex;
using testing::unhex_array;

// Genesis, block 1 (mint 100 to Momo, Momo pays Pip 25) and block 2 (Pip pays Momo 5),
// mined at 4 bits so the tests stay quick.
Chain demo_chain() {
    const auto& w = demo_wallets();
    Chain c = chain_new(w.mint.address, 4);
    EXPECT_FALSE(submit_tx(c, sign_mint(w.mint, w.momo.address, 100, 0)));
    // Momo spends coins from a mint that is still waiting, which works because submit_tx counts
    // waiting payments. Payment numbers run per sender from 0, so Pip's first payment below is
    // also number 0. The chain ends with Momo at 100 - 25 + 5 = 80 and Pip at 20.
    EXPECT_FALSE(submit_tx(c, sign_pay(w.momo, w.pip.address, 25, 0)));
    EXPECT_TRUE(mine_block(c).ok());
    EXPECT_FALSE(submit_tx(c, sign_pay(w.pip, w.momo.address, 5, 0)));
    EXPECT_TRUE(mine_block(c).ok());
    return c;
}

std::string error_text(const std::optional<ChainError>& e) { return e ? e->display() : "valid"; }

TEST(BlockHash, GenesisInputAndPinnedWork) {
    Chain c = chain_new("mint", 10);
    ASSERT_EQ(c.blocks.size(), 1u);
    const Block& g = c.blocks[0];
    EXPECT_EQ(g.index, 0u);
    EXPECT_EQ(g.prev_hash, Hash32{});
    EXPECT_TRUE(g.txs.empty());
    EXPECT_EQ(g.difficulty, 10u);
    EXPECT_TRUE(c.pending.empty());
    EXPECT_EQ(c.mint, "mint");

    // Index 0, 32 zero bytes, difficulty 10 and nonce 15, all little-endian.
    std::vector<std::uint8_t> expected(52, 0);
    // The 52 bytes are 8 for the index, 32 for the previous hash, 4 for the difficulty and 8 for
    // the nonce, so the difficulty starts at offset 40 and the nonce at 44.
    expected[40] = 10;
    expected[44] = 15;
    EXPECT_EQ(block_hash_input(g), expected);
    // Found independently by a plain SHA-256 search over the same 52 bytes.
    EXPECT_EQ(g.nonce, 15u);
    EXPECT_EQ(g.hash, unhex_array<32>("003c8ccce70bb1c76cd6bfd4e68febb45b4d195584b5f22298abad5ceb033c39"));
    EXPECT_EQ(block_hash(g), g.hash);
    // 00 gives 8 zero bits and 3c, binary 00111100, gives 2 more, so this hash meets the
    // difficulty of 10 exactly.
    EXPECT_GE(leading_zero_bits(g.hash), 10u);
}

TEST(BlockHash, TransactionBytesAndWhatIsLeftOut) {
    const auto& w = demo_wallets();
    Block b;
    // Bytes that differ within the field expose a slip in byte order: the index must come out as
    // 08 07 down to 01.
    b.index = 0x0102030405060708ull;
    b.prev_hash.fill(0xab);
    b.difficulty = 0x11223344;
    b.nonce = 0xa1a2a3a4a5a6a7a8ull;
    b.txs = {sign_mint(w.mint, w.momo.address, 100, 0), sign_pay(w.momo, w.pip.address, 25, 0)};

    std::vector<std::uint8_t> expected = unhex(
        "0807060504030201"
        "abababababababababababababababababababababababababababababababab"
        "44332211"
        "a8a7a6a5a4a3a2a1");
    // After the 52-byte header, each transaction adds an 8-byte little-endian text length, the
    // signed text and the signature. No transaction count comes first.
    for (const Transaction& tx : b.txs) {
        const std::string text = signed_text(tx);
        ASSERT_LT(text.size(), 256u);
        const std::uint8_t len[8] = {std::uint8_t(text.size()), 0, 0, 0, 0, 0, 0, 0};
        expected.insert(expected.end(), len, len + 8);
        expected.insert(expected.end(), text.begin(), text.end());
        expected.insert(expected.end(), tx.signature.begin(), tx.signature.end());
    }
    EXPECT_EQ(block_hash_input(b), expected);
    EXPECT_EQ(block_hash(b), sha256(std::span<const std::uint8_t>(expected)));

    // Neither the public key nor the stored hash is hashed.
    Block swapped = b;
    // Because the key stays out of the hash, exchanging it leaves the proof of work valid and the
    // signature check has to catch it.
    swapped.txs[0].public_key = encode_point(w.pip.public_key);
    swapped.hash.fill(0x77);
    EXPECT_EQ(block_hash(swapped), block_hash(b));
}

TEST(LeadingZeroBits, CountsFromTheFirstByte) {
    // 00 00 1f counts 8 + 8 + 3 = 19, since 1f is 00011111. The all-zero hash gives 256, a result
    // that does not fit in a byte.
    struct Case {
        const char* name;
        Hash32 hash;
        unsigned bits;
    } cases[] = {
        {"00 00 1f", unhex_array<32>("00001f"), 19},
        {"80", unhex_array<32>("80"), 0},
        {"all zero", Hash32{}, 256},
        {"01", unhex_array<32>("01ff"), 7},
        {"last bit only", unhex_array<32>("0000000000000000000000000000000000000000000000000000000000000001"), 255},
    };
    // unhex_array pads the rest with zeros, so give the short cases a set bit further on.
    cases[0].hash[31] = cases[1].hash[31] = cases[3].hash[31] = 0xff;
    for (const auto& c : cases) EXPECT_EQ(leading_zero_bits(c.hash), c.bits) << c.name;
}

TEST(ChainNew, ClampsDifficulty) {
    struct Case {
        std::uint32_t asked, used;
    } cases[] = {{0, 4}, {2, 4}, {4, 4}, {11, 11}, {18, 18}, {30, 18}};
    for (const auto& c : cases) {
        // Difficulties are held between 4 and 18. chain_new mines the genesis block at the clamped
        // value, which takes about 2^18 = 262144 hashes on average for the last two rows.
        const Chain chain = chain_new("m", c.asked);
        EXPECT_EQ(chain.difficulty, c.used) << c.asked;
        EXPECT_EQ(chain.blocks.at(0).difficulty, c.used) << c.asked;
        EXPECT_GE(leading_zero_bits(chain.blocks[0].hash), c.used) << c.asked;
        EXPECT_FALSE(validate_chain(chain)) << c.asked;
    }
}

TEST(ChainQueries, FreshQueuedAndMined) {
    const auto& w = demo_wallets();
    Chain c = chain_new(w.mint.address, 4);
    for (const Wallet* x : {&w.mint, &w.momo, &w.pip}) {
        EXPECT_EQ(confirmed_balance(c, x->address), 0u);
        EXPECT_EQ(pending_balance(c, x->address), 0u);
        EXPECT_EQ(next_payment_number(c, x->address), 0u);
    }
    EXPECT_EQ(total_minted(c), 0u);

    ASSERT_FALSE(submit_tx(c, sign_mint(w.mint, w.momo.address, 100, 0)));
    EXPECT_EQ(pending_balance(c, w.momo.address), 100u);
    EXPECT_EQ(confirmed_balance(c, w.momo.address), 0u);
    EXPECT_EQ(total_minted(c), 0u);  // waiting mints do not count
    EXPECT_EQ(next_payment_number(c, w.mint.address), 1u);

    ASSERT_FALSE(submit_tx(c, sign_pay(w.momo, w.pip.address, 10, 0)));
    ASSERT_FALSE(submit_tx(c, sign_pay(w.momo, w.pip.address, 10, 1)));
    // Number 1 is already in the queue, so the next one expected is 2. Refused payments are not
    // queued, which is why three remain further down.
    const auto third = submit_tx(c, sign_pay(w.momo, w.pip.address, 10, 1));
    EXPECT_EQ(error_text(third), "payment number 1 rejected (expected 2): that is a replay or double-spend");
    // A sender cannot queue more than it holds after its own waiting payments.
    EXPECT_EQ(error_text(submit_tx(c, sign_pay(w.momo, w.pip.address, 81, 2))),
              "not enough coins: has 80 PLAYTOLBY, tried to send 81");
    EXPECT_EQ(c.pending.size(), 3u);

    const Hash32 last = c.blocks.back().hash;
    auto mined = mine_block(c);
    ASSERT_TRUE(mined.ok());
    ASSERT_EQ(c.blocks.size(), 2u);
    const Block& b = c.blocks[1];
    EXPECT_EQ(b.prev_hash, last);
    EXPECT_EQ(b.index, 1u);
    EXPECT_EQ(b.difficulty, 4u);
    EXPECT_EQ(b.txs.size(), 3u);
    EXPECT_TRUE(c.pending.empty());
    EXPECT_EQ(mined.value().hash, b.hash);
    EXPECT_EQ(mined.value().index, 1u);
    // Nonces are tried from 0 upwards, so the winning nonce is one less than the number of tries.
    EXPECT_EQ(mined.value().tries, b.nonce + 1);
    EXPECT_FALSE(validate_chain(c)) << error_text(validate_chain(c));

    EXPECT_EQ(confirmed_balance(c, w.momo.address), 80u);
    EXPECT_EQ(pending_balance(c, w.momo.address), 80u);
    EXPECT_EQ(confirmed_balance(c, w.pip.address), 20u);
    EXPECT_EQ(total_minted(c), 100u);
    EXPECT_EQ(next_payment_number(c, w.momo.address), 2u);
    // The chain's current difficulty, not the genesis one, goes to the next block.
    c.difficulty = 6;
    ASSERT_FALSE(submit_tx(c, sign_pay(w.pip, w.momo.address, 1, 0)));
    ASSERT_TRUE(mine_block(c).ok());
    EXPECT_EQ(c.blocks[2].difficulty, 6u);
    EXPECT_GE(leading_zero_bits(c.blocks[2].hash), 6u);

    // The first k blocks alone.
    EXPECT_EQ(replay_blocks(c, 1).balances.size(), 0u);
    // The count includes the genesis block: two blocks leave Pip at 20, and the third takes 1
    // away. A count beyond the chain, such as 99, means all of it.
    EXPECT_EQ(replay_blocks(c, 2).balances.at(w.pip.address), 20u);
    EXPECT_EQ(replay_blocks(c, 3).balances.at(w.pip.address), 19u);
    EXPECT_EQ(replay_blocks(c, 99).balances.at(w.pip.address), 19u);
}

TEST(MineBlock, NothingToMineAndGivingUpChangeNothing) {
    const auto& w = demo_wallets();
    Chain c = chain_new(w.mint.address, 4);
    auto none = mine_block(c);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().display(), "no waiting payments to put in a block");
    EXPECT_EQ(c.blocks.size(), 1u);

    ASSERT_FALSE(submit_tx(c, sign_mint(w.mint, w.momo.address, 100, 0)));
    c.difficulty = 18;
    const Hash32 genesis_hash = c.blocks[0].hash;
    // Three tries at 18 bits succeed with a chance of about 3 in 262144. The waiting payment must
    // survive the failure, so that mining can be attempted again.
    auto gave_up = mine_block(c, 3);
    ASSERT_FALSE(gave_up.ok());
    EXPECT_EQ(gave_up.error(), ChainError(ChainError::MiningGaveUp{3}));
    EXPECT_EQ(gave_up.error().display(), "gave up after 3 tries; lower the difficulty");
    EXPECT_EQ(c.blocks.size(), 1u);
    EXPECT_EQ(c.blocks[0].hash, genesis_hash);
    ASSERT_EQ(c.pending.size(), 1u);
    EXPECT_EQ(c.pending[0].amount, 100u);
}

TEST(MineBlock, WithoutGenesisPanics) {
    const auto& w = demo_wallets();
    Chain c = chain_new(w.mint.address, 4);
    // A waiting payment rules out that the refusal for an empty queue answers in place of the
    // panic.
    ASSERT_FALSE(submit_tx(c, sign_mint(w.mint, w.momo.address, 1, 0)));
    c.blocks.clear();
    try {
        (void)mine_block(c);
        ADD_FAILURE() << "no panic";
    } catch (const qm::Panic& p) {
        EXPECT_STREQ(p.what(), "genesis exists");
    }
}

TEST(ProofOfWork, TriesAreTheNoncePlusOne) {
    Block b;
    // A default block with difficulty 10 has the same 52 bytes as the genesis block pinned above,
    // so the same nonce 15 wins on try 16.
    b.difficulty = 10;
    auto r = proof_of_work(b);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), 16u);
    EXPECT_EQ(b.nonce, 15u);
    // One short of the winning nonce gives up and leaves the block alone.
    Block c;
    c.difficulty = 10;
    c.nonce = 99;
    // A limit of 15 covers nonces 0 to 14. The start value 99 makes a leftover trial nonce
    // visible.
    auto gave_up = proof_of_work(c, 15);
    ASSERT_FALSE(gave_up.ok());
    EXPECT_EQ(gave_up.error(), ChainError(ChainError::MiningGaveUp{15}));
    EXPECT_EQ(c.nonce, 99u);
    EXPECT_EQ(c.hash, Hash32{});
}

TEST(ValidateChain, EditsAndTheirRepairs) {
    const auto& w = demo_wallets();
    {
        Chain c = demo_chain();
        ASSERT_EQ(c.blocks.size(), 3u);
        EXPECT_FALSE(validate_chain(c)) << error_text(validate_chain(c));
        EXPECT_EQ(confirmed_balance(c, w.momo.address), 80u);
        EXPECT_EQ(confirmed_balance(c, w.pip.address), 20u);
        // Minting creates coins rather than moving them, so the mint's own balance stays at 0.
        EXPECT_EQ(confirmed_balance(c, w.mint.address), 0u);
        EXPECT_EQ(total_minted(c), 100u);

        c.blocks[1].txs[0].amount = 999999;
        EXPECT_EQ(error_text(validate_chain(c)), "block 1 was edited: its hash no longer matches its contents");
        EXPECT_EQ(total_minted(c), 999999u);  // replays count edits as they stand
        // Re-mining renews the hashes and links from block 1 on, but not the signature, which
        // covers the amount. The edit therefore moves from a hash error to a signature error.
        auto remined = remine_from(c, 1);
        ASSERT_TRUE(remined.ok());
        EXPECT_EQ(remined.value(), c.blocks[1].nonce + 1 + c.blocks[2].nonce + 1);
        EXPECT_EQ(c.blocks[2].prev_hash, c.blocks[1].hash);
        EXPECT_EQ(c.blocks[1].difficulty, 4u);
        EXPECT_EQ(error_text(validate_chain(c)),
                  "block 1, payment 0: the signature does not match: forged or changed after signing");
        EXPECT_EQ(*validate_chain(c), ChainError::bad_tx_in_block(1, 0, ChainError::BadSignature{}));
    }
    {
        // Re-mining uses each block's own difficulty and nothing before k.
        Chain c = demo_chain();
        // Differs from the blocks' own 4, so it would show if remine_from used the chain's current
        // value.
        c.difficulty = 18;
        const Block genesis = c.blocks[0];
        const Block first = c.blocks[1];
        EXPECT_EQ(remine_from(c, 2).ok(), true);
        EXPECT_EQ(c.blocks[2].difficulty, 4u);
        EXPECT_EQ(c.blocks[0].hash, genesis.hash);
        EXPECT_EQ(c.blocks[1].hash, first.hash);
        auto all = remine_from(c, c.blocks.size());
        ASSERT_TRUE(all.ok());
        EXPECT_EQ(all.value(), 0u);
        EXPECT_EQ(c.blocks[1].hash, first.hash);
    }
    {
        // A give-up halfway keeps the blocks already re-mined and the new link.
        Chain c = demo_chain();
        c.blocks[1].txs[1].amount = 1;
        c.blocks[2].difficulty = 18;
        const Block old_last = c.blocks[2];
        // 1000 tries are ample for block 1 at 4 bits, 16 on average, and far too few for block 2
        // at 18 bits, 262144 on average.
        auto r = remine_from(c, 1, 1000);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), ChainError(ChainError::MiningGaveUp{1000}));
        EXPECT_EQ(c.blocks[1].hash, block_hash(c.blocks[1]));
        EXPECT_GE(leading_zero_bits(c.blocks[1].hash), 4u);
        EXPECT_EQ(c.blocks[2].prev_hash, c.blocks[1].hash);
        EXPECT_EQ(c.blocks[2].nonce, old_last.nonce);
        EXPECT_EQ(c.blocks[2].hash, old_last.hash);
        EXPECT_EQ(error_text(validate_chain(c)), "block 2 was edited: its hash no longer matches its contents");
    }
    {
        // A wrong link with a correct own hash.
        Chain c = demo_chain();
        c.blocks[2].prev_hash[5] ^= 1;
        // Gives the block a hash that matches its altered link; without this, BadHash would be
        // reported first.
        ASSERT_TRUE(proof_of_work(c.blocks[2]).ok());
        EXPECT_EQ(*validate_chain(c), ChainError(ChainError::BrokenLink{2}));
        EXPECT_EQ(error_text(validate_chain(c)), "block 2 no longer links to the block before it");
    }
    {
        Chain c = chain_new(w.mint.address, 4);
        c.blocks[0].prev_hash[31] = 1;
        ASSERT_TRUE(proof_of_work(c.blocks[0]).ok());
        EXPECT_EQ(*validate_chain(c), ChainError(ChainError::BrokenLink{0}));
        // remine_from never touches the genesis link.
        ASSERT_TRUE(remine_from(c, 0).ok());
        EXPECT_EQ(c.blocks[0].prev_hash[31], 1);
    }
    {
        // A correct own hash that falls short of the block's difficulty.
        Chain c = demo_chain();
        Block& last = c.blocks[2];
        last.difficulty = 12;
        // Looks for a nonce that fails to meet 12 bits. About 4095 in 4096 do, so nonce 0 nearly
        // always serves.
        for (last.nonce = 0; leading_zero_bits(block_hash(last)) >= 12; ++last.nonce) {
        }
        last.hash = block_hash(last);
        EXPECT_EQ(*validate_chain(c), ChainError(ChainError::NotEnoughWork{2}));
        EXPECT_EQ(error_text(validate_chain(c)), "block 2 has no valid proof of work");
    }
    {
        // Swapping a public key keeps the hash but not the signature check.
        Chain c = demo_chain();
        const Hash32 before = block_hash(c.blocks[1]);
        c.blocks[1].txs[1].public_key = encode_point(w.pip.public_key);
        EXPECT_EQ(block_hash(c.blocks[1]), before);
        EXPECT_EQ(*validate_chain(c), ChainError::bad_tx_in_block(1, 1, ChainError::BadSignature{}));
    }
    {
        // The second pass runs the ledger rules over the mined transactions in order.
        Chain c = demo_chain();
        // The copied signature is still valid, so the payment number gives the copy away: 0 again
        // where 1 is due.
        c.blocks[2].txs.push_back(c.blocks[2].txs[0]);  // the same payment twice in one block
        ASSERT_TRUE(remine_from(c, 2).ok());
        EXPECT_EQ(error_text(validate_chain(c)),
                  "block 2, payment 1: payment number 0 rejected (expected 1): that is a replay or double-spend");
        // Waiting payments are not validated.
        Chain d = demo_chain();
        Transaction forged = d.blocks[1].txs[0];
        forged.amount = 5;
        // Goes into the queue without submit_tx. The changed amount breaks the signature, which
        // validate_chain would report if the payment were in a block.
        d.pending.push_back(forged);
        EXPECT_FALSE(validate_chain(d));
    }
}

// A correct own hash with fewer leading zero bits than the block's difficulty of 12.
void store_weak_work(Block& b) {
    b.difficulty = 12;
    for (b.nonce = 0; leading_zero_bits(block_hash(b)) >= 12; ++b.nonce) {
    }
    b.hash = block_hash(b);
}

TEST(ValidateChain, ChecksInTheirOrder) {
    // Each row breaks two things; the check that runs first names the error.
    using Edit = std::function<void(Chain&)>;
    const Edit bad_signature_in_block_1 = [](Chain& c) {
        // Re-mining leaves a bad signature as the sole damage in block 1. When a row then reports
        // block 2, the checks on all blocks must have run before those on payments.
        c.blocks[1].txs[0].amount = 999999;
        ASSERT_TRUE(remine_from(c, 1).ok());
    };
    struct Case {
        const char* name;
        Edit edit;
        ChainError expected;
    };
    const Case cases[] = {
        {"stale hash before a broken link", [](Chain& c) { c.blocks[2].prev_hash[0] ^= 1; }, ChainError::BadHash{2}},
        {"broken link before too little work",
         [](Chain& c) {
             c.blocks[2].prev_hash[0] ^= 1;
             // The link has to change before this call, as the stored hash covers it; the other
             // order would leave a stale hash.
             store_weak_work(c.blocks[2]);
         },
         ChainError::BrokenLink{2}},
        {"every block's hash before any payment",
         [&](Chain& c) {
             bad_signature_in_block_1(c);
             c.blocks[2].nonce += 1;
         },
         ChainError::BadHash{2}},
        {"every block's link before any payment",
         [&](Chain& c) {
             bad_signature_in_block_1(c);
             c.blocks[2].prev_hash[0] ^= 1;
             ASSERT_TRUE(proof_of_work(c.blocks[2]).ok());
         },
         ChainError::BrokenLink{2}},
        {"every block's work before any payment",
         [&](Chain& c) {
             bad_signature_in_block_1(c);
             store_weak_work(c.blocks[2]);
         },
         ChainError::NotEnoughWork{2}},
        {"the earliest broken block first",
         [](Chain& c) {
             // Block 1 keeps its stored hash, so the link from block 2 still holds and both blocks
             // have just a stale hash. The lower index is reported.
             c.blocks[1].nonce += 1;
             c.blocks[2].nonce += 1;
         },
         ChainError::BadHash{1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Chain chain = demo_chain();
        c.edit(chain);
        const auto got = validate_chain(chain);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.expected) << got->debug();
    }
}

TEST(Chain, WorksFromSeveralThreads) {
    // Each job thread builds, mines and validates its own chain; results match a single run.
    const Chain reference = demo_chain();
    std::vector<std::thread> threads;
    // Ints rather than bools: vector<bool> packs its bits, and threads writing neighbouring bits
    // would race, while separate ints are independent.
    std::vector<int> ok(4, 0);
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            Chain c = demo_chain();
            // Equal last hashes need equal signatures too, as these are hashed, so signing must
            // give the same result in each thread.
            ok[std::size_t(i)] = !validate_chain(c) && c.blocks.back().hash == reference.blocks.back().hash;
        });
    }
    // The threads write to ok and use other locals by reference, so they must finish before the
    // results are read and the locals go away.
    for (auto& t : threads) t.join();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ok[std::size_t(i)]) << "thread " << i;
}

}  // namespace
}  // namespace qm::chain
