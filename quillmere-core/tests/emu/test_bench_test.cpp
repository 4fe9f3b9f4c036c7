// The test bench on stock designs and on programs built to show one behaviour each.
#include <gtest/gtest.h>

#include "emu/draws.hpp"
#include "emu/test_bench.hpp"
#include "helpers.hpp"

namespace qm::emu {
namespace {

using testing::must_assemble;
using testing::template_key;
using testing::template_program;

// Runs the bench with 32768 bytes of keystream and a fixed default seed, which lets the tests
// below expect exact figures. A failed run is reported here and yields an empty report, so tests
// that index into the verdicts depend on success.
TestBenchReport bench(const Program& p, const std::vector<std::uint32_t>& key, std::uint64_t samples,
                      std::uint64_t seed = 2026) {
    auto r = test_bench(p, key, TestBenchOptions{samples, 32768, seed});
    EXPECT_TRUE(r) << r.error();
    return r ? r.value() : TestBenchReport{};
}

// The order of the verdicts is fixed, and tests refer to them by index: 0 round trip, 1 affine, 2
// plaintext avalanche, 3 worst bias, 4 key avalanche, 5 keystream tests, 6 cost.
std::vector<std::string> texts(const TestBenchReport& r) {
    std::vector<std::string> out;
    for (const auto& v : r.verdicts) out.push_back(v.text);
    return out;
}

std::vector<bool> passes(const TestBenchReport& r) {
    std::vector<bool> out;
    for (const auto& v : r.verdicts) out.push_back(v.pass);
    return out;
}

// A block takes two 64-bit draws even if it is narrower than 128 bits, so the counter moves from
// 2026 to 2028 for a 64-bit block. Changing this would shift every figure that depends on the
// seed.
TEST(TestBench, RandomBlocks) {
    BlockDraws d(2026);
    EXPECT_EQ(format_block_hex(d.block(64), 64), "6e1acde931badc00");
    EXPECT_EQ(d.counter(), 2028u);
    BlockDraws wide(2026);
    Block b = wide.block(128);
    EXPECT_EQ(format_block_hex(b, 128).substr(16), "6e1acde931badc00");  // the second draw is the low half
    // The counter is raised before it is used, so the first draw comes from 2027. It forms the
    // high half, which a 64-bit block masks away.
    EXPECT_EQ(static_cast<std::uint64_t>(b >> 64), mix64(2027 + SPLITMIX_GAMMA));
}

// The limit is the largest bias accepted for a given block size and sample count. The wanted
// values fit max(0.25, sqrt(ln(200·n²) / (2·samples))): for n = 64 and 32 samples that is
// sqrt(13.616 / 64) = 0.4612. More samples lower it until the floor of 0.25 applies, and wider
// blocks raise it because more cells can stray.
TEST(TestBench, StrictAvalancheLimit) {
    struct Case {
        std::uint64_t n, samples;
        double want;
    };
    const Case cases[] = {{64, 32, 0.4612}, {64, 64, 0.3262}, {64, 128, 0.25}, {64, 1000, 0.25}, {128, 64, 0.3424}};
    for (const Case& c : cases) {
        EXPECT_NEAR(strict_avalanche_limit(c.n, c.samples), c.want, 5e-4) << c.n << " bits, " << c.samples;
    }
}

// The identity gives figures that can be worked out by hand. Flipping one input bit flips the same
// output bit, so the avalanche is 1/64 and every matrix cell is 0 or 1, which is 0.5 away from the
// ideal. The key is never read, and the CTR keystream is the plain counter.
TEST(TestBench, BlankIsTheIdentity) {
    TestBenchReport r = bench(template_program(TEMPLATE_BLANK), template_key(TEMPLATE_BLANK), 64);
    EXPECT_EQ(texts(r), (std::vector<std::string>{
                            "decrypt(encrypt(x)) = x for all 256 random blocks",
                            "AFFINE: E(a)⊕E(b)⊕E(c) = E(a⊕b⊕c) — a few known plaintexts break it with linear algebra",
                            "plaintext avalanche 1.6% (ideal 50%)",
                            "worst single-bit bias 0.50 (strict avalanche: ideal ≈ 0)",
                            "key avalanche 0.0% (ideal 50%)",
                            "0/4 NIST-style randomness tests pass on the CTR keystream",
                            "cost: 1 instructions per block (0.1 per byte)",
                        }));
    EXPECT_EQ(passes(r), (std::vector<bool>{true, false, false, false, false, false, true}));
    // The round trip uses 256 blocks of its own, independent of the 64 samples asked for here.
    EXPECT_EQ(r.round_trip, (std::pair<std::uint64_t, std::uint64_t>{256, 256}));
    ASSERT_TRUE(r.round_trip_example);
    // This is the first block drawn from seed 2026, the same as in RandomBlocks, so the round trip
    // is the first stage to draw.
    EXPECT_EQ(format_block_hex(r.round_trip_example->plaintext, 64), "6e1acde931badc00");
    EXPECT_TRUE(r.round_trip_example->ciphertext == r.round_trip_example->plaintext);
    EXPECT_TRUE(r.affine);
    EXPECT_DOUBLE_EQ(r.plaintext_avalanche, 1.0 / 64);
    EXPECT_DOUBLE_EQ(r.worst_bias, 0.5);
    EXPECT_DOUBLE_EQ(r.avalanche_matrix[5][5], 1.0);
    EXPECT_DOUBLE_EQ(r.avalanche_matrix[5][6], 0.0);
    // 64 samples with 64 flips each, and each flip changes exactly one output bit, so all 4096
    // results fall in bin 1.
    EXPECT_EQ(r.bit_histogram[1], 64u * 64u);
    // One entry for each possible distance from 0 to 64, hence one more than the block has bits.
    EXPECT_EQ(r.binomial_ideal.size(), 65u);
    EXPECT_EQ(r.keystream_tests.size(), 4u);
    EXPECT_DOUBLE_EQ(r.cost_per_block, 1.0);
    EXPECT_EQ(r.name, "My cipher");
    EXPECT_EQ(r.block_bits, 64u);
    EXPECT_EQ(r.key_bits, 128u);
    EXPECT_EQ(r.setup_steps, 0u);
}

TEST(TestBench, WideBlocksAndKeys) {
    // XOR of the top key word into the bottom block word: exercises bit 127 and key bit 255.
    TestBenchReport r = bench(must_assemble(".block 128\n.key 256\nencrypt: ld r4, [K + 7]\nxor r3, r4\nhalt"),
                              {0, 0, 0, 0, 0, 0, 0, 0x80000001}, 4);
    EXPECT_EQ(r.avalanche_matrix.size(), 128u);
    EXPECT_DOUBLE_EQ(r.avalanche_matrix[127][127], 1.0);
    EXPECT_EQ(r.bit_histogram.size(), 129u);
    EXPECT_EQ(r.bit_histogram[1], 4u * 128u);
    EXPECT_EQ(r.binomial_ideal.size(), 129u);
    EXPECT_DOUBLE_EQ(r.plaintext_avalanche, 1.0 / 128);
    EXPECT_DOUBLE_EQ(r.key_avalanche, 32.0 / 256 / 128);  // only the 32 bits of word 7 reach the output
    // The zero block passes through unchanged except for r3, which takes the value of key word 7.
    EXPECT_EQ(format_block_hex(r.zero_ciphertext, 128), "00000000000000000000000080000001");
    std::uint64_t bytes = 0;
    for (auto c : r.keystream_byte_counts) bytes += c;
    EXPECT_EQ(bytes, 32768u);  // 2,048 blocks of 16 bytes
}

TEST(TestBench, XorOnly) {
    TestBenchReport r = bench(template_program(TEMPLATE_XOR_ONLY), template_key(TEMPLATE_XOR_ONLY), 64);
    EXPECT_TRUE(r.affine);
    EXPECT_EQ(r.verdicts[4].text, "key avalanche 0.8% (ideal 50%)");  // 64 of 128 key bits reach one output bit
    // An affine cipher has the form L(x) ⊕ c with L(0) = 0, so encrypting zero yields the constant
    // c directly.
    EXPECT_EQ(format_block_hex(r.zero_ciphertext, 64), "7c39e05a81fd264b");
    EXPECT_DOUBLE_EQ(r.cost_per_block, 5.0);
}

// Recomputes the plaintext avalanche from the draw counter where the bench should have started it.
double avalanche_from(const PreparedKey& pk, std::uint64_t counter, std::uint64_t samples) {
    BlockDraws d(counter);
    std::uint64_t total = 0;
    const std::uint32_t n = pk.program.block_bits;
    for (std::uint64_t s = 0; s < samples; ++s) {
        Block x = d.block(n);
        Block y = encrypt_block(pk, x).value();
        // The flipped inputs are derived from x and use no draws, so a sample moves the counter by
        // just the two draws for x.
        for (std::uint32_t i = 0; i < n; ++i) total += popcount128(y ^ encrypt_block(pk, x ^ (Block{1} << i)).value());
    }
    // Each sample compares n flips over n output bits, so this is the share of all compared bits
    // that changed.
    return static_cast<double>(total) / (static_cast<double>(samples) * n * n);
}

// All stages share one draw counter, so a stage that is skipped moves the blocks of the later
// ones. The two programs encrypt identically and differ only in whether the round trip runs.
TEST(TestBench, DrawOrderWithAndWithoutDecrypt) {
    const std::string spn(TEMPLATES[TEMPLATE_TOY_SPN].source);
    Program without = must_assemble(spn);
    // A bare `halt` as the decrypt entry returns the ciphertext as it is, so the round trip runs
    // in full and fails for every block.
    Program with = must_assemble(spn + "decrypt: halt\n");
    auto key = template_key(TEMPLATE_TOY_SPN);
    TestBenchReport a = bench(without, key, 16);
    TestBenchReport b = bench(with, key, 16);
    EXPECT_EQ(a.verdicts[0], (VerdictLine{"no 'decrypt:' entry — can't check that encryption is reversible", false}));
    EXPECT_FALSE(a.round_trip_example);
    EXPECT_FALSE(a.round_trip);
    EXPECT_EQ(b.verdicts[0].text, "ROUND TRIP FAILS: only 0/256 blocks decrypt correctly");
    // The affine test stops at its first triple (6 draws); the round trip takes 512 draws before it.
    PreparedKey pk = prepare_key(without, key, STEP_BUDGET).value();
    // Three blocks of two draws make the 6 for the affine triple. With a decrypt entry, 256 blocks
    // of two draws come first, which makes 512 + 6.
    EXPECT_DOUBLE_EQ(a.plaintext_avalanche, avalanche_from(pk, 2026 + 6, 16));
    EXPECT_DOUBLE_EQ(b.plaintext_avalanche, avalanche_from(pk, 2026 + 512 + 6, 16));
    EXPECT_NE(a.worst_bias, b.worst_bias);
    EXPECT_FALSE(a.affine);
}

TEST(TestBench, KeystreamOf32BitBlocksCountsEveryBlockValue) {
    Program p = template_program(TEMPLATE_TOY_SPN);
    auto key = template_key(TEMPLATE_TOY_SPN);
    TestBenchReport r = bench(p, key, 1);
    PreparedKey pk = prepare_key(p, key, STEP_BUDGET).value();
    cipher::ByteHistogram want{};
    // CTR mode here encrypts the block numbers 0, 1, 2 and so on. 32768 bytes divided by 4 bytes
    // per block makes 8192 blocks. The order of the bytes within a block doesn't matter to a
    // histogram.
    for (std::uint64_t t = 0; t < 8192; ++t) {
        Block y = encrypt_block(pk, t).value();
        for (int byte = 0; byte < 4; ++byte) want[static_cast<std::uint8_t>(y >> (8 * byte))] += 1;
    }
    EXPECT_EQ(r.keystream_byte_counts, want);
    // A request that isn't a whole number of blocks is rounded up, never cut.
    auto odd = test_bench(p, key, TestBenchOptions{1, 5, 2026});
    ASSERT_TRUE(odd);
    std::uint64_t bytes = 0;
    for (auto c : odd->keystream_byte_counts) bytes += c;
    // Five bytes need two 4-byte blocks, and all 8 bytes are counted.
    EXPECT_EQ(bytes, 8u);
}

// A request for zero samples has to behave like one sample, which also keeps the averages from
// dividing by zero. Both runs share a seed, so the reports have to agree exactly.
TEST(TestBench, ZeroSamplesIsOne) {
    Program p = template_program(TEMPLATE_TOY_FEISTEL);
    auto key = template_key(TEMPLATE_TOY_FEISTEL);
    TestBenchReport zero = bench(p, key, 0);
    TestBenchReport one = bench(p, key, 1);
    EXPECT_EQ(texts(zero), texts(one));
    EXPECT_EQ(zero.avalanche_matrix, one.avalanche_matrix);
    EXPECT_EQ(zero.bit_histogram, one.bit_histogram);
    // With one sample each matrix cell is 0 or 1, so the worst bias is 0.50 for any cipher and
    // says nothing about this one.
    EXPECT_EQ(zero.verdicts[3].text,
              "worst single-bit bias 0.50 (strict avalanche: ideal ≈ 0) (too few samples to judge; use at least 32)");
}

// A fault in any stage ends the bench with that error and no partial report. The rows reach
// different stages: setup, encryption, decryption, keystream and the runs with a changed key.
TEST(TestBench, Errors) {
    struct Case {
        const char* name;
        std::string source;
        std::string want;
    };
    // The key is empty and therefore all zero. In the last row, flipping key bit 96 sets word 3 to
    // 0x80000000, and 2147483648 + 2000 is the address in the message. Key bits are thus counted
    // from the top bit of word 0.
    const Case cases[] = {
        {"looping cipher", "encrypt: jmp encrypt\n", "line 1: step limit of 200000 reached — infinite loop?"},
        {"setup fault", "setup: ld r0, [K + 4096]\nhalt\nencrypt: halt\n",
         "setup: line 1: load from address 4096 is outside memory (0–1023)"},
        {"decrypt fault", "encrypt: halt\ndecrypt: ret\n", "line 2: 'ret' with an empty call stack"},
        // Only the keystream's first counter block has a zero low word.
        {"fault on one block only", "encrypt: jz r1, bad\nhalt\nbad: ld r0, [r0 + 5000]\nhalt\n",
         "line 3: load from address 5000 is outside memory (0–1023)"},
        // Key bit 96 is the first to touch word 3, and it is that word's top bit.
        {"changed key faults", "encrypt: ld r2, [K + 3]\njnz r2, bad\nhalt\nbad: ld r0, [r2 + 2000]\nhalt\n",
         "line 4: load from address 2147485648 is outside memory (0–1023)"},
    };
    for (const Case& c : cases) {
        auto r = test_bench(must_assemble(c.source), {}, TestBenchOptions{4, 64, 2026});
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error(), c.want) << c.name;
    }
}

TEST(TestBench, SpeckPassesEveryFigure) {
    Program p = template_program(TEMPLATE_SPECK);
    auto key = template_key(TEMPLATE_SPECK);
    TestBenchReport r = bench(p, key, 64);
    for (const auto& v : r.verdicts) EXPECT_TRUE(v.pass) << v.text;
    EXPECT_EQ(r.setup_steps, 270u);
    // 218 / 8 is 27.25, a tie that is printed as 27.2 because the digit is rounded to even.
    EXPECT_EQ(r.verdicts[6].text, "cost: 218 instructions per block (27.2 per byte)");
    // The strict-avalanche rule: judged from 32 samples on, against the ideal cipher's spread.
    TestBenchReport few = bench(p, key, 8);
    // With too few samples the verdict counts as failed even for a good cipher, so the note in the
    // text is what separates "not judged" from "bad".
    EXPECT_FALSE(few.verdicts[3].pass);
    EXPECT_TRUE(few.verdicts[3].text.ends_with(" (too few samples to judge; use at least 32)")) << few.verdicts[3].text;
    TestBenchReport s32 = bench(p, key, 32);
    EXPECT_GT(s32.worst_bias, 0.25);  // the old fixed 0.25 would fail a published cipher here
    // Passes because the limit for 64-bit blocks at 32 samples is about 0.46, not the 0.25 that
    // applies to larger counts.
    EXPECT_TRUE(s32.verdicts[3].pass) << s32.verdicts[3].text;
    EXPECT_TRUE(r.verdicts[3].pass);
    // Reruns are identical.
    TestBenchReport again = bench(p, key, 64);
    EXPECT_EQ(texts(again), texts(r));
    EXPECT_EQ(again.avalanche_matrix, r.avalanche_matrix);
    EXPECT_EQ(again.keystream_byte_counts, r.keystream_byte_counts);
    EXPECT_DOUBLE_EQ(again.key_avalanche, r.key_avalanche);
}

// The AES comparison figures can be handed in to avoid computing them again; leaving them unset
// makes the job work them out.
TEST(TestBench, JobReusesOrComputesTheAesFigures) {
    TestBenchJobInput in{template_program(TEMPLATE_XOR_ONLY), template_key(TEMPLATE_XOR_ONLY), std::nullopt,
                         TestBenchOptions{2, 4096, 2026}};
    auto fresh = test_bench_job(in);
    ASSERT_TRUE(fresh) << fresh.error();
    ASSERT_TRUE(fresh->aes);
    EXPECT_EQ(fresh->aes->tests.size(), 4u);
    EXPECT_NEAR(fresh->aes->avalanche, 0.5, 0.1);
    // An avalanche of 0.25 is far from what AES gives, so finding it in the result proves that the
    // figures were passed through and not recomputed.
    in.aes = AesBenchFigures{{}, 0.25};
    auto kept = test_bench_job(in);
    ASSERT_TRUE(kept);
    EXPECT_DOUBLE_EQ(kept->aes->avalanche, 0.25);
    in.program = must_assemble("encrypt: jmp encrypt");
    // An error in the user's program fails the whole job, even when the AES figures are already
    // there.
    EXPECT_EQ(test_bench_job(in).error(), "line 1: step limit of 200000 reached — infinite loop?");
}

}  // namespace
}  // namespace qm::emu
