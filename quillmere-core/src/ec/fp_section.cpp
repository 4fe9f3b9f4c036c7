/*
 * Computes the sum, orders and wrapped line for two selected points of a curve view, steps the
 * animation over the multiples of P, and formats results as text. In EllipticState, multiples_max
 * is the chosen limit and multiples_shown is how far the animation has got. Indices have to be in
 * range before fp_frame, which panics otherwise; clamp_fp_indices sees to that, and fp_line then
 * works from the frame's slope and sum.
 */
#include "ec/fp_section.hpp"

#include <algorithm>
#include <cmath>

#include "common/format.hpp"
#include "common/panic.hpp"
#include "ec/concat.hpp"

namespace qm::ec {

using detail::cat;

void apply_fp_preset(EllipticState& state, const FpPreset& preset) {
    state.fp_p_text = preset.p;
    state.fp_a_text = preset.a;
    state.fp_b_text = preset.b;
    // Comes last so that the rebuild runs with all three texts of the preset in place.
    rebuild_fp_curve(state);
}

void clamp_fp_indices(EllipticState& state) {
    // Has to precede size() - 1, which would wrap to the largest value for an empty list and let
    // any index through.
    if (!state.fp_view || state.fp_view->points.empty()) panic("clamp_fp_indices: no point to select");
    const std::uint64_t last = state.fp_view->points.size() - 1;
    state.fp_p_index = std::min(state.fp_p_index, last);
    state.fp_q_index = std::min(state.fp_q_index, last);
}

std::uint64_t order_in_view(const FpView& view, const Point& p) {
    // Relies on view.order being the order of the whole group: the order of a point divides it, so
    // its prime factors are enough to work from.
    return order_given_factors(view.curve, p, view.order, prime_factors(view.order));
}

FpFrame fp_frame(const FpView& view, std::uint64_t p_index, std::uint64_t q_index) {
    const Curve& c = view.curve;
    if (p_index >= view.points.size() || q_index >= view.points.size()) panic("fp_frame: index not clamped");
    FpFrame f{Point::affine(view.points[p_index]), Point::affine(view.points[q_index]), Point::infinity(),
              std::nullopt, std::nullopt, 0, 0};
    const AddResult sum = point_add(c, f.p, f.q);
    f.r = sum.sum;
    f.lambda = sum.slope;
    // The negative of R is the third point where the line meets the curve. The outer remainder
    // turns p - 0 = p back into 0; with p = 97, y = 10 becomes 87. It stays absent when R is 𝒪.
    if (!f.r.is_infinity()) f.neg_r = XY{f.r.x(), (c.p() - f.r.y()) % c.p()};
    f.ord_p = order_in_view(view, f.p);
    f.ord_q = order_in_view(view, f.q);
    return f;
}

// [SECTION] Multiples and the animation

std::uint64_t multiples_drag_max(std::uint64_t ord_p) { return std::min(ord_p, FP_MULTIPLES_CAP); }

std::uint64_t multiples_in_view(const EllipticState& state) {
    // The smaller of the two, because multiples_max can be clamped below a multiples_shown that
    // was set earlier.
    return std::min(state.multiples_max, state.multiples_shown);
}

std::vector<ShownMultiple> shown_multiples(const Curve& curve, const Point& p, std::uint64_t n) {
    std::vector<ShownMultiple> out;
    const std::vector<Point> all = multiples_of_point(curve, p, n);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (const auto xy = all[i].xy()) out.push_back({i + 1, *xy});
    return out;
}

void on_multiples_dragged(EllipticState& state, bool changed, std::uint64_t drag_max) {
    // Moving the limit by hand ends the animation and shows everything up to the new limit.
    if (changed) {
        state.multiples_shown = state.multiples_max;
        state.fp_animating = false;
    }
    // Runs even without a drag, so a smaller drag_max still pulls the limit down. The inner max
    // keeps the upper bound at 1 or more, since std::clamp needs its bounds in order.
    state.multiples_max = std::clamp<std::uint64_t>(state.multiples_max, 1, std::max<std::uint64_t>(drag_max, 1));
}

void on_animate_clicked(EllipticState& state) {
    if (state.fp_animating) {
        state.fp_animating = false;
        return;
    }
    // A finished run starts over from nothing, while a paused one resumes where it stopped.
    if (state.multiples_shown >= state.multiples_max) state.multiples_shown = 0;
    state.fp_animating = true;
}

void on_show_all(EllipticState& state) {
    state.fp_animating = false;
    state.multiples_shown = state.multiples_max;
}

// Returns whether the animation was running on entry, so the call that shows the last multiple
// still returns true.
bool animation_tick(EllipticState& state, double input_time) {
    if (!state.fp_animating) return false;
    // At most one multiple is added per call. The time of this call becomes the new reference, so
    // a long gap between calls is not made up by several steps.
    if (input_time - state.anim_last_step > FP_ANIMATION_STEP_SECONDS) {
        state.anim_last_step = input_time;
        state.multiples_shown += 1;
        if (state.multiples_shown >= state.multiples_max) {
            state.multiples_shown = state.multiples_max;
            state.fp_animating = false;
        }
    }
    return true;
}

void on_fp_dot_clicked(EllipticState& state, std::uint64_t index) {
    (state.fp_click_sets_q ? state.fp_q_index : state.fp_p_index) = index;
    // Shows the full range for the new selection. If an animation is running, its next due step
    // reaches the limit and ends it.
    state.multiples_shown = state.multiples_max;
}

std::string_view animate_button_label(const EllipticState& state) {
    return state.fp_animating ? "⏸ Pause" : "▶ Animate";
}

std::string showing_text(std::uint64_t n) { return cat({"showing 1·P … ", u64_to_string(n), "·P"}); }

// [SECTION] The line through P and Q modulo p

std::vector<Segment> wrap_segments(std::uint64_t p, std::uint64_t lambda, XY point_p) {
    const double pd = static_cast<double>(p);
    // Slopes λ and λ - p agree modulo p, so the one nearer zero is drawn, as it wraps less often.
    // With p = 97, λ = 95 becomes -2.
    const double s = lambda > p / 2 ? static_cast<double>(lambda) - pd : static_cast<double>(lambda);
    const double c = static_cast<double>(point_p.y) - static_cast<double>(point_p.x) * s;
    // A horizontal line stays in one band and would make the divisions by s below divide by zero.
    if (s == 0) {
        double cm = std::fmod(c, pd);
        if (cm < 0) cm += pd;
        return {{{0, cm}, {pd, cm}}};
    }
    const double y0 = c, y1 = s * pd + c;
    // Band k holds the heights from k·p to (k + 1)·p. With p = 97, s = -2 and P = (3, 6), c is 12
    // and the line runs from 12 down to -182, so k goes from -2 to 0.
    const double k0 = std::floor(std::min(y0, y1) / pd), k1 = std::floor(std::max(y0, y1) / pd);
    std::vector<Segment> out;
    // A line through more than 13 bands is not drawn, so an empty result can also mean too steep.
    if (k1 - k0 > 12) return out;
    for (double k = k0; k <= k1; k += 1) {
        const double xa = (k * pd - c) / s, xb = ((k + 1) * pd - c) / s;
        const double lo = std::max(std::min(xa, xb), 0.0), hi = std::min(std::max(xa, xb), pd);
        // Subtracting k·p moves the piece into the square. In the example above, band 0 gives (0,
        // 12) to (6, 0). A band the line only touches at its edge has hi equal to lo and adds
        // nothing.
        if (hi > lo) out.push_back({{lo, s * lo + c - k * pd}, {hi, s * hi + c - k * pd}});
    }
    return out;
}

// Gives the exact solutions of the line modulo p, one for each x from 0 to p - 1. Time and memory
// grow with p, which is why fp_line sets a limit.
std::vector<XY> line_dots(std::uint64_t p, std::uint64_t lambda, XY point_p) {
    std::vector<XY> out;
    out.reserve(p);
    for (std::uint64_t x = 0; x < p; ++x)
        out.push_back({x, add_mod(mul_mod(lambda, sub_mod(x, point_p.x, p), p), point_p.y, p)});
    return out;
}

FpLine fp_line(const FpView& view, const FpFrame& frame, bool show_line) {
    FpLine line;
    const std::uint64_t p = view.curve.p();
    if (show_line && frame.lambda) {
        const XY pp{frame.p.x(), frame.p.y()};
        line.segments = wrap_segments(p, *frame.lambda, pp);
        if (p <= FP_LINE_DOTS_MAX_P) line.dots = line_dots(p, *frame.lambda, pp);
    }
    // Empty segments alone could mean a hidden or steep line; a sum of 𝒪 is what marks the
    // vertical one, as the frame's P and Q are affine.
    if (line.segments.empty() && frame.r.is_infinity()) line.vertical_x = static_cast<double>(frame.p.x());
    return line;
}

double fp_dot_radius(std::size_t point_count, std::uint64_t p) {
    // The number of points is tested first, so a crowded plot gets the smallest dots whatever p
    // is.
    if (point_count > 3000) return 1.2;
    return p < 121 ? 3.5 : 2.2;
}

// Scans the whole list by squared distance, which gives the same order as distance without a root.
// On a tie the lower index wins, and an empty list gives nullopt.
std::optional<std::size_t> nearest_point_index(const std::vector<XY>& points, RealPoint position) {
    std::optional<std::size_t> best;
    double best_d = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double dx = static_cast<double>(points[i].x) - position.x;
        const double dy = static_cast<double>(points[i].y) - position.y;
        const double d = dx * dx + dy * dy;
        if (!best || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

// [SECTION] Fact texts

Verdict hasse_verdict(std::uint64_t order, std::uint64_t p) {
    using U128 = unsigned __int128;
    // Signed, because the order may lie below p + 1. The bound |d| ≤ 2√p is tested as d² ≤ 4p,
    // which is exact in integers: for p = 97 the limit is 388, so d = 19 passes with 361 and d =
    // 20 fails with 400.
    const __int128 diff = static_cast<__int128>(order) - static_cast<__int128>(p) - 1;
    const U128 d = static_cast<U128>(diff < 0 ? -diff : diff);
    // d² beyond 128 bits only when d ≥ 2^64, far above 4p.
    const bool violated = (d >> 64) != 0 || d * d > static_cast<U128>(p) * 4;
    if (violated) return {false, "✖ violated (bug!)"};
    return {true, cat({"✔ |#E − (p+1)| = ", u128_to_string(d), " ≤ 2√p"})};
}

std::string factor_text(const Factorisation& factors) {
    std::string out;
    for (const PrimePower& f : factors) {
        if (!out.empty()) out += " · ";
        out += u64_to_string(f.prime);
        // An exponent of 1 is left out, so 360 reads "2^3 · 3^2 · 5". An empty factor list gives
        // an empty text.
        if (f.exponent > 1) {
            out += '^';
            out += u64_to_string(f.exponent);
        }
    }
    return out;
}

NoteText generators_text(const std::optional<std::uint64_t>& count) {
    // No count and a count of zero are different answers: the first was not computed, the second
    // means no single point generates the group.
    if (!count) return {"(skipped for p > 2000)", true};
    if (*count == 0) return {"none (group not cyclic)", false};
    return {u64_to_string(*count) + " points generate the whole group", false};
}

std::string fp_equation_text(const Curve& curve) {
    // The temporary strings live until cat has copied them, so passing views of them is fine; a
    // stored list of such views would dangle.
    return cat({"y² ≡ x³ + ", u64_to_string(curve.a()), "x + ", u64_to_string(curve.b()), "  (mod ",
                u64_to_string(curve.p()), ")"});
}

std::string hasse_interval_text(const FpView& view) {
    return cat({"[", u64_to_string(view.hasse_low), ", ", u64_to_string(view.hasse_high), "]  = p+1 ± 2√p"});
}

std::string point_row_text(const Point& p, std::uint64_t order) {
    return cat({point_label(p), "   ord = ", u64_to_string(order)});
}

std::string lambda_text(const std::optional<std::uint64_t>& lambda, std::uint64_t p) {
    // point_add also leaves the slope out when an operand is 𝒪, but fp_frame passes affine points,
    // so there a missing slope does mean a vertical line.
    if (!lambda) return "— (vertical line)";
    return cat({u64_to_string(*lambda), "  (mod ", u64_to_string(p), ")"});
}

std::string_view slope_rule_text(bool doubling) {
    // The two rules match the branches of point_add: tangent for equal points, chord for different
    // x.
    return doubling ? "λ = (3x² + a)·(2y)⁻¹ mod p" : "λ = (y_Q − y_P)·(x_Q − x_P)⁻¹ mod p";
}

std::string multiples_text(const std::vector<ShownMultiple>& shown) {
    std::string out;
    // Lists 16 entries at most; the ellipsis is added only when more exist, so exactly 16 end
    // without it.
    const std::size_t n = std::min<std::size_t>(shown.size(), 16);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) out += "  ";
        out += cat({u64_to_string(shown[i].k), "P=", point_label(Point::affine(shown[i].point))});
    }
    if (shown.size() > 16) out += " …";
    return out;
}

std::string period_text(std::uint64_t ord_p) {
    const std::string o = u64_to_string(ord_p);
    return cat({o, "·P = 𝒪 — the multiples cycle with period ord(P) = ", o, "."});
}

}  // namespace qm::ec
