// The fast paths (Montgomery counting, the branch-free enumeration, the lockstep order search
// and the rebuilds' shortcuts) against plain reference versions written step by step: Euler's
// criterion with plain modular powers, the square-root table filled "only while still none",
// one order_given_factors per point and the scans in enumeration order.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ec/group.hpp"
#include "ec/state.hpp"

namespace qm::ec {
namespace {

std::uint64_t cubic(const Curve& c, std::uint64_t x) {
    const std::uint64_t p = c.p();
    return add_mod(add_mod(mul_mod(mul_mod(x, x, p), x, p), mul_mod(c.a(), x, p), p), c.b(), p);
}

std::uint64_t ref_group_order(const Curve& c) {
    std::uint64_t count = 1;
    for (std::uint64_t x = 0; x < c.p(); ++x) {
        const std::uint64_t r = cubic(c, x);
        if (r == 0)
            count += 1;
        else if (pow_mod(r, (c.p() - 1) / 2, c.p()) == 1)
            count += 2;
    }
    return count;
}

std::vector<XY> ref_enumerate(const Curve& c) {
    const std::uint64_t p = c.p();
    std::vector<std::optional<std::uint64_t>> root(p);
    for (std::uint64_t y = 0; y <= p / 2; ++y) {
        const std::uint64_t r = mul_mod(y, y, p);
        if (!root[r]) root[r] = y;
    }
    std::vector<XY> out;
    for (std::uint64_t x = 0; x < p; ++x) {
        const auto y0 = root[cubic(c, x)];
        if (!y0) continue;
        out.push_back({x, *y0});
        if (*y0 != 0) out.push_back({x, p - *y0});
    }
    return out;
}

struct Reference {
    std::uint64_t order = 0;
    std::vector<XY> points;
    std::vector<std::uint64_t> orders;
    std::size_t generators = 0;
    std::optional<std::size_t> best;  // best_base_point, as a list position
};

Reference reference(const Curve& c) {
    Reference r;
    r.order = ref_group_order(c);
    r.points = ref_enumerate(c);
    const Factorisation f = prime_factors(r.order);
    std::uint64_t best_order = 1;
    bool stopped = false;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        const std::uint64_t h = order_given_factors(c, Point::affine(r.points[i]), r.order, f);
        r.orders.push_back(h);
        r.generators += h == r.order;
        if (!stopped && h > best_order) {
            best_order = h;
            r.best = i;
            stopped = h == r.order;
        }
    }
    return r;
}

// The first point, with x unlike P's, whose chord slope's distance from zero lies closest to
// 2.5 (strictly closer replaces; distance 0 passed over).
std::uint64_t ref_q_index(const Curve& c, const std::vector<XY>& points, std::size_t p_index) {
    const Point p = Point::affine(points[p_index]);
    std::optional<std::size_t> chosen;
    double best = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].x == points[p_index].x) continue;
        const std::uint64_t l = *point_add(c, p, Point::affine(points[i])).slope;
        const std::uint64_t d = std::min(l, c.p() - l);
        if (d == 0) continue;
        const double gap = std::fabs(static_cast<double>(d) - 2.5);
        if (!chosen || gap < best) {
            chosen = i;
            best = gap;
        }
    }
    return chosen.value_or(0);
}

struct Coeffs {
    std::uint64_t a, b;
};

std::string name(std::uint64_t p, Coeffs k) {
    return "p=" + std::to_string(p) + " a=" + std::to_string(k.a) + " b=" + std::to_string(k.b);
}

void check_against_reference(std::uint64_t p, Coeffs k) {
    const auto made = curve_new(p, k.a, k.b);
    if (!std::holds_alternative<Curve>(made)) return;
    const Curve c = std::get<Curve>(made);
    const Reference r = reference(c);
    const std::string what = name(p, k);

    ASSERT_EQ(group_order(c), r.order) << what;
    ASSERT_EQ(std::get<std::vector<XY>>(enumerate_points(c)), r.points) << what;
    ASSERT_EQ(orders_of_points(c, r.points, r.order), r.orders) << what;
    ASSERT_EQ(std::get<std::vector<XY>>(generators(c)).size(), r.generators) << what;
    const auto best = std::get<std::optional<XY>>(best_base_point(c));
    ASSERT_EQ(best.has_value(), r.best.has_value()) << what;
    if (best) {
        ASSERT_EQ(*best, r.points[*r.best]) << what;
    }

    EllipticState s;
    s.fp_p_text = std::to_string(p);
    s.fp_a_text = std::to_string(k.a);
    s.fp_b_text = std::to_string(k.b);
    rebuild_fp_curve(s);
    ASSERT_TRUE(s.fp_view.has_value()) << what << ": " << s.fp_error.value_or("");
    ASSERT_EQ(s.fp_view->order, r.order) << what;
    if (p <= 2000) {
        ASSERT_EQ(s.fp_view->generator_count, r.generators) << what;
    } else {
        ASSERT_FALSE(s.fp_view->generator_count.has_value()) << what;
    }
    ASSERT_EQ(s.fp_p_index, r.best.value_or(0)) << what;
    ASSERT_EQ(s.fp_q_index, ref_q_index(c, r.points, s.fp_p_index)) << what;

    if (p > 5000) return;
    s.key_p_text = s.fp_p_text;
    s.key_a_text = s.fp_a_text;
    s.key_b_text = s.fp_b_text;
    rebuild_key_demo(s);
    ASSERT_TRUE(s.key_view.has_value()) << what << ": " << s.key_error.value_or("");
    std::size_t g = r.best.value_or(0);
    for (std::size_t i = 0; i < r.points.size(); ++i)
        if (r.points[i] == XY{5, 1} && r.orders[i] == r.order) g = i;
    ASSERT_EQ(s.key_g_index, g) << what;
}

TEST(Oracle, SmallPrimesEveryFewCoefficients) {
    for (std::uint64_t p = 5; p < 400; p += 2) {
        if (!is_prime_small(p)) continue;
        // (5, 1) lies on the curve when b = 1 − 125 − 5a, so the key demo's textbook rule is
        // exercised both where that point generates the group and where it does not.
        for (const std::uint64_t a : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3}, p - 1, p - 3}) {
            const std::uint64_t through_5_1 = sub_mod(1 % p, add_mod(125 % p, mul_mod(5, a % p, p), p), p);
            for (const std::uint64_t b : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{7}, through_5_1}) {
                check_against_reference(p, {a % p, b % p});
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

TEST(Oracle, RebuildSizesUpToTheLimit) {
    // Around the generator-count limit, the key-demo limit and the largest finite-field p,
    // with cyclic and non-cyclic groups (b = 0 gives points of order 2).
    for (std::uint64_t p : {1999ULL, 2003ULL, 4999ULL, 7919ULL, 20011ULL}) {
        for (const Coeffs k : {Coeffs{2, 15}, Coeffs{2, 3}, Coeffs{1, 0}, Coeffs{p - 1, 0}, Coeffs{0, 7}}) {
            check_against_reference(p, k);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(Oracle, EnumerationAtTheLimit) {
    // The largest p, where the lane-split stepping and the prefetching lookups run longest;
    // b = 0 makes f(0) = 0, so the single point (0, 0) comes first.
    constexpr std::uint64_t p = 1000003;
    for (const Coeffs k : {Coeffs{0, 7}, Coeffs{2, 15}, Coeffs{p - 1, 0}, Coeffs{p - 3, p - 1}}) {
        const Curve c = std::get<Curve>(curve_new(p, k.a, k.b));
        ASSERT_EQ(std::get<std::vector<XY>>(enumerate_points(c)), ref_enumerate(c)) << name(p, k);
    }
}

}  // namespace
}  // namespace qm::ec
