/*
 * Judges a user's cipher program against five goals by running it, not by inspecting its text.
 * check_challenge prepares the key once and hands the result to one checker, which combines round
 * trips, avalanche, the affine attack, the test bench or the AI attack. Checkers return at the
 * first condition that settles the outcome, so their order decides which message the user sees.
 * Errors travel up as failed Results, while an unmet goal is a normal outcome with passed = false.
 * Seeds are fixed, so the block draws made here repeat from run to run.
 */
#include "emu/challenges.hpp"

#include <fmt/format.h>

#include "common/text.hpp"
#include "emu/ai_attack.hpp"
#include "emu/assembler.hpp"
#include "emu/break_it.hpp"
#include "emu/draws.hpp"
#include "emu/templates.hpp"
#include "emu/test_bench.hpp"

namespace qm::emu {

// number selects the case in check_challenge, so the two must stay in step. The 49% in the first
// text is written out by hand, while the check reads FEISTEL_AVALANCHE; change both together.
const std::array<Challenge, 5> CHALLENGES = {{
    {"Fewest-round Feistel",
     "Load 'Toy Feistel' and lower ROUNDS (or improve F) until plaintext avalanche is still ≥ 49% and decrypt still "
     "works. Passes when ROUNDS is at most the minimum the stock F needs.",
     1},
    {"Decrypt the Toy SPN",
     "Load 'Toy SPN' and write its decrypt: routine (invert the mixing layer, then use SINV). Passes when encrypt is "
     "unchanged and decrypt(encrypt(x)) = x for all test blocks.",
     2},
    {"Break the Linear-only SPN",
     "Load 'Linear-only SPN' (or any affine cipher that is not plain XOR) and show the attack recovers A and c and "
     "decrypts every verification block without the key.",
     3},
    {"Unbreakable (by this attack)",
     "Write your OWN cipher (not the stock Speck/XTEA templates) that the Break-it attack can't break AND that passes "
     "every test-bench verdict (round trip, non-affine, avalanche, SAC, key avalanche, randomness). Still not "
     "'secure'!",
     4},
    {"Beat the AI",
     "Design your OWN cipher (not the stock Speck/XTEA templates) that decrypts (256/256 round trips), is not affine "
     "(Break-it fails) and keeps the AI attack at a coin flip (z ≤ 5) for Δ = bit 0, bit n/2 and bit n−1. The "
     "instruction cost per block is reported: compete on efficiency, not on piling up rounds.",
     5},
}};

namespace {

// A fraction, not a percentage: the outcome message multiplies it by 100.
constexpr double FEISTEL_AVALANCHE = 0.49;
constexpr std::uint64_t MAX_PAR_ROUNDS = 16;

// Every ".const ROUNDS" line set to r; lines joined with a line feed.
std::string feistel_with_rounds(std::uint64_t r) {
    std::string out;
    std::string_view src = TOY_FEISTEL_SOURCE;
    std::size_t start = 0;
    bool first = true;
    // The bound is <= so that a source ending in a line feed yields one last empty line and keeps
    // that line feed: for "a\n", start becomes 2, equal to the size, and the output is "a\n"
    // again. The break below ends the loop when no further line feed is found.
    while (start <= src.size()) {
        std::size_t nl = src.find('\n', start);
        std::string_view line = src.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!first) out += '\n';
        first = false;
        // The whole line is replaced, so its indentation and whatever follows the name, such as a
        // trailing comment, are dropped.
        if (trim_start_white_space(line).starts_with(".const ROUNDS")) {
            out += fmt::format(".const ROUNDS {}", r);
        } else {
            out.append(line);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

std::string stock_text(const std::string& name) {
    return fmt::format(
        "this is the stock {} template — not your own design. Change the algorithm (round function, key schedule, "
        "round count…) and check again",
        name);
}

constexpr const char* AFFINE_RECOVERED = "the Break-it attack recovers your cipher (it is affine) — add non-linearity";

// Par is measured, not stored: the stock Feistel is rebuilt with 1, 2, 3 and more rounds under the
// user's own key words until its avalanche reaches the limit. Par can therefore differ between
// keys. The user's program must then declare no more rounds than par, reach the same limit itself
// and decrypt 64 of 64 blocks.
Result<ChallengeOutcome> fewest_round_feistel(const Program& program, const PreparedKey& user,
                                              const std::vector<std::uint32_t>& key_words) {
    auto rounds = program.consts.find("ROUNDS");
    if (rounds == program.consts.end()) {
        return ChallengeOutcome{false, "define the round count with '.const ROUNDS n' (as in Toy Feistel)"};
    }
    // Stays at this value if no round count up to the maximum reaches the limit.
    std::uint64_t par = MAX_PAR_ROUNDS;
    for (std::uint64_t r = 1; r <= MAX_PAR_ROUNDS; ++r) {
        auto stock = assemble_stock(feistel_with_rounds(r));
        if (!stock) return fail(stock.error());
        auto pk = prepare_key(*stock, key_words, STEP_BUDGET);
        if (!pk) return fail(pk.error());
        auto a = quick_avalanche(*pk, 16);
        if (!a) return fail(a.error());
        if (*a >= FEISTEL_AVALANCHE) {
            par = r;
            break;
        }
    }
    auto a = quick_avalanche(user, 32);
    if (!a) return fail(a.error());
    auto rt = round_trip_count(user, 64, 5);
    if (!rt) return fail(rt.error());
    // has_value() must come before **rt, since a program without decrypt: gives an empty optional;
    // it fails here and the message says what is missing.
    bool passed = rounds->second <= par && rt->has_value() && **rt == 64 && *a >= FEISTEL_AVALANCHE;
    std::string trip = rt->has_value() ? fmt::format("{}/64", **rt) : "missing decrypt:";
    return ChallengeOutcome{passed, fmt::format("ROUNDS = {} (par for the stock F: {}) · avalanche {:.1f}% (need ≥ "
                                                "{:.0f}%) · round trip {}",
                                                rounds->second, par, 100.0 * *a, 100.0 * FEISTEL_AVALANCHE, trip)};
}

// Runs the user's encrypt beside the stock one with the same key words and the same 32 blocks, so
// a changed encrypt is caught before decrypt is judged. Equality is tested on outputs, so
// rewritten code that gives the same results is accepted.
Result<ChallengeOutcome> decrypt_toy_spn(const Program& program, const PreparedKey& user,
                                         const std::vector<std::uint32_t>& key_words) {
    auto stock = assemble_stock(TOY_SPN_SOURCE);
    if (!stock) return fail(stock.error());
    // Checked before any run because blocks are drawn at the user's width, and outputs of ciphers
    // with different widths could not be compared.
    if (program.block_bits != stock->block_bits) {
        return ChallengeOutcome{false, fmt::format("the Toy SPN uses .block {} — load the 'Toy SPN' template first",
                                                   stock->block_bits)};
    }
    auto stock_key = prepare_key(*stock, key_words, STEP_BUDGET);
    if (!stock_key) return fail(stock_key.error());
    Machine mu = new_machine(user);
    Machine ms = new_machine(*stock_key);
    BlockDraws draws(99);
    for (int i = 0; i < 32; ++i) {
        Block x = draws.block(program.block_bits);
        auto yu = run_entry(user, mu, program.encrypt, x);
        if (!yu) return fail(yu.error());
        auto ys = run_entry(*stock_key, ms, stock->encrypt, x);
        if (!ys) return fail(ys.error());
        if (yu->output != ys->output) {
            return ChallengeOutcome{false, "encrypt differs from the Toy SPN template — keep encrypt unchanged"};
        }
    }
    auto rt = round_trip_count(user, 256, 3);
    if (!rt) return fail(rt.error());
    if (!rt->has_value()) return ChallengeOutcome{false, "no 'decrypt:' label yet — write the decrypt routine"};
    if (**rt == 256) return ChallengeOutcome{true, "decrypt(encrypt(x)) = x for 256/256 random blocks — well done!"};
    return ChallengeOutcome{false, fmt::format("decrypt is wrong: only {}/256 blocks round-trip", **rt)};
}

Result<ChallengeOutcome> break_linear_spn(const Program& program, const PreparedKey& user) {
    auto b = break_it(user, 17);
    if (!b) return fail(b.error());
    if (!b->verified) {
        return ChallengeOutcome{false, "the program is not affine — the attack can't break it (load 'Linear-only SPN')"};
    }
    // Must come before the inverse test: plain XOR has the identity as its matrix, which is
    // invertible, and would otherwise pass the challenge.
    if (b->key_material) {
        return ChallengeOutcome{false, "that's just XOR with a key (A = identity) — try the Linear-only SPN"};
    }
    if (!b->inverse) {
        return ChallengeOutcome{false, fmt::format("affine but A is singular (rank {}/{}) — not decryptable", b->rank,
                                                   b->block_bits)};
    }
    Machine m = new_machine(user);
    // A seed other than the one given to break_it yields blocks that the model check did not use.
    // Each block takes two draws, so 100 blocks cover counters 18 to 217 there and 4243 to 4442
    // here.
    BlockDraws draws(4242);
    for (std::uint64_t k = 0; k < BREAK_IT_CHECKS; ++k) {
        Block x = draws.block(program.block_bits);
        auto y = run_entry(user, m, program.encrypt, x);
        if (!y) return fail(y.error());
        // affine_decrypt returns an optional, and an empty one also compares unequal to x, so a
        // missing inverse would count as a failure.
        if (affine_decrypt(*b, y->output) != x) {
            return ChallengeOutcome{false, "key-free decryption failed on a random block"};
        }
    }
    // rank is printed on both sides of the slash because an inverse exists only when the rank
    // equals the block width.
    return ChallengeOutcome{true, fmt::format("broken with {} chosen plaintexts: rank {}/{}, {}/{} random ciphertexts "
                                              "decrypted without the key",
                                              b->queries, b->rank, b->rank, BREAK_IT_CHECKS, BREAK_IT_CHECKS)};
}

// Runs the comparison with the stock ciphers first, then the affine attack, then the test bench,
// so a copied template is turned away before the measurements start. A verified model means the
// attack succeeded and ends the check.
Result<ChallengeOutcome> unbreakable(const Program& program, const PreparedKey& user,
                                     const std::vector<std::uint32_t>& key_words) {
    if (auto stock = stock_cipher_name(program)) return ChallengeOutcome{false, stock_text(*stock)};
    auto b = break_it(user, 23);
    if (!b) return fail(b.error());
    if (b->verified) return ChallengeOutcome{false, AFFINE_RECOVERED};
    auto bench = test_bench(program, key_words, TestBenchOptions{64, 32768, 2026});
    if (!bench) return fail(bench.error());
    // Gathers the text of each failed verdict, so the user sees them together; an empty string
    // afterwards means that none failed.
    std::string flagged;
    for (const VerdictLine& v : bench->verdicts) {
        if (v.pass) continue;
        if (!flagged.empty()) flagged += "; ";
        flagged += v.text;
    }
    if (flagged.empty()) {
        return ChallengeOutcome{
            true, "attack fails and every test-bench verdict passes. (Still EXPERIMENTAL — passing tests is not security.)"};
    }
    return ChallengeOutcome{false, "attack fails ✔ but the test bench flags: " + flagged};
}

Result<ChallengeOutcome> beat_the_ai(const Program& program, const PreparedKey& user) {
    if (auto stock = stock_cipher_name(program)) return ChallengeOutcome{false, stock_text(*stock)};
    // Measured before the pass conditions because both closing messages, win or lose, report it.
    auto cost = measure_cost(user, 64, 55);
    if (!cost) return fail(cost.error());
    std::string cost_text = fmt::format("cost {:.0f} instructions per block (lower is better)", *cost);
    auto rt = round_trip_count(user, 256, 5);
    if (!rt) return fail(rt.error());
    if (!rt->has_value()) return ChallengeOutcome{false, "no 'decrypt:' entry — a cipher you can't decrypt doesn't count"};
    if (**rt != 256) {
        return ChallengeOutcome{false, fmt::format("round trip fails: only {}/256 blocks decrypt correctly", **rt)};
    }
    auto b = break_it(user, 29);
    if (!b) return fail(b.error());
    if (b->verified) return ChallengeOutcome{false, AFFINE_RECOVERED};
    // Keeps m - 1 from wrapping to 4294967295 if the width were 0. For a 64-bit block the three
    // differences are bits 0, 32 and 63.
    const std::uint32_t m = std::max<std::uint32_t>(program.block_bits, 1);
    const std::uint32_t bits[] = {0, m / 2, m - 1};
    std::string lines;
    bool any_wins = false;
    for (std::uint32_t bit : bits) {
        auto ai = ai_attack(user, AiAttackOptions{8000, 3000, 6, 5005, bit});
        if (!ai) return fail(ai.error());
        // One win is enough to fail, but the loop goes on so that the message lists the accuracy
        // and z-score for all three differences.
        any_wins = any_wins || ai->ai_wins;
        if (!lines.empty()) lines += "; ";
        lines += fmt::format("Δ = bit {}: {:.1f}%, z = {:.1f} {}", bit, 100.0 * ai->test_accuracy, ai->z_score,
                             ai->ai_wins ? "✖" : "✔");
    }
    if (any_wins) {
        return ChallengeOutcome{false, fmt::format("round trip ✔ · not affine ✔ · but the AI wins ({}) — add rounds or "
                                                   "diffusion · {}",
                                                   lines, cost_text)};
    }
    return ChallengeOutcome{true, fmt::format("round trip 256/256 ✔ · not affine ✔ · AI fails on every Δ ({}) · {}. "
                                              "Still EXPERIMENTAL — a stronger model or more data may win.",
                                              lines, cost_text)};
}

}  // namespace

// There are three kinds of result: an error if any run fails, an empty optional without decrypt:,
// and otherwise the number of matching blocks. A fault in a single block discards the count so
// far. One machine serves both directions, and the same seed gives the same blocks.
Result<std::optional<std::uint64_t>> round_trip_count(const PreparedKey& prepared, std::uint64_t blocks,
                                                      std::uint64_t seed) {
    if (!prepared.program.decrypt) return std::optional<std::uint64_t>();
    const std::uint32_t n = prepared.program.block_bits;
    Machine m = new_machine(prepared);
    BlockDraws draws(seed);
    std::uint64_t good = 0;
    for (std::uint64_t k = 0; k < blocks; ++k) {
        Block x = draws.block(n);
        auto y = run_entry(prepared, m, prepared.program.encrypt, x);
        if (!y) return fail(y.error());
        auto z = run_entry(prepared, m, *prepared.program.decrypt, y->output);
        if (!z) return fail(z.error());
        if (z->output == x) ++good;
    }
    return std::optional<std::uint64_t>(good);
}

Result<double> measure_cost(const PreparedKey& prepared, std::uint64_t blocks, std::uint64_t seed) {
    // Zero blocks would make the mean below a division of zero by zero.
    if (blocks == 0) return fail("need at least one block to measure the cost");
    Machine m = new_machine(prepared);
    BlockDraws draws(seed);
    std::uint64_t steps = 0;
    for (std::uint64_t k = 0; k < blocks; ++k) {
        auto y = run_entry(prepared, m, prepared.program.encrypt, draws.block(prepared.program.block_bits));
        if (!y) return fail(y.error());
        steps += y->steps;
    }
    return static_cast<double>(steps) / static_cast<double>(blocks);
}

// Compares only the instruction lists, so a program that differs from a template just in its
// initial memory still counts as stock. The first match in STOCK_CIPHERS order gives the name, and
// an entry that does not assemble is skipped.
std::optional<std::string> stock_cipher_name(const Program& program) {
    for (const StockCipher& stock : STOCK_CIPHERS) {
        auto p = assemble(stock.source);
        if (!p) continue;
        const auto& a = p->instrs;
        const auto& b = program.instrs;
        // Equal sizes also keep b[i] in range in the loop below.
        if (a.size() != b.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < a.size() && same; ++i) same = a[i].same_operation(b[i]);
        if (same) return std::string(stock.short_name);
    }
    return std::nullopt;
}

// Joins the messages of all assembly errors with "; " into one error text, since callers here pass
// on a single message.
Result<Program> assemble_stock(std::string_view source) {
    auto p = assemble(source);
    if (p) return std::move(p.value());
    std::string joined;
    for (const AsmError& e : p.error()) {
        if (!joined.empty()) joined += "; ";
        joined += to_string(e);
    }
    return fail("internal: " + joined);
}

// The key is prepared before the number is looked at, so a preparation error is reported even for
// an unknown number. Cases 1, 2 and 4 also need the raw key words, because they prepare a stock
// program or start the test bench with the same key.
Result<ChallengeOutcome> check_challenge(std::uint64_t number, const Program& program,
                                         const std::vector<std::uint32_t>& key_words) {
    auto user = prepare_key(program, key_words, STEP_BUDGET);
    if (!user) return fail(user.error());
    switch (number) {
        case 1: return fewest_round_feistel(program, *user, key_words);
        case 2: return decrypt_toy_spn(program, *user, key_words);
        case 3: return break_linear_spn(program, *user);
        case 4: return unbreakable(program, *user, key_words);
        case 5: return beat_the_ai(program, *user);
        default: return fail(fmt::format("unknown challenge {}", number));
    }
}

// Takes its input by value, so the program and key words live in this call for as long as the
// check refers to them.
Result<ChallengeOutcome> challenge_job(ChallengeJobInput input) {
    return check_challenge(input.number, input.program, input.key_words);
}

}  // namespace qm::emu
