#include "lattice/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/numerics.hpp"

namespace qm::lattice {

namespace {

constexpr double TIE = 1e-9;
// Reduced-basis work stays below this in every coefficient and multiplier, so the integer
// mapping back never overflows; anything larger takes the plain search.
constexpr double COEFF_LIMIT = 1 << 30;

struct Rows {
    Vec2 row1, row2;  // coordinate rows of the inverse
};

Rows inverse_rows(const Basis2& b, double d) {
    return {{b.b2.y / d, -b.b2.x / d}, {-b.b1.y / d, b.b1.x / d}};
}

double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// The candidate exactly as the plain enumeration forms it: c2·b2 + c1·b1.
Vec2 combine(const Basis2& b, std::int64_t c1, std::int64_t c2) {
    const double f1 = static_cast<double>(c1), f2 = static_cast<double>(c2);
    return {f2 * b.b2.x + f1 * b.b1.x, f2 * b.b2.y + f1 * b.b1.y};
}

std::int64_t clamp_coeff(double v, std::int64_t lo, std::int64_t hi) {
    if (std::isnan(v)) return v < 0 ? lo : hi;
    return std::clamp(saturating_i64(v), lo, hi);
}

// Gauss–Lagrange reduction that also tracks the unimodular matrix: reduced = original · U,
// so original coefficients = U · reduced coefficients.
struct Reduced {
    Basis2 basis;
    std::int64_t u[2][2];  // columns: reduced d1 = u00·b1 + u10·b2, d2 = u01·b1 + u11·b2
    bool ok;
};

Reduced reduce_with_matrix(const Basis2& b) {
    Reduced r{b, {{1, 0}, {0, 1}}, true};
    Vec2& d1 = r.basis.b1;
    Vec2& d2 = r.basis.b2;
    for (int pass = 0; pass < 1000; ++pass) {
        if (dot(d1, d1) > dot(d2, d2)) {
            std::swap(d1, d2);
            std::swap(r.u[0][0], r.u[0][1]);
            std::swap(r.u[1][0], r.u[1][1]);
        }
        const double n1 = dot(d1, d1);
        if (n1 == 0 || !std::isfinite(n1)) {
            r.ok = false;
            return r;
        }
        const double ratio = dot(d1, d2) / n1;
        if (std::fabs(ratio) <= 0.5) return r;
        const double mu = round_half_away(ratio);
        if (!(std::fabs(mu) <= COEFF_LIMIT)) {
            r.ok = false;
            return r;
        }
        const std::int64_t m = static_cast<std::int64_t>(mu);
        d2 = {d2.x - mu * d1.x, d2.y - mu * d1.y};
        r.u[0][1] -= m * r.u[0][0];
        r.u[1][1] -= m * r.u[1][0];
        if (std::abs(r.u[0][1]) > COEFF_LIMIT || std::abs(r.u[1][1]) > COEFF_LIMIT) {
            r.ok = false;
            return r;
        }
    }
    r.ok = false;
    return r;
}

struct Candidate {
    std::int64_t c1, c2;
    double w;
};

// The plain enumeration's own rule replayed over the candidates in its order (c1 ascending,
// then c2): the first is kept until one is better by more than TIE. Candidates left out are
// farther by far more than TIE, so they could only have been replaced.
std::optional<LatticeVector> pick_first_minimal(const Basis2& b, std::vector<Candidate>& cands) {
    if (cands.empty()) return std::nullopt;
    std::sort(cands.begin(), cands.end(),
              [](const Candidate& x, const Candidate& y) { return x.c1 != y.c1 ? x.c1 < y.c1 : x.c2 < y.c2; });
    const Candidate* best = &cands.front();
    for (const auto& c : cands)
        if (c.w < best->w - TIE) best = &c;
    const Vec2 v = combine(b, best->c1, best->c2);
    return LatticeVector{v.x, v.y, best->c1, best->c2};
}

// The plain searches, used when the reduced search cannot vouch for its answer.
std::optional<LatticeVector> plain_search(const Basis2& b, std::int64_t lo1, std::int64_t hi1, std::int64_t lo2,
                                          std::int64_t hi2, bool skip_zero, Vec2 target) {
    std::optional<LatticeVector> best;
    double best_w = 0;
    if (lo1 > hi1 || lo2 > hi2) return best;
    // Inclusive ranges that may end at the largest int64: test for the end before stepping.
    for (std::int64_t c1 = lo1;; ++c1) {
        for (std::int64_t c2 = lo2;; ++c2) {
            if (skip_zero && c1 == 0 && c2 == 0) {
                if (c2 == hi2) break;
                continue;
            }
            const Vec2 v = combine(b, c1, c2);
            const double dx = v.x - target.x, dy = v.y - target.y;
            const double w = dx * dx + dy * dy;
            if (!best || w < best_w - TIE) {
                best = LatticeVector{v.x, v.y, c1, c2};
                best_w = w;
            }
            if (c2 == hi2) break;
        }
        if (c1 == hi1) break;
    }
    return best;
}

}  // namespace

double det(const Basis2& b) { return b.b1.x * b.b2.y - b.b2.x * b.b1.y; }

double length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

double basis_abs_det(const Basis2& b) { return std::fabs(det(b)); }

double hadamard_ratio(const Basis2& b) {
    const double l = length(b.b1) * length(b.b2);
    if (l == 0) return 0;
    return std::sqrt(basis_abs_det(b) / l);
}

bool basis_is_independent(const Basis2& b) {
    const double l = length(b.b1) * length(b.b2);
    return l > 0 && basis_abs_det(b) > 1e-9 * l;
}

Basis2 scramble_basis(const Basis2& b, std::int64_t k) {
    const double kd = static_cast<double>(k);
    const double kp = static_cast<double>(k + 1);
    const double km = static_cast<double>(k - 1);
    return {{kd * b.b1.x + kp * b.b2.x, kd * b.b1.y + kp * b.b2.y},
            {km * b.b1.x + kd * b.b2.x, km * b.b1.y + kd * b.b2.y}};
}

std::optional<BabaiResult> babai_round(const Basis2& b, Vec2 t) {
    const double d = det(b);
    if (d == 0) return std::nullopt;
    const double c1 = (b.b2.y * t.x - b.b2.x * t.y) / d;
    const double c2 = (b.b1.x * t.y - b.b1.y * t.x) / d;
    const std::int64_t k1 = round_to_i64(c1), k2 = round_to_i64(c2);
    const double f1 = static_cast<double>(k1), f2 = static_cast<double>(k2);
    const double x = f1 * b.b1.x + f2 * b.b2.x, y = f1 * b.b1.y + f2 * b.b2.y;
    const double dist = std::sqrt((x - t.x) * (x - t.x) + (y - t.y) * (y - t.y));
    return BabaiResult{c1, c2, x, y, k1, k2, dist};
}

std::vector<LatticeVector> lattice_points_in_box(const Basis2& b, double x_min, double x_max, double y_min,
                                                 double y_max, std::size_t max_count) {
    std::vector<LatticeVector> points;
    const double d = det(b);
    if (d == 0) return points;
    const Rows r = inverse_rows(b, d);
    const Vec2 corners[4] = {{x_min, y_min}, {x_min, y_max}, {x_max, y_min}, {x_max, y_max}};
    auto range = [&](Vec2 row, std::int64_t& lo, std::int64_t& hi) {
        double mn = std::numeric_limits<double>::infinity(), mx = -mn;
        bool nan = false;
        for (const Vec2& c : corners) {
            const double v = dot(row, c);
            if (std::isnan(v)) nan = true;
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
        lo = nan ? -2000 : std::max<std::int64_t>(saturating_i64(std::floor(mn)), -2000);
        hi = nan ? 2000 : std::min<std::int64_t>(saturating_i64(std::ceil(mx)), 2000);
    };
    std::int64_t lo1, hi1, lo2, hi2;
    range(r.row1, lo1, hi1);
    range(r.row2, lo2, hi2);
    // For each c1 only the c2 interval that can meet the box is walked (widened by one on
    // each side so rounding never drops a point; the exact test below decides).
    auto interval = [](double base, double step, double mn, double mx, double& lo, double& hi) {
        if (step == 0) {
            if (base >= mn && base <= mx) return true;
            return false;
        }
        double a = (mn - base) / step, c = (mx - base) / step;
        if (a > c) std::swap(a, c);
        lo = std::max(lo, a);
        hi = std::min(hi, c);
        return true;
    };
    for (std::int64_t c1 = lo1; c1 <= hi1; ++c1) {
        const double f1 = static_cast<double>(c1);
        double lo = static_cast<double>(lo2), hi = static_cast<double>(hi2);
        if (!interval(f1 * b.b1.x, b.b2.x, x_min, x_max, lo, hi)) continue;
        if (!interval(f1 * b.b1.y, b.b2.y, y_min, y_max, lo, hi)) continue;
        if (std::isnan(lo) || std::isnan(hi) || lo > hi + 2) continue;
        const std::int64_t from = std::max(lo2, clamp_coeff(std::floor(lo) - 1, lo2, hi2));
        const std::int64_t to = std::min(hi2, clamp_coeff(std::ceil(hi) + 1, lo2, hi2));
        for (std::int64_t c2 = from; c2 <= to; ++c2) {
            const Vec2 v = combine(b, c1, c2);
            if (v.x >= x_min && v.x <= x_max && v.y >= y_min && v.y <= y_max) {
                points.push_back({v.x, v.y, c1, c2});
                if (points.size() >= max_count) return points;
            }
        }
    }
    return points;
}

std::optional<LatticeVector> shortest_vector_2d(const Basis2& b) {
    const double d = det(b);
    if (d == 0) return std::nullopt;
    const Rows rows = inverse_rows(b, d);
    const double l1 = length(b.b1), l2 = length(b.b2);
    const double r = std::isnan(l1) ? l2 : std::isnan(l2) ? l1 : std::min(l1, l2);
    const std::int64_t B1 = std::min<std::int64_t>(saturating_i64(std::ceil(length(rows.row1) * r)), 5000);
    const std::int64_t B2 = std::min<std::int64_t>(saturating_i64(std::ceil(length(rows.row2) * r)), 5000);
    if (B1 < 0 || B2 < 0) return std::nullopt;

    // Search around the origin in a reduced basis of the same lattice, where a handful of
    // coefficients cover every shortest vector, then map back.
    const Reduced red = reduce_with_matrix(b);
    if (red.ok) {
        const double dr = det(red.basis);
        const Rows rr = inverse_rows(red.basis, dr);
        const double rl = length(red.basis.b1);
        const std::int64_t A1 = saturating_i64(std::ceil(length(rr.row1) * rl)) + 1;
        const std::int64_t A2 = saturating_i64(std::ceil(length(rr.row2) * rl)) + 1;
        if (A1 <= 8 && A2 <= 8) {
            std::vector<Candidate> cands;
            bool outside = false;
            for (std::int64_t a = -A1; a <= A1; ++a) {
                for (std::int64_t c = -A2; c <= A2; ++c) {
                    if (a == 0 && c == 0) continue;
                    const std::int64_t c1 = red.u[0][0] * a + red.u[0][1] * c;
                    const std::int64_t c2 = red.u[1][0] * a + red.u[1][1] * c;
                    const Vec2 v = combine(b, c1, c2);
                    const double w = v.x * v.x + v.y * v.y;
                    if (std::abs(c1) > B1 || std::abs(c2) > B2) {
                        outside = true;
                        continue;
                    }
                    cands.push_back({c1, c2, w});
                }
            }
            // A near-minimal vector outside the plain search's box would make its answer
            // differ; only then fall back to it.
            if (!outside || !cands.empty()) {
                double wmin = std::numeric_limits<double>::infinity();
                for (const auto& c : cands) wmin = std::min(wmin, c.w);
                bool shadowed = false;
                if (outside) {
                    for (std::int64_t a = -A1; a <= A1 && !shadowed; ++a)
                        for (std::int64_t c = -A2; c <= A2; ++c) {
                            if (a == 0 && c == 0) continue;
                            const std::int64_t c1 = red.u[0][0] * a + red.u[0][1] * c;
                            const std::int64_t c2 = red.u[1][0] * a + red.u[1][1] * c;
                            if (std::abs(c1) <= B1 && std::abs(c2) <= B2) continue;
                            const Vec2 v = combine(b, c1, c2);
                            if (v.x * v.x + v.y * v.y <= wmin + TIE) shadowed = true;
                        }
                }
                if (!shadowed && !cands.empty()) return pick_first_minimal(b, cands);
            }
        }
    }
    return plain_search(b, -B1, B1, -B2, B2, true, {0, 0});
}

std::optional<LatticeVector> closest_vector_2d(const Basis2& b, Vec2 t) {
    const double d = det(b);
    if (d == 0) return std::nullopt;
    const Rows rows = inverse_rows(b, d);
    const double c1 = dot(rows.row1, t), c2 = dot(rows.row2, t);
    const Vec2 babai = combine(b, round_to_i64(c1), round_to_i64(c2));
    const double dist = length({babai.x - t.x, babai.y - t.y});
    const double R1 = std::min(length(rows.row1) * dist, 5000.0);
    const double R2 = std::min(length(rows.row2) * dist, 5000.0);
    const std::int64_t lo1 = saturating_i64(std::floor(c1 - R1)), hi1 = saturating_i64(std::ceil(c1 + R1));
    const std::int64_t lo2 = saturating_i64(std::floor(c2 - R2)), hi2 = saturating_i64(std::ceil(c2 + R2));
    if (lo1 > hi1 || lo2 > hi2) return std::nullopt;

    const Reduced red = reduce_with_matrix(b);
    if (red.ok) {
        const double dr = det(red.basis);
        const Rows rr = inverse_rows(red.basis, dr);
        const double e1 = dot(rr.row1, t), e2 = dot(rr.row2, t);
        const Vec2 rb = {round_half_away(e1) * red.basis.b1.x + round_half_away(e2) * red.basis.b2.x,
                         round_half_away(e1) * red.basis.b1.y + round_half_away(e2) * red.basis.b2.y};
        const double rd = length({rb.x - t.x, rb.y - t.y});
        const double S1 = length(rr.row1) * rd + 1, S2 = length(rr.row2) * rd + 1;
        if (std::isfinite(S1) && std::isfinite(S2) && (2 * S1 + 3) * (2 * S2 + 3) <= 4096 &&
            std::fabs(e1) + S1 < COEFF_LIMIT && std::fabs(e2) + S2 < COEFF_LIMIT) {
            std::vector<Candidate> cands;
            bool shadowed = false;
            const std::int64_t a_lo = saturating_i64(std::floor(e1 - S1)), a_hi = saturating_i64(std::ceil(e1 + S1));
            const std::int64_t c_lo = saturating_i64(std::floor(e2 - S2)), c_hi = saturating_i64(std::ceil(e2 + S2));
            std::vector<Candidate> outside;
            for (std::int64_t a = a_lo; a <= a_hi; ++a) {
                for (std::int64_t c = c_lo; c <= c_hi; ++c) {
                    const std::int64_t o1 = red.u[0][0] * a + red.u[0][1] * c;
                    const std::int64_t o2 = red.u[1][0] * a + red.u[1][1] * c;
                    const Vec2 v = combine(b, o1, o2);
                    const double w = (v.x - t.x) * (v.x - t.x) + (v.y - t.y) * (v.y - t.y);
                    if (o1 < lo1 || o1 > hi1 || o2 < lo2 || o2 > hi2) {
                        outside.push_back({o1, o2, w});
                    } else {
                        cands.push_back({o1, o2, w});
                    }
                }
            }
            if (!cands.empty()) {
                double wmin = std::numeric_limits<double>::infinity();
                for (const auto& c : cands) wmin = std::min(wmin, c.w);
                for (const auto& c : outside)
                    if (c.w <= wmin + TIE) shadowed = true;
                if (!shadowed) return pick_first_minimal(b, cands);
            }
        }
    }
    return plain_search(b, lo1, hi1, lo2, hi2, false, t);
}

bool babai_is_closest(const BabaiResult& babai, const LatticeVector& closest, Vec2 t) {
    const double closest_dist = length({closest.x - t.x, closest.y - t.y});
    return std::fabs(babai.dist - closest_dist) <= 1e-6;
}

}  // namespace qm::lattice
