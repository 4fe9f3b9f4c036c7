/*
 * Turns the real-curve part of the state into a RealFrame of geometry and texts, and writes
 * corrected inputs back to the state. The coefficients are snapped first, real_x_range then
 * derives the roots and slider limits, and clamp_real_xs applies them. real_curve_frame needs the
 * range of the current a and b, since it moves points onto those roots. A click changes just the
 * stored x and side; the next frame recomputes y from them.
 */
#include "ec/real_section.hpp"

#include <algorithm>
#include <cmath>

#include "common/format.hpp"
#include "common/numerics.hpp"

namespace qm::ec {

// Clamping first keeps k within 0 to 200. For example 1.23 is 124.6 steps above −5, so k = 125 and
// the result is 1.25.
double snap_coefficient(double v) {
    const double clamped = std::clamp(v, REAL_COEFF_MIN, REAL_COEFF_MAX);
    const std::int64_t k = round_to_i64((clamped - REAL_COEFF_MIN) / REAL_COEFF_STEP);
    return REAL_COEFF_MIN + REAL_COEFF_STEP * static_cast<double>(k);
}

void snap_real_coefficients(EllipticState& state) {
    state.real_a = snap_coefficient(state.real_a);
    state.real_b = snap_coefficient(state.real_b);
}

void apply_real_reset(EllipticState& state) {
    state.real_a = -1;
    state.real_b = 1;
    state.real_px = -1;
    state.real_qx = 1.5;
    state.real_p_lower = false;
    state.real_q_lower = false;
    state.real_doubling = false;
}

// Here Δ = −16·(−32 + 27) = 80 > 0, hence an oval. The sides and the doubling flag keep their
// current values, unlike in the reset.
void apply_real_two_components(EllipticState& state) {
    state.real_a = -2;
    state.real_b = 1;
    state.real_px = -1.2;
    state.real_qx = 1.8;
}

RealRange real_x_range(double a, double b) {
    RealRange r;
    r.roots = real_curve_roots(a, b);
    r.x_lo = r.roots.empty() ? -3 : r.roots.front();
    // The first term wins only when the smallest root exceeds 1: for a = 0, b = −5 the root is
    // about 1.71 and the limit about 4.71.
    r.x_hi = std::max(r.x_lo + 3, 4.0);
    return r;
}

// With three roots the range still includes the gap between oval and branch, where no real point
// exists; real_curve_frame deals with that gap.
void clamp_real_xs(EllipticState& state, const RealRange& range) {
    // Written out rather than std::clamp: NaN bounds must not be undefined behaviour.
    auto clamp = [&](double v) { return v < range.x_lo ? range.x_lo : (v > range.x_hi ? range.x_hi : v); };
    state.real_px = clamp(state.real_px);
    state.real_qx = clamp(state.real_qx);
}

double real_delta(double a, double b) { return -16 * (4 * a * a * a + 27 * b * b); }

// The limit is absolute because Δ is computed in doubles and a singular pair on the 0.05 grid may
// miss exact zero.
bool real_is_singular(double delta) { return std::fabs(delta) <= 1e-9; }

std::string singular_error_text(double delta) {
    std::string out = "Δ = ";
    out += float_fixed(delta, 3);
    out += " = 0 → singular curve (cusp or node). Not an elliptic curve; group law breaks.";
    return out;
}

DeltaText delta_text(double delta) {
    const bool smooth = !real_is_singular(delta);
    std::string out = "Δ = −16(4a³ + 27b²) = ";
    out += float_fixed(delta, 3);
    out += smooth ? "  ✔ smooth" : "  ✖ singular";
    return {out, smooth};
}

std::string shape_text(double delta) {
    return delta > 0 ? "Shape: 2 components (oval + branch)" : "Shape: 1 component";
}

std::string real_equation_text(double a, double b) {
    std::string out = "y² = x³ + (";
    out += float_fixed(a, 2);
    out += ")·x + (";
    out += float_fixed(b, 2);
    out += ')';
    return out;
}

std::string real_point_text(const std::optional<RealPoint>& p) {
    if (!p) return "𝒪 (point at infinity)";
    std::string out = "(";
    out += float_fixed(p->x, 4);
    out += ", ";
    out += float_fixed(p->y, 4);
    out += ')';
    return out;
}

std::string real_lambda_text(const std::optional<double>& slope) {
    return slope ? float_fixed(*slope, 4) : std::string("∞ (vertical line)");
}

std::string_view real_slope_formula(bool tangent) {
    return tangent ? "λ = (3x_P² + a) / (2y_P)     (tangent)" : "λ = (y_Q − y_P) / (x_Q − x_P)   (chord)";
}

RealFrame real_curve_frame(EllipticState& state, const RealRange& range) {
    const double a = state.real_a, b = state.real_b;
    RealFrame f;
    f.delta = real_delta(a, b);
    if (real_is_singular(f.delta)) f.singular_error = singular_error_text(f.delta);
    f.delta_label = delta_text(f.delta);
    f.shape = shape_text(f.delta);
    f.equation = real_equation_text(a, b);

    // "< 0" is false for NaN, hence the negated ">= 0".
    if (!(real_cubic(a, b, state.real_px) >= 0)) state.real_px = nearest_root(range.roots, state.real_px);
    if (!(real_cubic(a, b, state.real_qx) >= 0)) state.real_qx = nearest_root(range.roots, state.real_qx);
    // Copying after P has been moved makes both points identical, which sends chord_construction
    // down its tangent path.
    if (state.real_doubling) {
        state.real_qx = state.real_px;
        state.real_q_lower = state.real_p_lower;
    }

    f.p = real_point(a, b, state.real_px, state.real_p_lower);
    f.q = real_point(a, b, state.real_qx, state.real_q_lower);
    f.construction = chord_construction(a, f.p, f.q);
    f.view = real_view_bounds(range.x_lo, f.construction);
    // Sampling past the right edge of the view makes the branch leave the picture instead of
    // ending inside it.
    f.components = sample_real_curve(a, b, f.view.x_max + 2, REAL_SAMPLES);

    const ChordConstruction& c = f.construction;
    const std::string_view name = c.tangent ? "tangent at P" : "line through P, Q";
    // A sloped line has both values, a vertical one only vertical_x. If P or Q is absent neither
    // holds and no line is set.
    if (c.slope && c.intercept) {
        const double l = *c.slope, nu = *c.intercept;
        const double x0 = f.view.x_min - 5, x1 = f.view.x_max + 5;
        f.line = RealLine{name, {x0, l * x0 + nu}, {x1, l * x1 + nu}};
    } else if (c.vertical_x) {
        f.line = RealLine{name, {*c.vertical_x, -5 - f.view.y_max}, {*c.vertical_x, 5 + f.view.y_max}};
    }
    f.q_marker = f.q.has_value() && !state.real_doubling;
    f.p_text = real_point_text(f.p);
    f.q_text = real_point_text(f.q);
    f.lambda_text = real_lambda_text(c.slope);
    f.third_text = real_point_text(c.third);
    f.sum_text = real_point_text(c.sum);
    return f;
}

void apply_real_click(EllipticState& state, const CurveSample& components, RealPoint position) {
    const auto s = nearest_sample(components, position);
    if (!s) return;
    if (state.real_click_moves_q) {
        state.real_qx = s->x;
        state.real_q_lower = s->y < 0;
        // Left on, doubling would overwrite the clicked Q with P in the next frame.
        state.real_doubling = false;
    } else {
        state.real_px = s->x;
        state.real_p_lower = s->y < 0;
    }
}

}  // namespace qm::ec
