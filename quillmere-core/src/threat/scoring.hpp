#pragma once
// Likelihood × impact risk, its levels, and the rankings the threat tab shows every frame.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "threat/tables.hpp"

namespace qm::threat {

enum class RiskLevel : std::uint8_t { Low, Medium, High, Critical };

std::uint8_t risk(const Attack& attack);
// The four bands (below 5, below 10, below 16, otherwise); the tab's colours use them too.
RiskLevel risk_level(std::uint8_t risk);
std::string_view risk_level_word(RiskLevel level);

std::uint32_t profile_total_risk(std::uint8_t target);
std::array<std::uint32_t, CATEGORY_COUNT> risk_by_category(std::uint8_t target);
std::vector<const Attack*> attacks_by_risk(std::uint8_t target, bool ai_only);

struct DefenseScore {
    const Defense* defense;
    std::uint32_t score;
    std::vector<std::string_view> helps_against;  // attack names in table order
};
std::vector<DefenseScore> ranked_defenses(std::uint8_t target);

bool is_technique_id(std::string_view text);
bool is_atlas_technique_id(std::string_view text);

}  // namespace qm::threat
