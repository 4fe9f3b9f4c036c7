// The five challenges on stock designs, edited stock designs and small purpose-built ciphers.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <bit>

#include "emu/challenges.hpp"
#include "emu/draws.hpp"
#include "helpers.hpp"

namespace qm::emu {
namespace {

using testing::must_assemble;
using testing::must_prepare;
using testing::template_key;
using testing::template_prepared;
using testing::template_program;

// Runs a challenge that should reach a verdict, passed or not. An error is recorded as a test
// failure and a default outcome returned, so the test goes on. Tests that expect an error call
// check_challenge directly.
ChallengeOutcome outcome(std::uint64_t number, const Program& p, const std::vector<std::uint32_t>& key) {
    auto r = check_challenge(number, p, key);
    EXPECT_TRUE(r) << "challenge " << number << ": " << (r ? "" : r.error());
    return r ? r.value() : ChallengeOutcome{};
}

// Edits the first match and fails the test when there is none. Otherwise a changed template could
// leave the edit undone, and the test would quietly run on the stock source.
std::string replace_once(std::string_view text, std::string_view from, std::string_view to) {
    std::string s(text);
    auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string s(text);
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // matched again. `from` must not be empty, since an empty pattern matches everywhere and the
    // loop would never end. A missing pattern is not reported here, unlike in replace_once.
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// The Toy SPN with a decrypt: — its mixing map L has L^32 = 1, so 31 applications invert it.
std::string toy_spn_with_decrypt() {
    // Appends the rounds in reverse: the final key XOR comes off first, then each round undoes
    // mixing, S-box and round key in that order. r1 is lowered before use, so it runs from ROUNDS
    // - 1 down to 0 and matches the round number mixed into the key. L is x ⊕ rol 7 ⊕ rol 19, and
    // squaring it over GF(2) doubles both rotations. After five squarings they are 7·32 and 19·32,
    // both 0 modulo 32, so three copies of x XOR to x. Hence L^31 is the inverse of L.
    return std::string(TEMPLATES[TEMPLATE_TOY_SPN].source) + R"(
decrypt:
    ld r3, [K]
    xor r0, r3
    mov r1, ROUNDS
dec_round:
    sub r1, 1
    mov r4, 31
unmix:
    mov r2, r0
    rol r2, 7
    mov r3, r0
    rol r3, 19
    xor r2, r3
    xor r0, r2
    loop r4, unmix
    sbox4 r0, SINV
    mov r2, r1
    and r2, 3
    ld r3, [K + r2]
    xor r3, r1
    xor r0, r3
    jnz r1, dec_round
    halt
)";
}

// A keyless nonlinear cipher on `words` words: multiply by an odd constant, rotate, mix words.
std::string mul_cipher(unsigned words) {
    // The multiplier must be odd: an even one has no inverse modulo 2^32 and decrypt could not
    // undo the multiplication.
    const std::uint32_t c = 0x9E3779B1;
    std::uint32_t inv = c;  // Newton: each step doubles the correct low bits
    // An odd number squared is 1 modulo 8, so starting from c gives 3 correct bits. The steps
    // raise that to 6, 12, 24 and 48, which covers the 32-bit word by the fourth; the fifth leaves
    // the value as it is. The arithmetic relies on unsigned wraparound.
    for (int i = 0; i < 5; ++i) inv *= 2 - c * inv;
    std::string enc, dec;
    for (unsigned i = 0; i < words; ++i) enc += fmt::format("    mul r{0}, {1}\n    rol r{0}, 7\n    xor r{0}, 0x5bd1e995\n", i, c);
    // Each word is added into the next, then the last is added back into r0, so a change in any
    // word can reach the others over the rounds. For four words that is r1 += r0, r2 += r1, r3 +=
    // r2, r0 += r3.
    for (unsigned i = 0; i + 1 < words; ++i) enc += fmt::format("    add r{}, r{}\n", i + 1, i);
    // The guard matters for one word, where this would emit "add r0, r0". Doubling loses the top
    // bit and can't be reversed.
    if (words > 1) enc += fmt::format("    add r0, r{}\n", words - 1);
    if (words > 1) dec += fmt::format("    sub r0, r{}\n", words - 1);
    // Subtractions run in the opposite order to the additions, so each source register holds the
    // value it had when it was added. For four words: r0 -= r3, r3 -= r2, r2 -= r1, r1 -= r0. The
    // test-then-decrement form ends cleanly at zero with an unsigned index and does nothing for
    // one word.
    for (unsigned i = words - 1; i-- > 0;) dec += fmt::format("    sub r{}, r{}\n", i + 1, i);
    // Undoes XOR, rotation and multiplication in reverse, using the inverse computed above.
    for (unsigned i = 0; i < words; ++i) dec += fmt::format("    xor r{0}, 0x5bd1e995\n    ror r{0}, 7\n    mul r{0}, {1}\n", i, inv);
    // The eight rounds are counted in r8, clear of r0 to r3, which hold the block for the sizes
    // used here (one, two or four words).
    return fmt::format(".block {}\nencrypt:\n    mov r8, 8\nenc_round:\n{}    loop r8, enc_round\n    halt\n"
                       "decrypt:\n    mov r8, 8\ndec_round:\n{}    loop r8, dec_round\n    halt\n",
                       32 * words, enc, dec);
}

TEST(Challenges, Table) {
    ASSERT_EQ(CHALLENGES.size(), 5u);
    // Numbers start at 1 and follow the table order, so row i is challenge i + 1.
    for (std::size_t i = 0; i < CHALLENGES.size(); ++i) EXPECT_EQ(CHALLENGES[i].number, i + 1);
    EXPECT_EQ(CHALLENGES[0].name, "Fewest-round Feistel");
    EXPECT_EQ(CHALLENGES[4].name, "Beat the AI");
}

TEST(Challenges, HelpersAndErrors) {
    Program blank = template_program(TEMPLATE_BLANK);
    // 0 and 6 are the values just outside the valid range of 1 to 5.
    EXPECT_EQ(check_challenge(0, blank, {}).error(), "unknown challenge 0");
    EXPECT_EQ(check_challenge(6, blank, {}).error(), "unknown challenge 6");
    // The key is prepared before the number is looked at.
    Program bad_setup = must_assemble("setup: ret\nencrypt: halt");
    EXPECT_EQ(check_challenge(6, bad_setup, {}).error(), "setup: line 1: 'ret' with an empty call stack");
    // Stock sources report all their assembly errors in one string, joined with "; " and marked as
    // internal.
    EXPECT_EQ(assemble_stock("bogus\nnop").error(),
              "internal: line 1: unknown instruction 'bogus'; line 1: missing required 'encrypt:' label");
    PreparedKey pk = must_prepare("encrypt: halt");
    // A mean over zero blocks has no value, so this is an error and not a cost of 0.
    EXPECT_EQ(measure_cost(pk, 0, 55).error(), "need at least one block to measure the cost");
    // The halt itself counts as an instruction, so the shortest program costs 1.0 per block.
    EXPECT_DOUBLE_EQ(measure_cost(pk, 3, 55).value(), 1.0);
    // A missing decrypt: is a successful result holding an empty optional. That keeps it distinct
    // both from a run error and from a count of 0, which the last line here expects.
    EXPECT_FALSE(round_trip_count(pk, 10, 5).value().has_value());
    EXPECT_EQ(round_trip_count(template_prepared(TEMPLATE_XOR_ONLY), 64, 5).value(), 64u);
    // Encrypt leaves the block alone and decrypt inverts r0, so every block comes back changed.
    EXPECT_EQ(round_trip_count(must_prepare("encrypt: halt\ndecrypt: not r0\nhalt"), 64, 5).value(), 0u);
}

TEST(Challenges, FewestRoundFeistel) {
    auto key = template_key(TEMPLATE_TOY_FEISTEL);
    std::string stock(TEMPLATES[TEMPLATE_TOY_FEISTEL].source);
    // Changes the round constant and nothing else, so the key and the round function stay the same
    // between runs.
    auto with_rounds = [&](int r) {
        return outcome(1, must_assemble(replace_once(stock, ".const ROUNDS 8", fmt::format(".const ROUNDS {}", r))), key);
    };
    // The stock F reaches 49 % avalanche at 4 rounds, so the stock 8 rounds are over par.
    EXPECT_EQ(outcome(1, must_assemble(stock), key),
              (ChallengeOutcome{false, "ROUNDS = 8 (par for the stock F: 4) · avalanche 50.0% (need ≥ 49%) · round trip 64/64"}));
    // Par itself passes, so the limit is inclusive. The exact avalanche figure is left out of the
    // check and shown if the test fails.
    ChallengeOutcome at_par = with_rounds(4);
    EXPECT_TRUE(at_par.passed) << at_par.message;
    EXPECT_TRUE(at_par.message.starts_with("ROUNDS = 4 (par for the stock F: 4) · avalanche ")) << at_par.message;
    ChallengeOutcome one_round = with_rounds(1);
    EXPECT_FALSE(one_round.passed) << one_round.message;  // under par, but the avalanche is too low
    EXPECT_TRUE(one_round.message.starts_with("ROUNDS = 1 (par for the stock F: 4) · avalanche ")) << one_round.message;

    // A program without the ROUNDS constant gets a failed outcome with a hint, not an error.
    ChallengeOutcome no_rounds = outcome(1, must_assemble("encrypt: halt"), key);
    EXPECT_EQ(no_rounds, (ChallengeOutcome{false, "define the round count with '.const ROUNDS n' (as in Toy Feistel)"}));
    // Drops the text from "decrypt:" up to the "; F:" comment and keeps what follows, so the round
    // function is still there for encrypt and the program assembles.
    std::string no_decrypt = stock.substr(0, stock.find("decrypt:")) + stock.substr(stock.find("; F:"));
    ChallengeOutcome missing = outcome(1, must_assemble(no_decrypt), key);
    EXPECT_FALSE(missing.passed);
    // The missing routine is reported at the end of the usual message, after the rounds and
    // avalanche, and still fails the challenge.
    EXPECT_TRUE(missing.message.ends_with(" · round trip missing decrypt:")) << missing.message;
}

TEST(Challenges, DecryptTheToySpn) {
    auto key = template_key(TEMPLATE_TOY_SPN);
    std::string stock(TEMPLATES[TEMPLATE_TOY_SPN].source);
    EXPECT_EQ(outcome(2, must_assemble(stock), key),
              (ChallengeOutcome{false, "no 'decrypt:' label yet — write the decrypt routine"}));
    EXPECT_EQ(outcome(2, template_program(TEMPLATE_TOY_FEISTEL), key),
              (ChallengeOutcome{false, "the Toy SPN uses .block 32 — load the 'Toy SPN' template first"}));
    // This source also lacks decrypt:, yet the message is about encrypt, so the comparison with
    // the template has to come before the check for the label.
    EXPECT_EQ(outcome(2, must_assemble(replace_once(stock, "rol r2, 7", "rol r2, 9")), key),
              (ChallengeOutcome{false, "encrypt differs from the Toy SPN template — keep encrypt unchanged"}));
    EXPECT_EQ(outcome(2, must_assemble(toy_spn_with_decrypt()), key),
              (ChallengeOutcome{true, "decrypt(encrypt(x)) = x for 256/256 random blocks — well done!"}));
    // With 30 applications each round undoes L^30 instead of L^31 and stays one L short of the
    // identity, so no block returns.
    EXPECT_EQ(outcome(2, must_assemble(replace_once(toy_spn_with_decrypt(), "mov r4, 31", "mov r4, 30")), key),
              (ChallengeOutcome{false, "decrypt is wrong: only 0/256 blocks round-trip"}));
}

TEST(Challenges, BreakTheLinearSpn) {
    // 65 is E(0) plus one query for each of the 64 block bits.
    EXPECT_EQ(outcome(3, template_program(TEMPLATE_LINEAR_SPN), template_key(TEMPLATE_LINEAR_SPN)),
              (ChallengeOutcome{true, "broken with 65 chosen plaintexts: rank 64/64, 100/100 random ciphertexts "
                                      "decrypted without the key"}));
    // XOR-only is affine and breakable as well, but an identity matrix is turned down so that the
    // challenge needs a cipher with real mixing.
    EXPECT_EQ(outcome(3, template_program(TEMPLATE_XOR_ONLY), template_key(TEMPLATE_XOR_ONLY)),
              (ChallengeOutcome{false, "that's just XOR with a key (A = identity) — try the Linear-only SPN"}));
    EXPECT_EQ(outcome(3, template_program(TEMPLATE_SPECK), template_key(TEMPLATE_SPECK)),
              (ChallengeOutcome{false, "the program is not affine — the attack can't break it (load 'Linear-only SPN')"}));
    // Clearing bit 0 of r1 fixes one output bit: still affine, but the rank is 63 and there is no
    // inverse to decrypt with.
    EXPECT_EQ(outcome(3, must_assemble("encrypt: and r1, 0xFFFFFFFE\nhalt"), {}),
              (ChallengeOutcome{false, "affine but A is singular (rank 63/64) — not decryptable"}));
    // Affine on every block but the first one the key-free check draws (seed 4242).
    BlockDraws d(4242);
    // Using the same seed reproduces the first block that the key-free check will draw.
    Block odd_one = d.block(64);
    // The program rotates r0 and XORs it into r1, which is invertible and linear, then inverts r1
    // for one single input. The comparisons run after that step, so the constants are the
    // transformed halves: the high word rotated by 1, and that value XORed with the low word. One
    // exception among 2^64 blocks is all but certain to escape the attack's 100 samples, so the
    // failure appears in the later decryption check.
    std::string trap = fmt::format(
        "encrypt:\nrol r0, 1\nxor r1, r0\njeq r0, {}, hi\nhalt\nhi: jeq r1, {}, lo\nhalt\nlo: not r1\nhalt\n",
        std::rotl(static_cast<std::uint32_t>(odd_one >> 32), 1),
        std::rotl(static_cast<std::uint32_t>(odd_one >> 32), 1) ^ static_cast<std::uint32_t>(odd_one));
    EXPECT_EQ(outcome(3, must_assemble(trap), {}), (ChallengeOutcome{false, "key-free decryption failed on a random block"}));
    // The zero block takes the jump to a ret with no call. A run error is returned as an error,
    // not turned into a failed outcome.
    EXPECT_EQ(check_challenge(3, must_assemble("encrypt: jz r1, x\nhalt\nx: ret"), {}).error(),
              "line 3: 'ret' with an empty call stack");
}

TEST(Challenges, StockCiphersAreNotYourOwn) {
    struct Case {
        std::size_t row;
        const char* name;
        const char* one_change_from;
        const char* one_change_to;
    };
    // Each edit keeps encrypt and decrypt each other's inverse.
    const Case cases[] = {
        {TEMPLATE_SPECK, "Speck64/128", "    ror r3, 8\n    add r3, r0", "    ror r3, 7\n    add r3, r0"},
        {TEMPLATE_XTEA, "XTEA", "shr r5, 11", "shr r5, 10"},
    };
    for (const Case& c : cases) {
        std::string src(TEMPLATES[c.row].source);
        auto key = template_key(c.row);
        // Changes the name, adds comments and shifts the line numbers, but leaves the instructions
        // alone. Recognition must not depend on any of these.
        std::string renamed = "; my very own design\n" + replace_once(src, std::string(".name ") + c.name, ".name Mine") +
                              "\n; more comments\n";
        Program p = must_assemble(renamed);
        EXPECT_EQ(stock_cipher_name(p), std::optional<std::string>(c.name));
        std::string stock_text = fmt::format(
            "this is the stock {} template — not your own design. Change the algorithm (round function, key schedule, "
            "round count…) and check again",
            c.name);
        EXPECT_EQ(outcome(4, p, key), (ChallengeOutcome{false, stock_text})) << c.name;
        EXPECT_EQ(outcome(5, p, key), (ChallengeOutcome{false, stock_text})) << c.name;

        // Replaces each occurrence, because an edit made in one place but not in its counterpart
        // could leave encrypt and decrypt out of step.
        Program changed = must_assemble(replace_all(src, c.one_change_from, c.one_change_to));
        EXPECT_FALSE(stock_cipher_name(changed)) << c.name;
        ChallengeOutcome four = outcome(4, changed, key);
        EXPECT_NE(four.message, stock_text);
        // Getting this message shows that a small change to a stock cipher is enough to be judged
        // as a design of its own, and that it then goes through the full attack and test bench.
        EXPECT_EQ(four, (ChallengeOutcome{true, "attack fails and every test-bench verdict passes. (Still EXPERIMENTAL — "
                                                "passing tests is not security.)"}))
            << c.name;
        ChallengeOutcome five = outcome(5, changed, key);
        EXPECT_TRUE(five.passed) << five.message;
        // The AI scores and the cost are left out of the comparison; the fixed text on either side
        // is pinned instead.
        EXPECT_TRUE(five.message.starts_with("round trip 256/256 ✔ · not affine ✔ · AI fails on every Δ (Δ = bit 0: "))
            << five.message;
        EXPECT_TRUE(five.message.ends_with(" instructions per block (lower is better). Still EXPERIMENTAL — a stronger "
                                           "model or more data may win."))
            << five.message;
    }
    // Being a template is not enough to be refused: Toy Feistel is one too, yet it has no stock
    // cipher name.
    EXPECT_FALSE(stock_cipher_name(template_program(TEMPLATE_TOY_FEISTEL)));
}

TEST(Challenges, UnbreakableFlagsWhatTheBenchFlags) {
    EXPECT_EQ(outcome(4, template_program(TEMPLATE_LINEAR_SPN), template_key(TEMPLATE_LINEAR_SPN)),
              (ChallengeOutcome{false, "the Break-it attack recovers your cipher (it is affine) — add non-linearity"}));
    EXPECT_EQ(outcome(4, template_program(TEMPLATE_TOY_SPN), template_key(TEMPLATE_TOY_SPN)),
              (ChallengeOutcome{false, "attack fails ✔ but the test bench flags: no 'decrypt:' entry — can't check "
                                       "that encryption is reversible"}));
    // Several failing verdicts are joined in their order.
    std::string keyless = mul_cipher(2);
    EXPECT_EQ(outcome(4, must_assemble(keyless.substr(0, keyless.find("decrypt:"))), {}),
              (ChallengeOutcome{false, "attack fails ✔ but the test bench flags: no 'decrypt:' entry — can't check "
                                       "that encryption is reversible; key avalanche 0.0% (ideal 50%)"}));
}

TEST(Challenges, BeatTheAi) {
    EXPECT_EQ(outcome(5, template_program(TEMPLATE_TOY_SPN), template_key(TEMPLATE_TOY_SPN)),
              (ChallengeOutcome{false, "no 'decrypt:' entry — a cipher you can't decrypt doesn't count"}));
    // This cipher is affine too, so the message shows that the round trip is judged before the
    // Break-it attack.
    EXPECT_EQ(outcome(5, must_assemble("encrypt: not r0\nhalt\ndecrypt: halt"), {}),
              (ChallengeOutcome{false, "round trip fails: only 0/256 blocks decrypt correctly"}));
    // XOR-only decrypts correctly, which lets it pass the round-trip check and be stopped by the
    // attack.
    EXPECT_EQ(outcome(5, template_program(TEMPLATE_XOR_ONLY), template_key(TEMPLATE_XOR_ONLY)),
              (ChallengeOutcome{false, "the Break-it attack recovers your cipher (it is affine) — add non-linearity"}));
    // Two rounds are enough to be reversible and not affine, so this design reaches the AI stage
    // and loses there.
    std::string two_rounds = replace_once(TEMPLATES[TEMPLATE_TOY_FEISTEL].source, ".const ROUNDS 8", ".const ROUNDS 2");
    ChallengeOutcome weak = outcome(5, must_assemble(two_rounds), template_key(TEMPLATE_TOY_FEISTEL));
    EXPECT_FALSE(weak.passed);
    EXPECT_TRUE(weak.message.starts_with("round trip ✔ · not affine ✔ · but the AI wins (Δ = bit 0: ")) << weak.message;
    EXPECT_NE(weak.message.find(" ✖"), std::string::npos) << weak.message;
    EXPECT_TRUE(weak.message.ends_with(") — add rounds or diffusion · cost 31 instructions per block (lower is better)"))
        << weak.message;
    struct Case {
        unsigned words;
        unsigned bits[3];
    };
    // The differences tried depend on the block size: the lowest bit, the middle bit and the top
    // bit. For 64 bits that is 0, 64 / 2 = 32 and 64 - 1 = 63.
    const Case cases[] = {{1, {0, 16, 31}}, {2, {0, 32, 63}}, {4, {0, 64, 127}}};
    for (const Case& c : cases) {
        ChallengeOutcome o = outcome(5, must_assemble(mul_cipher(c.words)), {});
        for (unsigned bit : c.bits) {
            EXPECT_NE(o.message.find(fmt::format("Δ = bit {}: ", bit)), std::string::npos) << o.message;
        }
        // Whether the AI wins is left open. Both results start this way and state a cost, while a
        // design rejected earlier has no cost in its message, so the two checks together show that
        // the AI stage was reached.
        EXPECT_TRUE(o.message.starts_with("round trip ")) << o.message;
        EXPECT_NE(o.message.find(" · cost "), std::string::npos) << o.message;
    }
}

TEST(Challenges, JobAndRepeatability) {
    ChallengeJobInput in{template_program(TEMPLATE_LINEAR_SPN), template_key(TEMPLATE_LINEAR_SPN), 3};
    auto a = challenge_job(in);
    auto b = challenge_job(in);
    ASSERT_TRUE(a && b);
    // Two runs on the same input must agree in full, message included, so any random draws inside
    // have to be repeatable.
    EXPECT_EQ(a.value(), b.value());
    in.number = 9;
    EXPECT_EQ(challenge_job(in).error(), "unknown challenge 9");
}

}  // namespace
}  // namespace qm::emu
