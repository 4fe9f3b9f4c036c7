#pragma once
// The elliptic-curve tab's state record, its default value and the rebuilds that turn the
// p, a, b texts into a validated curve with its points and group facts.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ec/curve.hpp"
#include "ec/group.hpp"

namespace qm::ec {

enum class EcSection : std::uint8_t { RealCurve = 0, FiniteField = 1, KeyFormation = 2 };
inline constexpr std::array<std::string_view, 3> EC_SECTION_LABELS = {"〰 Real curve", "• Finite field F_p",
                                                                     "🔐 Key formation"};

struct FpView {
    std::optional<std::uint64_t> generator_count;  // absent for p > 2000
    std::vector<XY> points;
    Curve curve;
    std::uint64_t order = 0;  // 𝒪 included
    std::uint64_t hasse_low = 0;
    std::uint64_t hasse_high = 0;
};

struct KeyView {
    std::vector<XY> points;
    Curve curve;
    std::uint64_t order = 0;
};

inline constexpr std::uint64_t FP_MAX_P = 20011;
inline constexpr std::uint64_t FP_GENERATORS_MAX_P = 2000;
inline constexpr std::uint64_t KEY_MAX_P = 5000;
inline constexpr std::string_view FP_TOO_LARGE = "p must be ≤ 20011 here (plotting every point gets slow beyond that)";
inline constexpr std::string_view KEY_TOO_LARGE = "keep p ≤ 5000 for the toy key demo";
inline constexpr std::string_view KEY_NO_POINTS = "curve has no affine points";

// Fixed once: k below the default key curve's order 19, two different one-digit secrets.
inline constexpr std::uint64_t DEFAULT_PRIVATE_KEY = 13;
inline constexpr std::uint64_t DEFAULT_ALICE_SECRET = 3;
inline constexpr std::uint64_t DEFAULT_BOB_SECRET = 7;

struct EllipticState {
    EcSection section = EcSection::RealCurve;

    std::string fp_p_text = "97";
    std::string fp_a_text = "2";
    std::string fp_b_text = "15";
    std::optional<FpView> fp_view;
    std::optional<std::string> fp_error;
    std::uint64_t fp_p_index = 0;
    std::uint64_t fp_q_index = 0;
    bool fp_click_sets_q = false;
    bool fp_show_line = true;
    bool fp_animating = false;
    std::uint64_t multiples_max = 8;
    std::uint64_t multiples_shown = 8;
    double anim_last_step = 0.0;  // seconds of input time

    std::string key_p_text = "17";
    std::string key_a_text = "2";
    std::string key_b_text = "2";
    std::optional<KeyView> key_view;
    std::optional<std::string> key_error;
    std::uint64_t key_g_index = 0;
    std::uint64_t private_key = DEFAULT_PRIVATE_KEY;
    std::uint64_t alice_secret = DEFAULT_ALICE_SECRET;
    std::uint64_t bob_secret = DEFAULT_BOB_SECRET;

    double real_a = -1.0;
    double real_b = 1.0;
    double real_px = -1.0;
    double real_qx = 1.5;
    bool real_p_lower = false;
    bool real_q_lower = false;
    bool real_doubling = false;
    bool real_click_moves_q = false;
};

inline constexpr const char* EC_MODE_VARIABLE = "QUILLMERE_EC_MODE";
// "finite" and "keys", byte for byte; anything else (or unset) is the real curve.
EcSection section_for_mode(const char* value);
// Reads QUILLMERE_EC_MODE and builds both views.
EllipticState elliptic_initial_state();

std::variant<std::uint64_t, std::string> parse_modulus(std::string_view text);
// m must not be 0; the value is reduced into [0, m) by the Euclidean remainder.
std::variant<std::uint64_t, std::string> parse_coefficient(std::string_view label, std::string_view text,
                                                           std::uint64_t m);

void rebuild_fp_curve(EllipticState& state);
void rebuild_key_demo(EllipticState& state);

// ceil(p + 1 − 2√p) (0 when negative) and floor(p + 1 + 2√p), in double precision.
std::uint64_t hasse_low(std::uint64_t p);
std::uint64_t hasse_high(std::uint64_t p);

}  // namespace qm::ec
