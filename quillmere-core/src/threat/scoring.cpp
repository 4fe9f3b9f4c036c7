/*
 * Turns the attack and defense tables into scores, totals and rankings, all built on one product,
 * likelihood times impact. The functions that take a target read its attacks through
 * profile_by_index, so a number above 5 gives the last profile. Results are computed anew on each
 * call and point into the tables instead of copying rows. The ID checks at the end look only at
 * the form of a text.
 */
#include "threat/scoring.hpp"

#include <algorithm>

namespace qm::threat {

std::uint8_t risk(const Attack& attack) {
    // The product is computed as int and then narrowed; the tables' ratings go up to 5, so it
    // stays at 25 or less.
    return static_cast<std::uint8_t>(attack.likelihood * attack.impact);
}

RiskLevel risk_level(std::uint8_t r) {
    // The checks run upwards, so each limit belongs to the higher band: 4 is Low, 5 Medium, 10
    // High, 16 Critical.
    if (r < 5) return RiskLevel::Low;
    if (r < 10) return RiskLevel::Medium;
    if (r < 16) return RiskLevel::High;
    return RiskLevel::Critical;
}

std::string_view risk_level_word(RiskLevel level) {
    switch (level) {
        case RiskLevel::Low: return "Low";
        case RiskLevel::Medium: return "Medium";
        case RiskLevel::High: return "High";
        case RiskLevel::Critical: return "Critical";
    }
    // Reached only by a value outside the enumerators.
    return "Low";
}

std::uint32_t profile_total_risk(std::uint8_t target) {
    std::uint32_t total = 0;
    for (const Attack& a : profile_by_index(target).attacks) total += risk(a);
    return total;
}

std::array<std::uint32_t, CATEGORY_COUNT> risk_by_category(std::uint8_t target) {
    std::array<std::uint32_t, CATEGORY_COUNT> sums{};
    // The category's numeric value is the index, so it must stay below CATEGORY_COUNT.
    for (const Attack& a : profile_by_index(target).attacks) sums[static_cast<std::size_t>(a.category)] += risk(a);
    return sums;
}

// std::string_view's operator< is byte order with a proper prefix first, as the ranking needs.
std::vector<const Attack*> attacks_by_risk(std::uint8_t target, bool ai_only) {
    std::vector<const Attack*> list;
    for (const Attack& a : profile_by_index(target).attacks)
        if (!ai_only || a.ai_driven) list.push_back(&a);
    std::stable_sort(list.begin(), list.end(), [](const Attack* a, const Attack* b) {
        // Risk 15 made of 3 · 5 comes before 5 · 3, since the impact decides next.
        if (risk(*a) != risk(*b)) return risk(*a) > risk(*b);
        if (a->impact != b->impact) return a->impact > b->impact;
        return a->name < b->name;
    });
    return list;
}

std::vector<DefenseScore> ranked_defenses(std::uint8_t target) {
    std::vector<DefenseScore> scores;
    scores.reserve(DEFENSES.size());
    for (const Attack& a : profile_by_index(target).attacks) {
        // The same lookup as defenses_for_attack, without building its list per attack.
        for (std::string_view key : a.defenses) {
            const auto row = std::find_if(DEFENSES.begin(), DEFENSES.end(), [&](const Defense& d) { return d.key == key; });
            // A key without a row is skipped and scores nothing.
            if (row == DEFENSES.end()) continue;
            const Defense* d = &*row;
            auto it = std::find_if(scores.begin(), scores.end(),
                                   [&](const DefenseScore& s) { return s.defense->key == d->key; });
            if (it != scores.end()) {
                // The full risk goes to each defense; a key listed twice in one attack would count
                // twice.
                it->score += risk(a);
                it->helps_against.push_back(a.name);
            } else {
                scores.push_back({d, risk(a), {a.name}});
            }
        }
    }
    std::stable_sort(scores.begin(), scores.end(), [](const DefenseScore& a, const DefenseScore& b) {
        if (a.score != b.score) return a.score > b.score;
        // In the laptop profile three defenses reach 36; the two that help against three attacks
        // precede the one with two.
        if (a.helps_against.size() != b.helps_against.size()) return a.helps_against.size() > b.helps_against.size();
        return a.defense->title < b.defense->title;
    });
    return scores;
}

namespace {

bool all_ascii_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool is_technique_id(std::string_view text) {
    if (text.empty() || text[0] != 'T') return false;
    const std::string_view rest = text.substr(1);
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos) return rest.size() == 4 && all_ascii_digits(rest);
    const std::string_view main = rest.substr(0, dot), sub = rest.substr(dot + 1);
    // A second dot lands in sub and fails the digit test, as does the empty sub of "T1566.".
    return main.size() == 4 && all_ascii_digits(main) && sub.size() == 3 && all_ascii_digits(sub);
}

bool is_atlas_technique_id(std::string_view text) {
    return text.size() > 3 && text.substr(0, 4) == "AML." && is_technique_id(text.substr(4));
}

}  // namespace qm::threat
