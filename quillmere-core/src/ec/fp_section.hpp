#pragma once
// What the finite-field section shows each frame, worked out from EllipticState: the tab
// calls these and draws their results.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ec/curve.hpp"
#include "ec/group.hpp"
#include "ec/real.hpp"
#include "ec/state.hpp"

namespace qm::ec {

struct FpPreset {
    std::string_view label, p, a, b;
};
inline constexpr std::array<FpPreset, 4> FP_PRESETS = {{
    {"F₁₇ textbook", "17", "2", "2"},
    {"F₉₇", "97", "2", "15"},
    {"F₂₁₁", "211", "-3", "7"},
    {"F₁₀₀₉", "1009", "7", "11"},
}};
// Writes the three texts and rebuilds at once.
void apply_fp_preset(EllipticState& state, const FpPreset& preset);

inline constexpr std::string_view FP_ONLY_INFINITY = "This curve has only the point at infinity.";
inline constexpr std::uint64_t FP_MULTIPLES_CAP = 400;
inline constexpr double FP_ANIMATION_STEP_SECONDS = 0.35;
inline constexpr double FP_CLICK_RADIUS = 14;  // points on screen
inline constexpr std::uint64_t FP_LINE_DOTS_MAX_P = 5000;

// Both indices clamped to the last point (stored back); the view must hold a point.
void clamp_fp_indices(EllipticState& state);

struct ShownMultiple {
    std::uint64_t k;
    XY point;
};

struct Segment {
    RealPoint from, to;
};

struct FpFrame {
    Point p, q;
    Point r;                            // P + Q
    std::optional<std::uint64_t> lambda;
    std::optional<XY> neg_r;            // −(P+Q), absent when P + Q = 𝒪
    std::uint64_t ord_p = 0;
    std::uint64_t ord_q = 0;
};
// P, Q, R, λ, −R and both orders; orders come from the view's stored group order.
FpFrame fp_frame(const FpView& view, std::uint64_t p_index, std::uint64_t q_index);
std::uint64_t order_in_view(const FpView& view, const Point& p);

// [SECTION] Multiples and the animation
std::uint64_t multiples_drag_max(std::uint64_t ord_p);  // min(ord(P), 400)
std::uint64_t multiples_in_view(const EllipticState& state);  // min(multiples_max, multiples_shown)
std::vector<ShownMultiple> shown_multiples(const Curve& curve, const Point& p, std::uint64_t n);
// The drag field on multiples_max: a change shows all and pauses; then the value is clamped.
void on_multiples_dragged(EllipticState& state, bool changed, std::uint64_t drag_max);
void on_animate_clicked(EllipticState& state);  // "▶ Animate" / "⏸ Pause"
void on_show_all(EllipticState& state);
// One more multiple per 0.35 s of input time; true while the section must keep repainting.
bool animation_tick(EllipticState& state, double input_time);
void on_fp_dot_clicked(EllipticState& state, std::uint64_t index);
std::string_view animate_button_label(const EllipticState& state);
std::string showing_text(std::uint64_t n);  // "showing 1·P … {n}·P"

// [SECTION] The line through P and Q modulo p
// Segments of y = s·x + c cut into bands of height p; none beyond 13 bands.
std::vector<Segment> wrap_segments(std::uint64_t p, std::uint64_t lambda, XY point_p);
// The p solutions of y ≡ λ(x − x_P) + y_P (mod p).
std::vector<XY> line_dots(std::uint64_t p, std::uint64_t lambda, XY point_p);
struct FpLine {
    std::vector<Segment> segments;
    std::vector<XY> dots;
    std::optional<double> vertical_x;  // "vertical line → 𝒪" at x_P
};
FpLine fp_line(const FpView& view, const FpFrame& frame, bool show_line);

double fp_dot_radius(std::size_t point_count, std::uint64_t p);
// Index of the point nearest to a plot position (the first on ties); the tab accepts it
// when it lies within FP_CLICK_RADIUS on screen.
std::optional<std::size_t> nearest_point_index(const std::vector<XY>& points, RealPoint position);

// [SECTION] Fact texts
struct Verdict {
    bool ok = false;
    std::string text;
};
Verdict hasse_verdict(std::uint64_t order, std::uint64_t p);
std::string factor_text(const Factorisation& factors);
struct NoteText {
    std::string text;
    bool grey = false;
};
NoteText generators_text(const std::optional<std::uint64_t>& count);
std::string fp_equation_text(const Curve& curve);
std::string hasse_interval_text(const FpView& view);
std::string point_row_text(const Point& p, std::uint64_t order);  // "{label}   ord = {o}"
std::string lambda_text(const std::optional<std::uint64_t>& lambda, std::uint64_t p);
std::string_view slope_rule_text(bool doubling);
inline constexpr std::string_view FP_RESULT_RULE = "x_R = λ² − x_P − x_Q,  y_R = λ(x_P − x_R) − y_P";
std::string multiples_text(const std::vector<ShownMultiple>& shown);
std::string period_text(std::uint64_t ord_p);

}  // namespace qm::ec
