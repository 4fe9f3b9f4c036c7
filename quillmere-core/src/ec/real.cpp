/*
 * Solves y² = x³ + ax + b in doubles, samples it for plotting and adds points by chord and
 * tangent. The roots come first: sampling starts at the largest one for the branch and spans the
 * lower two for the oval. Points outside the real curve and sums at infinity travel as empty
 * optionals, which chord_construction treats as the group's identity. Its third point and sum then
 * widen the visible window. Nothing is kept between calls.
 */
#include "ec/real.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <numbers>

namespace qm::ec {

double real_cubic(double a, double b, double x) { return a * x + x * x * x + b; }

// d < 0 forces a < 0, so the square root below is real and the cosine form gives three roots. For
// a = −1, b = 0: m ≈ 1.155, θ = π/2, roots −1, ≈0 and 1. The result is never empty.
std::vector<double> real_curve_roots(double a, double b) {
    const double d = 4 * (a * a * a) + 27 * (b * b);
    if (d < 0) {
        const double m = 2 * std::sqrt(a / -3);
        // Rounding can push the ratio just past ±1, where acos would return NaN.
        const double t = std::clamp(3 * b / (a * m), -1.0, 1.0);
        const double theta = std::acos(t);
        constexpr double third = 2 * std::numbers::pi / 3;
        std::vector<double> roots = {m * std::cos(theta / 3), m * std::cos(theta / 3 - third),
                                     m * std::cos(theta / 3 - 2 * third)};
        std::sort(roots.begin(), roots.end(), [](double l, double r) { return std::strong_order(l, r) < 0; });
        return roots;
    }
    // The radicand is d/108, so max only absorbs rounding. For a = −3, b = 2 it is 0 and the
    // result is −2; the double root 1 is left out.
    const double s = std::sqrt(std::max(a * a * a / 27 + b * b / 4, 0.0));
    return {std::cbrt(-b / 2 + s) + std::cbrt(-b / 2 - s)};
}

namespace {

double upper_y(double a, double b, double x) { return std::sqrt(std::max(real_cubic(a, b, x), 0.0)); }

}  // namespace

CurveSample sample_real_curve(double a, double b, double x_max, std::size_t count) {
    const std::vector<double> roots = real_curve_roots(a, b);
    const double e = roots.back();
    const std::size_t n = std::max<std::size_t>(count, 8);
    CurveSample out;
    if (x_max > e) {
        // Quadratic spacing: dense where the branch turns vertical at its root.
        std::vector<double> xs(n + 1);
        for (std::size_t k = 0; k <= n; ++k) {
            const double t = static_cast<double>(k) / static_cast<double>(n);
            xs[k] = k == n ? x_max : e + t * t * (x_max - e);
        }
        Polyline branch;
        branch.reserve(2 * n + 1);
        // Runs from x_max down the upper half to the root; the next loop starts at 1 so the root
        // appears once.
        for (std::size_t k = n + 1; k-- > 0;) branch.push_back({xs[k], upper_y(a, b, xs[k])});
        for (std::size_t k = 1; k <= n; ++k) branch.push_back({xs[k], -upper_y(a, b, xs[k])});
        out.push_back(std::move(branch));
    }
    // An oval narrower than this is practically a point and is not drawn.
    if (roots.size() == 3 && roots[1] - roots[0] > 1e-12) {
        // Cosine spacing: dense at both ends of the oval.
        const double r0 = roots[0], r1 = roots[1];
        std::vector<double> us(n + 1);
        for (std::size_t k = 0; k <= n; ++k)
            us[k] = r0 + (r1 - r0) * (1 - std::cos(std::numbers::pi * static_cast<double>(k) / static_cast<double>(n))) / 2;
        Polyline oval;
        oval.reserve(2 * n + 1);
        for (std::size_t k = 0; k <= n; ++k) oval.push_back({us[k], upper_y(a, b, us[k])});
        for (std::size_t k = n; k-- > 0;) oval.push_back({us[k], -upper_y(a, b, us[k])});
        out.push_back(std::move(oval));
    }
    return out;
}

std::optional<RealPoint> real_point(double a, double b, double x, bool lower) {
    const double f = real_cubic(a, b, x);
    // Computed roots are exact only to rounding, so f there is a few ulps off zero either way.
    // The last term is the size of a·x at the roots' scale √|a|: a root computed as 7e−17
    // instead of 0 (a = −1, b = 0) leaves f = −7e−17, far above the other terms' rounding.
    const double tolerance = 1e-12 * (std::fabs(a * x) + std::fabs(x * x * x) + std::fabs(b) +
                                      std::fabs(a) * std::sqrt(std::fabs(a)));
    // Without isfinite, an infinite f would match an infinite tolerance and be placed at y = 0.
    if (std::isfinite(f) && std::fabs(f) <= tolerance) return RealPoint{x, 0.0};
    if (!(f >= 0)) return std::nullopt;
    const double y = std::sqrt(f);
    return RealPoint{x, lower ? -y : y};
}

double nearest_root(const std::vector<double>& roots, double x) {
    if (roots.empty()) return x;
    double best = roots.front();
    for (double r : roots)
        if (std::fabs(r - x) < std::fabs(best - x)) best = r;
    return best;
}

ChordConstruction chord_construction(double a, const std::optional<RealPoint>& p, const std::optional<RealPoint>& q) {
    ChordConstruction c;
    c.point_p = p;
    c.point_q = q;
    if (!p) {
        c.sum = q;
        return c;
    }
    if (!q) {
        c.sum = p;
        return c;
    }
    double lambda = 0;
    // Equal x means either the same point or opposite points; dividing by the x difference would
    // blow up.
    if (std::fabs(p->x - q->x) <= (std::fabs(p->x) + 1) * 1e-9) {
        c.tangent = std::fabs(p->y - q->y) <= (1 + std::fabs(p->y)) * 1e-9;
        // Opposite points, or a tangent where y = 0, give a vertical line: slope, third and sum
        // stay empty.
        if (!c.tangent || std::fabs(p->y) < 1e-12) {
            c.vertical_x = p->x;
            return c;
        }
        lambda = (3 * p->x * p->x + a) / (2 * p->y);
    } else {
        lambda = (q->y - p->y) / (q->x - p->x);
    }
    const double nu = p->y - lambda * p->x;
    // The three x values on a line sum to λ². Doubling (1, 1) with a = −1: λ = 1, ν = 0, xr = −1,
    // third (−1, −1), sum (−1, 1).
    const double xr = lambda * lambda - p->x - q->x;
    c.slope = lambda;
    c.intercept = nu;
    c.third = RealPoint{xr, lambda * xr + nu};
    c.sum = RealPoint{xr, -(lambda * xr + nu)};
    return c;
}

ViewBounds real_view_bounds(double x_lo, const ChordConstruction& c) {
    ViewBounds v{0, 3.5, 4.0};
    for (const auto* pt : {&c.third, &c.sum}) {
        if (!*pt) continue;
        const RealPoint r = **pt;
        // A nearly vertical line throws its third point far away; skipping it keeps the window
        // from shrinking the curve to nothing.
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !(std::fabs(r.x) < 50)) continue;
        v.x_max = std::max(v.x_max, r.x + 1);
        v.y_max = std::max(v.y_max, std::fabs(r.y) + 1);
    }
    v.x_min = std::min(x_lo - 1, -2.5);
    return v;
}

std::optional<RealPoint> nearest_sample(const CurveSample& sample, RealPoint position) {
    std::optional<RealPoint> best;
    double best_d = 0;
    for (const Polyline& line : sample) {
        for (const RealPoint& pt : line) {
            const double dx = pt.x - position.x, dy = pt.y - position.y;
            const double d = dx * dx + dy * dy;
            // Squared distances order the same way as distances; ties keep the earlier sample.
            if (!best || d < best_d) {
                best = pt;
                best_d = d;
            }
        }
    }
    return best;
}

}  // namespace qm::ec
