/*
 * Builds the Markdown report as one string, appended from top to bottom in the order a reader sees
 * it. markdown_report writes the frame and the embedded source, and hands each optional result to
 * a section helper, or writes "Not run." when it is absent. Results are taken from the input as
 * they are; only the cost may be measured here, when there is no test bench to supply it. Text
 * that could hold a "|" goes through escape_table_cell before it enters a table.
 */
#include "emu/report.hpp"

#include <algorithm>
#include <bit>
#include <fmt/format.h>

#include "emu/quasm.hpp"

namespace qm::emu {

namespace {

// Both numbers are fixed, so each report without a test bench asks measure_cost for the same
// number of blocks with the same seed.
constexpr std::uint64_t COST_BLOCKS = 64;
constexpr std::uint64_t COST_SEED = 55;

// A code block ends at a fence at least as long as the one that opened it, so this one is made
// longer than the longest run of backticks in the text. A run of four gives five; text with no
// backticks gets the minimum of three.
std::string fence_for(std::string_view text) {
    std::size_t longest = 0, run = 0;
    for (char c : text) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

// A test bench result takes precedence and avoids running the program again. Otherwise the key is
// parsed, prepared and measured, and the first step that fails puts its message in the cell as
// "n/a (...)", so a bad key or a failing setup still leaves a complete report.
std::string cost_cell(const ReportInput& in) {
    if (in.test_bench) return fmt::format("{:.0f}", in.test_bench->cost_per_block);
    // A key text that doesn't parse must not quietly become the zero key.
    auto key = parse_emu_key_hex(in.key_text, in.program.key_bits);
    if (!key) return fmt::format("n/a ({})", key.error());
    auto pk = prepare_key(in.program, key.value(), STEP_BUDGET);
    if (!pk) return fmt::format("n/a ({})", pk.error());
    auto cost = measure_cost(*pk, COST_BLOCKS, COST_SEED);
    if (!cost) return fmt::format("n/a ({})", cost.error());
    return fmt::format("{:.0f}", *cost);
}

void test_bench_section(std::string& out, const TestBenchReport& r) {
    for (const VerdictLine& v : r.verdicts) out += fmt::format("- {} {}\n", v.pass ? "✔" : "✖", v.text);
    out += "\nThe NIST SP 800-22 style tests run on the CTR-mode keystream (E(0), E(1), …); a test passes when its "
           "p-value is at least 0.01.\n\n";
    out += "| Test | p-value | Result |\n|---|---|---|\n";
    for (const auto& t : r.keystream_tests) {
        out += fmt::format("| {} | {:.3f} | {} |\n", escape_table_cell(t.name), t.p_value, t.pass ? "PASS" : "FAIL");
    }
    // The avalanche values are fractions scaled to percent here, so 0.5 prints as 50.0%; the
    // entropy is printed unscaled.
    out += fmt::format("\nPlaintext avalanche {:.1f}% · key avalanche {:.1f}% · keystream entropy {:.3f} bits/byte.\n",
                       100.0 * r.plaintext_avalanche, 100.0 * r.key_avalanche, r.keystream_entropy);
}

// The order of the cases matters: the inverse is looked at only once the linear model is verified.
// A verified model without an inverse predicts outputs but can't be turned round to decrypt, so
// the rank is shown in place of the broken verdict.
void break_it_section(std::string& out, const BreakItResult& b) {
    if (!b.verified) {
        out += fmt::format("✔ Attack failed — not affine over GF(2) (the linear model matched {}/{} random blocks).\n",
                           b.matches, b.checks);
    } else if (!b.inverse) {
        out += fmt::format("⚠ Affine (the model predicts every output) but A is singular (rank {}/{}).\n", b.rank,
                           b.block_bits);
    } else {
        out += fmt::format("✖ **BROKEN** — the cipher is affine over GF(2): {} chosen plaintexts recover A and c, and "
                           "any ciphertext decrypts without the key.\n",
                           b.queries);
    }
}

void ai_section(std::string& out, const AiAttackResult& a) {
    std::uint64_t delta_lo = static_cast<std::uint64_t>(a.delta);
    std::uint64_t delta_hi = static_cast<std::uint64_t>(a.delta >> 64);
    // countr_zero is applied to 64-bit halves because the difference can be 128 bits wide. With
    // only bit 70 set, the low half is 0 and the high half is 64, which has 6 trailing zeros, so
    // the result is 64 + 6 = 70. If several bits are set, this names the lowest; the hex value
    // beside it shows the others.
    unsigned bit = delta_lo ? static_cast<unsigned>(std::countr_zero(delta_lo))
                            : 64 + static_cast<unsigned>(std::countr_zero(delta_hi));
    out += ai_verdict_text(a) + "\n\n";
    out += "| Metric | Value |\n|---|---|\n";
    out += fmt::format("| Input difference Δ | bit {} ({}) |\n", bit,
                       format_block_hex(a.delta, static_cast<std::uint32_t>(a.block_bits)));
    out += fmt::format("| Test accuracy (unseen pairs) | {:.2f}% |\n", 100.0 * a.test_accuracy);
    out += fmt::format("| z-score (> 5 = real weakness) | {:.1f} |\n", a.z_score);
    out += fmt::format("| Encryptions used | {} |\n", a.encryptions);
    std::string top;
    // At most five entries are listed, in the order they arrive; an empty list leaves the cell
    // blank.
    for (std::size_t i = 0; i < a.top_bits.size() && i < 5; ++i) {
        if (i) top += ", ";
        top += fmt::format("bit {} ({:+.2f})", a.top_bits[i].first, a.top_bits[i].second);
    }
    out += fmt::format("| Top output bits | {} |\n", top);
}

// Three layers are told apart: no optional means the challenge was not run, a failed Result means
// it could not be judged, and an outcome says passed or not. The finished text is escaped as a
// whole, since the messages come from elsewhere.
std::string challenge_cell(const std::optional<Result<ChallengeOutcome>>& c) {
    if (!c) return "not run";
    if (!*c) return escape_table_cell("error — " + c->error());
    return escape_table_cell(fmt::format("{} — {}", c->value().passed ? "✔ passed" : "✖ not passed",
                                         c->value().message));
}

}  // namespace

// An unescaped "|" would start a new column, so "a|b" becomes "a\|b".
std::string escape_table_cell(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

std::string markdown_report(const ReportInput& in) {
    const Program& p = in.program;
    std::string out;
    out += fmt::format("# {} — a Quillmere cipher design\n\n", p.name);
    out += "> [!WARNING]\n"
           "> **EXPERIMENTAL — for learning only, never for production. This cipher was designed in Quillmere's "
           "cipher design emulator; passing its tests does not make it secure. Protect real data with vetted "
           "standards (AES-256-GCM, ML-KEM, ML-DSA).**\n\n";

    out += "## Summary\n\n| Property | Value |\n|---|---|\n";
    out += fmt::format("| Block size | {} bits |\n", p.block_bits);
    out += fmt::format("| Key size | {} bits |\n", p.key_bits);
    out += fmt::format("| Instruction cost per block | {} (lower is better) |\n", escape_table_cell(cost_cell(in)));
    out += fmt::format("| Program size | {} instructions |\n", p.instrs.size());
    // Encrypt is named unconditionally because a Program always has that entry; setup and decrypt
    // are optional and bring their own commas.
    out += fmt::format("| Entry points | {}encrypt{} |\n\n", p.setup ? "setup, " : "", p.decrypt ? ", decrypt" : "");

    // The report is made to be shared: the key line stays out, the plaintext line stays in.
    QuasmHeader header = read_quasm_header(in.source);
    // The empty key text makes write_quasm_source drop the header's key lines and add none, while
    // the plaintext is passed back in to survive the rewrite.
    std::string embedded = write_quasm_source(in.source, "", header.plaintext.value_or(""));
    std::string fence = fence_for(embedded);
    out += "## Source\n\n";
    out += "Save the block below as a `.quasm` file and load it with the emulator's \"Open .quasm…\" button. The key "
           "is left out on purpose: try to recover it.\n\n";
    // The fence must be computed from the embedded text, not from in.source, because the embedded
    // text is what it encloses.
    out += fence + "asm\n" + embedded + fence + "\n\n";

    out += "## Test bench\n\n";
    if (in.test_bench) {
        test_bench_section(out, *in.test_bench);
    } else {
        out += "Not run.\n";
    }
    out += "\n## Break-it (affine-recovery attack)\n\n";
    if (in.break_it) {
        break_it_section(out, *in.break_it);
    } else {
        out += "Not run.\n";
    }
    out += "\n## AI attack (machine-learning distinguisher)\n\n";
    if (in.ai_attack) {
        ai_section(out, *in.ai_attack);
    } else {
        out += "Not run.\n";
    }

    out += "\n## Challenges\n\n| # | Challenge | Result |\n|---|---|---|\n";
    for (const Challenge& c : CHALLENGES) {
        // Challenge numbers start at 1 and the results array at 0; a number outside 1..5 would
        // read past the array.
        out += fmt::format("| {} | {} | {} |\n", c.number, escape_table_cell(c.name),
                           challenge_cell(in.challenges[c.number - 1]));
    }

    out += "\n## Can you break it?\n\n";
    out += "**Found a weakness? Reply with your attack.** Distinguishers, key recovery, a better Δ for the AI attack "
           "or a cheaper design with the same results are all welcome.\n\n";
    out += fmt::format("<sub>Generated by Quillmere {} — an open workbench where people learn, design and attack "
                       "cryptography, so we can defend our infrastructure against AI-accelerated attacks.</sub>\n",
                       REPORT_VERSION);
    return out;
}

}  // namespace qm::emu
