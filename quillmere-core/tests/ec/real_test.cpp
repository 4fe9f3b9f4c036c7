/*
 * Checks y² = x³ + ax + b over the reals, from its roots and sampled outlines to chord and tangent
 * addition and the view limits taken from them. The later tests drive the per-frame rules on an
 * EllipticState: run_frame snaps a and b, derives the x range from them, clamps x_P and x_Q into
 * it and then builds the frame. These steps write back into the state, so a test reads both the
 * frame and the corrected sliders. An empty sum stands for the point at infinity.
 */
#include "ec/real.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ec/real_section.hpp"

namespace qm::ec {
namespace {

// This is half a unit in the fourth decimal, the largest error that rounding to four places can
// cause.
constexpr double TOL = 5e-5;  // the published values have four decimals

TEST(RealRoots, Table) {
    struct Case {
        double a, b;
        std::vector<double> roots;
    };
    // The sign of 4a³ + 27b² decides how many roots there are: (-1, 1) gives 23 and one root, (-2,
    // 1) gives −5 and three. The triple root of (0, 0) is listed once, and roots are expected in
    // ascending order.
    const Case cases[] = {
        {-1, 1, {-1.324718}},
        {-2, 1, {-1.618034, 0.618034, 1.0}},
        {0, 0, {0}},
        {-3, 2, {-2}},  // 4a³ + 27b² = 0: the double root 1 is not listed
        {-1, 0, {-1, 0, 1}},
        {1, 1, {-0.682328}},
    };
    for (const Case& c : cases) {
        const auto r = real_curve_roots(c.a, c.b);
        // The size check has to be fatal, because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(r.size(), c.roots.size()) << c.a << "," << c.b;
        for (std::size_t i = 0; i < r.size(); ++i) {
            EXPECT_NEAR(r[i], c.roots[i], 1e-6) << c.a << "," << c.b << " #" << i;
            // The table holds at most six decimals, so this residual is the check that the roots
            // are accurate well beyond them.
            EXPECT_NEAR(real_cubic(c.a, c.b, r[i]), 0, 1e-12) << c.a << "," << c.b << " #" << i;
        }
    }
}

TEST(RealSample, BranchAndOval) {
    const CurveSample one = sample_real_curve(-1, 1, 5.5, 300);
    ASSERT_EQ(one.size(), 1u);
    // 300 steps per half give 2·300 + 1 = 601 points: down the upper half to the root, the root
    // once, and back along the lower half. Index 300 is therefore the turning point on the x-axis.
    ASSERT_EQ(one[0].size(), 601u);
    const double y55 = std::sqrt(real_cubic(-1, 1, 5.5));
    // The comparison is exact, so the end points must carry the square root of real_cubic itself,
    // not an approximation that drifted along the sampling.
    EXPECT_EQ(one[0].front(), (RealPoint{5.5, y55}));
    EXPECT_EQ(one[0].back(), (RealPoint{5.5, -y55}));
    EXPECT_NEAR(one[0][300].x, -1.3247, 1e-4);
    EXPECT_NEAR(one[0][300].y, 0, 1e-6);

    const CurveSample two = sample_real_curve(-2, 1, 5.5, 300);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].size(), 601u);
    EXPECT_EQ(two[1].size(), 601u);
    EXPECT_EQ(two[0].front().x, 5.5);                   // the branch first
    EXPECT_NEAR(two[1].front().x, -1.618034, 1e-6);     // the oval closes on itself
    EXPECT_EQ(two[1].front().x, two[1].back().x);
    // Halfway round, the oval has reached its other root and turns back there.
    EXPECT_NEAR(two[1][300].x, 0.618034, 1e-6);

    const CurveSample few = sample_real_curve(-2, 1, 5.5, 3);
    ASSERT_EQ(few.size(), 2u);
    // A request for 3 steps is raised to 8 per half, since 17 = 2·8 + 1, so a coarse setting still
    // gives a recognisable curve.
    EXPECT_EQ(few[0].size(), 17u);
    EXPECT_EQ(few[1].size(), 17u);

    EXPECT_TRUE(sample_real_curve(-1, 1, -1.5, 300).empty());  // x_max left of the only root
    // 0.9 lies between the roots 0.618 and 1.0, so the branch is left out and the oval is kept
    // whole. Its first point is the leftmost root, hence the negative x.
    const CurveSample oval_only = sample_real_curve(-2, 1, 0.9, 300);
    ASSERT_EQ(oval_only.size(), 1u);
    EXPECT_LT(oval_only[0].front().x, 0);
}

TEST(RealPoint, PlacementAndNearestRoot) {
    // f(0.8) = 0.512 − 1.6 + 1 = −0.088 is negative, so no real y exists and the result is empty.
    // The NaN below must come out empty as well.
    EXPECT_FALSE(real_point(-2, 1, 0.8, false).has_value());  // the gap between oval and branch
    EXPECT_EQ(real_point(-1, 1, -1, false), (RealPoint{-1, 1}));
    EXPECT_EQ(real_point(-1, 1, -1, true), (RealPoint{-1, -1}));
    EXPECT_FALSE(real_point(-1, 1, std::nan(""), false).has_value());

    const std::vector<double> roots = {-1.618, 0.618, 1.0};
    // 0.8 is 0.182 away from 0.618 and 0.2 away from 1.0, so the smaller root wins by a narrow
    // margin.
    EXPECT_EQ(nearest_root(roots, 0.8), 0.618);
    EXPECT_EQ(nearest_root({0.0, 1.0}, 0.5), 0.0);  // exact midpoint: the smaller
    // With no roots to choose from, x comes back unchanged.
    EXPECT_EQ(nearest_root({}, 2.5), 2.5);
}

// A point placed on a computed root must sit on the x-axis, and doubling it is vertical.
TEST(RealPoint, PointOnAComputedRootDoublesToInfinity) {
    // A computed root is a rounded double, so the cubic there can be a tiny non-zero number of
    // either sign. A negative one would lose the point, and a positive one would leave a small y
    // whose tangent is almost vertical and sends the double far away. So y must be exactly 0 on
    // both halves.
    for (const auto& [a, b] : {std::pair{-2.0, 1.0}, {-1.0, 1.0}, {-1.0, 0.0}, {1.0, 1.0}}) {
        for (double x : real_curve_roots(a, b)) {
            for (bool lower : {false, true}) {
                const auto p = real_point(a, b, x, lower);
                ASSERT_TRUE(p.has_value()) << a << "," << b << " x=" << x;
                EXPECT_EQ(p->y, 0.0) << a << "," << b << " x=" << x;
                const ChordConstruction c = chord_construction(a, p, p);
                EXPECT_TRUE(c.tangent);
                EXPECT_EQ(c.vertical_x, x);
                EXPECT_FALSE(c.sum.has_value()) << a << "," << b << " x=" << x;
                EXPECT_FALSE(c.slope.has_value());
            }
        }
    }
    // Genuine values either side keep their meaning.
    EXPECT_FALSE(real_point(-2, 1, 0.8, false).has_value());
    EXPECT_FALSE(real_point(-1, 0, 0.5, false).has_value());  // f(0.5) = −0.375
    // f(−0.5) = −0.125 + 0.5 = 0.375, whose square root is about 0.612.
    EXPECT_GT(real_point(-1, 0, -0.5, false)->y, 0.6);
    // The cubic is only about 8e-5 here, yet y is about 0.009. Whatever pulls roots onto the axis
    // must be narrow enough to leave this point alone.
    EXPECT_GT(real_point(-1, 1, -1.3247, false)->y, 1e-4);  // just right of the root
}

TEST(RealChord, Cases) {
    const auto q = real_point(-1, 1, 1.5, false);
    const ChordConstruction chord = chord_construction(-1, RealPoint{-1, 1}, q);
    ASSERT_TRUE(chord.slope && chord.intercept && chord.third && chord.sum);
    // By hand: λ = 0.6956 / 2.5 = 0.2782, the intercept is 1 + 0.2782, and the third x is λ² − x_P
    // − x_Q = 0.0774 + 1 − 1.5 = −0.4226. The sum is the third point mirrored in the x-axis.
    EXPECT_NEAR(q->y, 1.6956, TOL);
    EXPECT_NEAR(*chord.slope, 0.2782, TOL);
    EXPECT_NEAR(*chord.intercept, 1.2782, TOL);
    EXPECT_NEAR(chord.third->x, -0.4226, TOL);
    EXPECT_NEAR(chord.third->y, 1.1607, TOL);
    EXPECT_NEAR(chord.sum->y, -1.1607, TOL);
    EXPECT_FALSE(chord.tangent);

    const ChordConstruction dbl = chord_construction(-1, RealPoint{-1, 1}, RealPoint{-1, 1});
    EXPECT_TRUE(dbl.tangent);
    // λ = (3·1 − 1) / (2·1) = 1 and x = 1 + 1 + 1 = 3. Small integers are exact in a double, so no
    // tolerance is needed.
    EXPECT_EQ(dbl.slope, 1.0);
    EXPECT_EQ(dbl.third, (RealPoint{3, 5}));
    EXPECT_EQ(dbl.sum, (RealPoint{3, -5}));

    // Equal x with opposite y is a vertical line but no tangent, which is how it differs from
    // doubling a point with y = 0 below.
    const ChordConstruction mirror = chord_construction(-1, RealPoint{-1, 1}, RealPoint{-1, -1});
    EXPECT_EQ(mirror.vertical_x, -1.0);
    EXPECT_FALSE(mirror.tangent);
    EXPECT_FALSE(mirror.slope || mirror.third || mirror.sum);

    const ChordConstruction origin = chord_construction(-1, RealPoint{0, 0}, RealPoint{0, 0});
    EXPECT_TRUE(origin.tangent);
    EXPECT_EQ(origin.vertical_x, 0.0);
    EXPECT_FALSE(origin.sum.has_value());

    // A missing operand is the point at infinity, the neutral element: the other point is the sum,
    // and there is no line to report.
    const ChordConstruction only_p = chord_construction(-1, RealPoint{-1, 1}, std::nullopt);
    EXPECT_EQ(only_p.sum, (RealPoint{-1, 1}));
    EXPECT_FALSE(only_p.slope || only_p.vertical_x || only_p.third);
    const ChordConstruction only_q = chord_construction(-1, std::nullopt, RealPoint{2, 1});
    EXPECT_EQ(only_q.sum, (RealPoint{2, 1}));
    const ChordConstruction none = chord_construction(-1, std::nullopt, std::nullopt);
    EXPECT_FALSE(none.sum || none.slope || none.vertical_x || none.third);

    // View bounds for the chord, the doubling and a far-away sum.
    const ViewBounds v1 = real_view_bounds(-1.3247, chord);
    // The left root less 1 would be −2.3247, but the view starts no further right than −2.5. With
    // a root at −1.618 further down, the margin of 1 takes over and gives −2.618.
    EXPECT_EQ(v1.x_min, -2.5);
    EXPECT_EQ(v1.x_max, 3.5);
    EXPECT_EQ(v1.y_max, 4.0);
    const ViewBounds v2 = real_view_bounds(-1.3247, dbl);
    // The third point (3, 5) lies outside the default limits 3.5 and 4 once a margin of 1 is
    // added, so they grow to 4 and 6.
    EXPECT_EQ(v2.x_max, 4.0);
    EXPECT_EQ(v2.y_max, 6.0);
    ChordConstruction far = chord;
    far.third = RealPoint{60, 500};
    far.sum = RealPoint{60, -500};
    const ViewBounds v3 = real_view_bounds(-1.618, far);
    // A sum this far out does not stretch the view, which would shrink the curve to a speck; the
    // limits stay at their defaults.
    EXPECT_EQ(v3.x_max, 3.5);
    EXPECT_EQ(v3.y_max, 4.0);
    EXPECT_DOUBLE_EQ(v3.x_min, -2.618);
    // Infinite and NaN coordinates must not leak into the limits either.
    far.sum = RealPoint{INFINITY, 2};
    far.third = RealPoint{1, NAN};
    EXPECT_EQ(real_view_bounds(0, far).x_max, 3.5);
}

TEST(RealSample, NearestSampleFirstOnTies) {
    const CurveSample s = {{{0, 0}, {1, 0}}, {{0, 0}, {2, 2}}};
    EXPECT_EQ(nearest_sample(s, {0.4, 0}), (RealPoint{0, 0}));
    EXPECT_EQ(nearest_sample(s, {1.6, 1.6}), (RealPoint{2, 2}));
    EXPECT_FALSE(nearest_sample({}, {0, 0}).has_value());
}

// [SECTION] The section's per-frame rules

EllipticState fresh() {
    EllipticState s;  // the real-curve fields only; no views needed
    return s;
}

// The order matters: the range has to belong to the snapped coefficients, and the x values must
// lie in it before the frame places points. A range taken before snapping could describe a
// different curve.
RealFrame run_frame(EllipticState& s) {
    snap_real_coefficients(s);
    const RealRange range = real_x_range(s.real_a, s.real_b);
    clamp_real_xs(s, range);
    return real_curve_frame(s, range);
}

TEST(RealSection, DefaultFrame) {
    EllipticState s = fresh();
    const RealRange range = real_x_range(s.real_a, s.real_b);
    EXPECT_NEAR(range.x_lo, -1.3247, TOL);
    EXPECT_EQ(range.x_hi, 4.0);
    const RealFrame f = run_frame(s);
    // −16·(4·(−1) + 27) = −16·23 = −368.
    EXPECT_EQ(f.delta, -368.0);
    EXPECT_FALSE(f.singular_error.has_value());
    EXPECT_EQ(f.delta_label.text, "Δ = −16(4a³ + 27b²) = -368.000  ✔ smooth");
    EXPECT_TRUE(f.delta_label.smooth);
    EXPECT_EQ(f.shape, "Shape: 1 component");
    EXPECT_EQ(f.equation, "y² = x³ + (-1.00)·x + (1.00)");
    EXPECT_EQ(f.p_text, "(-1.0000, 1.0000)");
    EXPECT_EQ(f.q_text, "(1.5000, 1.6956)");
    EXPECT_EQ(f.lambda_text, "0.2782");
    EXPECT_EQ(f.third_text, "(-0.4226, 1.1607)");
    EXPECT_EQ(f.sum_text, "(-0.4226, -1.1607)");
    EXPECT_EQ(f.view.x_min, -2.5);
    EXPECT_EQ(f.view.x_max, 3.5);
    EXPECT_EQ(f.view.y_max, 4.0);
    ASSERT_TRUE(f.line.has_value());
    EXPECT_EQ(f.line->name, "line through P, Q");
    // The line runs 5 units past the view on both sides, from −2.5 − 5 to 3.5 + 5, so its ends
    // stay out of sight.
    EXPECT_EQ(f.line->from.x, -7.5);
    EXPECT_EQ(f.line->to.x, 8.5);
    EXPECT_TRUE(f.q_marker);
    ASSERT_EQ(f.components.size(), 1u);
    // The curve is sampled up to 2 units beyond the right edge of the view.
    EXPECT_EQ(f.components[0].front().x, 5.5);
    EXPECT_EQ(real_slope_formula(false), "λ = (y_Q − y_P) / (x_Q − x_P)   (chord)");
}

TEST(RealSection, TwoComponentsPresetAndGapSnap) {
    EllipticState s = fresh();
    s.real_p_lower = true;
    s.real_doubling = true;
    apply_real_two_components(s);
    EXPECT_TRUE(s.real_p_lower);  // flags kept
    EXPECT_TRUE(s.real_doubling);
    // The flags are cleared so that the texts below describe two upper points and a chord.
    s.real_doubling = false;
    s.real_p_lower = false;
    const RealFrame f = run_frame(s);
    EXPECT_EQ(f.delta, 80.0);
    EXPECT_EQ(f.shape, "Shape: 2 components (oval + branch)");
    EXPECT_EQ(f.p_text, "(-1.2000, 1.2931)");
    EXPECT_EQ(f.q_text, "(1.8000, 1.7978)");
    EXPECT_NEAR(f.view.x_min, -2.6180, TOL);
    EXPECT_EQ(f.components.size(), 2u);

    // x_P in the gap snaps to the nearer root in the same frame, and stays a point (x, 0).
    s.real_px = 0.7;
    // 0.7 is nearer to 0.618 than to 1.0. Without the snap P would have no real y, and the empty
    // operand would make the sum equal to Q.
    const RealFrame g = run_frame(s);
    EXPECT_NEAR(s.real_px, 0.618034, 1e-6);
    ASSERT_TRUE(g.p.has_value());
    EXPECT_EQ(g.p->y, 0.0);
    EXPECT_NE(g.sum_text, g.q_text);  // P is not lost: P + Q ≠ Q

    apply_real_reset(s);
    EXPECT_FALSE(s.real_p_lower || s.real_q_lower || s.real_doubling);
    EXPECT_EQ(s.real_a, -1.0);
    EXPECT_EQ(s.real_qx, 1.5);
}

TEST(RealSection, DoublingAndVerticalCases) {
    EllipticState s = fresh();
    s.real_doubling = true;
    s.real_qx = 3;
    s.real_q_lower = true;
    RealFrame f = run_frame(s);
    // Doubling copies P over Q in the state, so both the x value and the half set above are
    // overwritten.
    EXPECT_EQ(s.real_qx, -1.0);
    EXPECT_FALSE(s.real_q_lower);
    EXPECT_EQ(f.lambda_text, "1.0000");
    EXPECT_EQ(f.sum_text, "(3.0000, -5.0000)");
    EXPECT_EQ(f.view.x_max, 4.0);
    EXPECT_EQ(f.view.y_max, 6.0);
    EXPECT_EQ(f.line->name, "tangent at P");
    EXPECT_FALSE(f.q_marker);
    EXPECT_EQ(real_slope_formula(true), "λ = (3x_P² + a) / (2y_P)     (tangent)");

    // The mirror image: vertical line through P, Q and 𝒪.
    s = fresh();
    s.real_qx = -1;
    s.real_q_lower = true;
    f = run_frame(s);
    ASSERT_TRUE(f.line.has_value());
    EXPECT_EQ(f.line->name, "line through P, Q");
    // The vertical line reaches 5 units past y_max = 4 in both directions.
    EXPECT_EQ(f.line->from, (RealPoint{-1, -9}));
    EXPECT_EQ(f.line->to, (RealPoint{-1, 9}));
    EXPECT_EQ(f.lambda_text, "∞ (vertical line)");
    EXPECT_EQ(f.third_text, "𝒪 (point at infinity)");
    EXPECT_EQ(f.sum_text, "𝒪 (point at infinity)");

    // Doubling a point on the x-axis.
    s = fresh();
    s.real_a = -1;
    s.real_b = 0;
    // x = 0 is a root of x³ − x and the right end of the oval, so the gap rule leaves it in place.
    s.real_px = 0;
    s.real_doubling = true;
    f = run_frame(s);
    EXPECT_EQ(f.p, (RealPoint{0, 0}));
    EXPECT_EQ(f.line->name, "tangent at P");
    EXPECT_EQ(f.line->from.x, 0.0);
    EXPECT_FALSE(f.construction.sum.has_value());
    EXPECT_FALSE(f.construction.third.has_value());

    // The default curve's left end is its root: doubling there is vertical, not a huge point.
    s = fresh();
    s.real_px = -10;  // clamped to x_lo
    s.real_doubling = true;
    f = run_frame(s);
    EXPECT_NEAR(s.real_px, -1.3247, TOL);
    EXPECT_TRUE(f.construction.vertical_x.has_value());
    EXPECT_EQ(f.sum_text, "𝒪 (point at infinity)");
}

TEST(RealSection, SingularCurve) {
    EllipticState s = fresh();
    s.real_a = -3;
    s.real_b = 2;
    const RealFrame f = run_frame(s);
    ASSERT_TRUE(f.singular_error.has_value());
    // 4·(−27) + 27·4 is 0, and −16 times 0 is negative zero, which is why the text shows a minus
    // sign. The frame is still built, with the error beside it.
    EXPECT_EQ(*f.singular_error,
              "Δ = -0.000 = 0 → singular curve (cusp or node). Not an elliptic curve; group law breaks.");
    EXPECT_EQ(f.delta_label.text, "Δ = −16(4a³ + 27b²) = -0.000  ✖ singular");
    EXPECT_FALSE(f.delta_label.smooth);
    EXPECT_EQ(real_x_range(-3, 2).roots, std::vector<double>{-2});
}

TEST(RealSection, SliderGridAndRange) {
    struct Case {
        double in, out;
    };
    // The grid step is 0.05 within −5 … 5: 0.26 is 5.2 steps and goes down to 0.25, while 0.275 is
    // 5.5 steps and goes up to 0.3.
    const Case cases[] = {{-1, -1}, {1, 1}, {-2, -2}, {7, 5}, {-9, -5}, {0.26, 0.25}, {0.275, 0.3}, {-0.024, 0}};
    for (const Case& c : cases) EXPECT_NEAR(snap_coefficient(c.in), c.out, 1e-12) << c.in;
    for (int k = 0; k <= 200; ++k) {
        const double v = -5 + 0.05 * k;
        // The equality is exact because snapping runs on every frame; a value that moved by one
        // rounding error each time would drift.
        EXPECT_EQ(snap_coefficient(v), v) << k;  // grid values are fixed points
    }

    EllipticState s = fresh();
    s.real_px = 9;
    s.real_qx = -9;
    s.real_doubling = true;  // disabled sliders are clamped too
    clamp_real_xs(s, real_x_range(-1, 1));
    EXPECT_EQ(s.real_px, 4.0);
    EXPECT_NEAR(s.real_qx, -1.3247, TOL);
}

TEST(RealSection, ClickMovesTheChosenPoint) {
    EllipticState s = fresh();
    s.real_doubling = true;
    const CurveSample sample = sample_real_curve(-1, 1, 5.5, 300);
    s.real_click_moves_q = true;
    // The click takes the nearest sample's x and, from the sign of its y, the lower half. It also
    // ends doubling, which would otherwise overwrite the moved Q on the next frame.
    apply_real_click(s, sample, {2, -2.3});
    EXPECT_FALSE(s.real_doubling);
    EXPECT_TRUE(s.real_q_lower);
    EXPECT_EQ(s.real_qx, nearest_sample(sample, {2, -2.3})->x);
    EXPECT_NEAR(s.real_qx, 1.9, 0.1);
    EXPECT_EQ(s.real_px, -1.0);

    s.real_click_moves_q = false;
    // The sample reaches x = 5.5 but the slider stops at 4, so a click can leave x_P out of range
    // for a moment.
    apply_real_click(s, sample, {5.4, 11});  // right of x_hi: kept there until the next frame
    EXPECT_FALSE(s.real_p_lower);
    EXPECT_GT(s.real_px, 4.0);
    clamp_real_xs(s, real_x_range(-1, 1));
    EXPECT_EQ(s.real_px, 4.0);
}

}  // namespace
}  // namespace qm::ec
