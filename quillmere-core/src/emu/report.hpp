#pragma once
// The Markdown design report: the design, its source without the key, and the latest results.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emu/ai_attack.hpp"
#include "emu/break_it.hpp"
#include "emu/challenges.hpp"
#include "emu/program.hpp"
#include "emu/test_bench.hpp"

namespace qm::emu {

inline constexpr std::string_view REPORT_VERSION = "0.4.2";

struct ReportInput {
    Program program;
    std::string source;    // with its .quasm header
    std::string key_text;  // parsed for the cost measurement; the key itself is never written
    std::optional<TestBenchReport> test_bench;
    std::optional<BreakItResult> break_it;
    std::optional<AiAttackResult> ai_attack;
    std::array<std::optional<Result<ChallengeOutcome>>, 5> challenges;  // by challenge number − 1
};

std::string markdown_report(const ReportInput& input);
// "|" written as "\|".
std::string escape_table_cell(std::string_view text);

}  // namespace qm::emu
