#pragma once
// What the real-curve section does each frame, apart from drawing: the slider rules, the
// presets, keeping P and Q on the curve, the construction and its texts, applying a click.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ec/real.hpp"
#include "ec/state.hpp"

namespace qm::ec {

inline constexpr double REAL_COEFF_MIN = -5.0;
inline constexpr double REAL_COEFF_MAX = 5.0;
inline constexpr double REAL_COEFF_STEP = 0.05;
inline constexpr std::size_t REAL_SAMPLES = 300;

// Inside [−5, 5] and on the grid −5 + 0.05k; applied to a and b every frame.
double snap_coefficient(double v);
void snap_real_coefficients(EllipticState& state);
void apply_real_reset(EllipticState& state);           // "Reset y² = x³ − x + 1"
void apply_real_two_components(EllipticState& state);  // "Two components: y² = x³ − 2x + 1"

struct RealRange {
    std::vector<double> roots;
    double x_lo = -3;  // the smallest root
    double x_hi = 4;   // max(x_lo + 3, 4)
};
RealRange real_x_range(double a, double b);
// The x sliders keep their values inside [x_lo, x_hi], also while disabled.
void clamp_real_xs(EllipticState& state, const RealRange& range);

double real_delta(double a, double b);  // −16·(4a³ + 27b²)
bool real_is_singular(double delta);    // |Δ| ≤ 10⁻⁹
std::string singular_error_text(double delta);
struct DeltaText {
    std::string text;
    bool smooth = false;  // the whole label in the success colour, else the failure colour
};
DeltaText delta_text(double delta);
std::string shape_text(double delta);
std::string real_equation_text(double a, double b);
std::string real_point_text(const std::optional<RealPoint>& p);  // four decimals, or 𝒪
std::string real_lambda_text(const std::optional<double>& slope);
std::string_view real_slope_formula(bool tangent);

struct RealLine {
    std::string_view name;  // "tangent at P" or "line through P, Q"
    RealPoint from, to;
};

struct RealFrame {
    double delta = 0;
    std::optional<std::string> singular_error;  // for the error line
    DeltaText delta_label;
    std::string shape;
    std::string equation;
    std::optional<RealPoint> p, q;
    ChordConstruction construction;
    ViewBounds view;
    CurveSample components;
    std::optional<RealLine> line;
    bool q_marker = false;  // Q is drawn unless doubling
    std::string p_text, q_text, lambda_text, third_text, sum_text;
};
// After the widget rows: snaps P and Q onto the curve (nearest root where the cubic is
// negative), copies P into Q when doubling, and works out everything the picture shows.
RealFrame real_curve_frame(EllipticState& state, const RealRange& range);
// A primary click at a plot position moves P or Q to the nearest sampled curve point.
void apply_real_click(EllipticState& state, const CurveSample& components, RealPoint position);

}  // namespace qm::ec
