#pragma once
// The noiseless attack: without e, b = A·s (mod q) is a linear system.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lattice/lwe.hpp"

namespace qm::lattice {

struct LweAttackResult {
    std::optional<std::vector<std::int64_t>> candidate;
    std::uint64_t satisfied = 0;
    bool matches_secret = false;
};

std::optional<std::int64_t> mod_inverse_q(std::int64_t a, std::int64_t q);
std::optional<std::vector<std::int64_t>> solve_mod_q(const std::vector<std::vector<std::int64_t>>& rows,
                                                     const std::vector<std::int64_t>& values, std::int64_t q);
LweAttackResult attack_without_noise(const LweKey& key);

// What the attack panel shows, below its strong title.
struct AttackPanelLine {
    enum class Style { Plain, Mono, Red, Green } style;
    std::string text;
};
std::vector<AttackPanelLine> attack_panel_lines(std::uint64_t n, std::uint64_t m, const LweAttackResult& result,
                                                const std::vector<std::int64_t>& secret);

}  // namespace qm::lattice
