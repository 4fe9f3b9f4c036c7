#pragma once
// The threat map's constant content: categories, six target profiles with ten attacks
// each, and the defense table. Records are referred to, never copied.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qm::threat {

enum class AttackCategory : std::uint8_t {
    PhishingSocial,
    Credential,
    Malware,
    Network,
    SupplyChain,
    Fraud,
    Physical,
    CryptoQuantum,
    AiDriven,
};
inline constexpr std::size_t CATEGORY_COUNT = 9;

struct Rgb {
    std::uint8_t r, g, b;
};

inline constexpr std::array<std::string_view, CATEGORY_COUNT> CATEGORY_NAMES = {
    "Phishing/Social", "Credential", "Malware", "Network", "Supply chain",
    "Fraud", "Physical", "Crypto/Quantum", "AI-driven"};
inline constexpr std::array<std::string_view, CATEGORY_COUNT> CATEGORY_SHORT_NAMES = {
    "Phish", "Cred", "Malw", "Net", "Supply", "Fraud", "Phys", "Quant", "AI"};
inline constexpr std::array<Rgb, CATEGORY_COUNT> CATEGORY_COLORS = {{
    {255, 138, 101}, {255, 213, 79}, {229, 57, 53}, {100, 143, 255}, {129, 199, 132},
    {240, 98, 146}, {161, 136, 127}, {38, 198, 218}, {206, 147, 216},
}};

using ThreatTarget = std::uint8_t;
inline constexpr std::array<std::string_view, 6> TARGET_LABELS = {
    "Bank", "E-commerce", "Laptop", "Phone", "Email", "AI agents"};

struct Attack {
    std::string_view name;
    std::string_view description;
    std::span<const std::string_view> techniques;
    std::span<const std::string_view> defenses;  // keys into DEFENSES, in display order
    std::uint8_t likelihood;
    std::uint8_t impact;
    AttackCategory category;
    bool ai_driven;
};

struct ThreatProfile {
    std::string_view description;
    std::span<const std::string_view> assets;
    std::span<const Attack> attacks;
    ThreatTarget target;
};

struct Defense {
    std::string_view key;
    std::string_view title;
    std::string_view stops;
    std::span<const std::string_view> standards;
};

extern const std::array<ThreatProfile, 6> PROFILES;
extern const std::array<Defense, 46> DEFENSES;

// Indexes above 4 all give the AI agents profile.
const ThreatProfile& profile_by_index(std::uint8_t index);

// The attack's defenses in key order; a key not in the table is skipped.
std::vector<const Defense*> defenses_for_attack(const Attack& attack);

}  // namespace qm::threat
