// The finite-field and key-formation sections' per-frame decisions, driven without a window.
#include <gtest/gtest.h>

#include <set>

#include "ec/fp_section.hpp"
#include "ec/key_section.hpp"

namespace qm::ec {
namespace {

// Gives each test its own copy of the initial state, the curve y² = x³ + 2x + 15 over F₉₇ with its
// view already built. Tests change the indices in s and call frame() again to see the effect.
class FpDefault : public ::testing::Test {
protected:
    EllipticState s = elliptic_initial_state();
    const FpView& view() const { return *s.fp_view; }
    // Clamping comes first because fp_frame receives bare indices into the point list.
    FpFrame frame() {
        clamp_fp_indices(s);
        return fp_frame(view(), s.fp_p_index, s.fp_q_index);
    }
    std::size_t index_of(XY p) const {
        for (std::size_t i = 0; i < view().points.size(); ++i)
            if (view().points[i] == p) return i;
        // ASSERT macros need a void function, so a miss is recorded as a failure and index 0 is
        // returned as a filler.
        ADD_FAILURE() << "no point " << p.x << "," << p.y;
        return 0;
    }
};

TEST_F(FpDefault, PointsSumAndFacts) {
    const FpFrame f = frame();
    EXPECT_EQ(f.p, Point::affine(1, 42));
    EXPECT_EQ(f.q, Point::affine(20, 2));
    // λ = (2 − 42) / (20 − 1) = −40 / 19, and 3·19 = 57 ≡ −40 mod 97. Then x_R = 9 − 1 − 20 = −12
    // ≡ 85.
    EXPECT_EQ(f.lambda, 3u);
    EXPECT_EQ(f.r, Point::affine(85, 94));
    // −R has the y value 97 − 94 = 3.
    EXPECT_EQ(f.neg_r, (XY{85, 3}));
    // The group order 107 is prime, so each affine point has order 107 and all 106 of them are
    // generators.
    EXPECT_EQ(f.ord_p, 107u);
    EXPECT_EQ(f.ord_q, 107u);

    const auto shown = shown_multiples(view().curve, f.p, multiples_in_view(s));
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown.front().k, 1u);
    EXPECT_EQ(shown.back().k, 8u);
    EXPECT_EQ(showing_text(multiples_in_view(s)), "showing 1·P … 8·P");

    EXPECT_EQ(fp_equation_text(view().curve), "y² ≡ x³ + 2x + 15  (mod 97)");
    // 2√97 is about 19.7, so the whole numbers within reach of 98 are 79 to 117.
    EXPECT_EQ(hasse_interval_text(view()), "[79, 117]  = p+1 ± 2√p");
    EXPECT_EQ(hasse_verdict(view().order, 97).text, "✔ |#E − (p+1)| = 9 ≤ 2√p");
    EXPECT_EQ(factor_text(prime_factors(view().order)), "107");
    EXPECT_EQ(generators_text(view().generator_count).text, "106 points generate the whole group");
    EXPECT_EQ(point_row_text(f.p, f.ord_p), "(1, 42)   ord = 107");
    EXPECT_EQ(lambda_text(f.lambda, 97), "3  (mod 97)");
    EXPECT_EQ(slope_rule_text(false), "λ = (y_Q − y_P)·(x_Q − x_P)⁻¹ mod p");
    EXPECT_EQ(period_text(f.ord_p), "107·P = 𝒪 — the multiples cycle with period ord(P) = 107.");
    EXPECT_TRUE(multiples_text(shown).starts_with("1P=(1, 42)  2P=(94, "));
    EXPECT_EQ(fp_dot_radius(view().points.size(), 97), 3.5);
    EXPECT_EQ(multiples_drag_max(f.ord_p), 107u);
}

TEST_F(FpDefault, WrapAroundLineAndDots) {
    const FpFrame f = frame();
    const FpLine line = fp_line(view(), f, true);
    // y = 3x + 39 over 0 ≤ x ≤ 97 crosses four bands of height 97.
    ASSERT_EQ(line.segments.size(), 4u);
    // The line passes through P = (1, 42) with slope 3, so it meets x = 0 at 42 − 3 = 39.
    EXPECT_EQ(line.segments[0].from, (RealPoint{0, 39}));
    EXPECT_EQ(line.segments[3].to.x, 97.0);
    for (const Segment& seg : line.segments) {
        // The slope is positive, so from is the lower end and to the upper one; checking one bound
        // on each is enough. The slack allows for rounding where a band edge is crossed.
        EXPECT_GE(seg.from.y, -1e-9);
        EXPECT_LE(seg.to.y, 97 + 1e-9);
    }
    EXPECT_FALSE(line.vertical_x.has_value());
    // The line has one dot for each x from 0 to 96.
    ASSERT_EQ(line.dots.size(), 97u);
    const std::set<std::pair<std::uint64_t, std::uint64_t>> dots = [&] {
        std::set<std::pair<std::uint64_t, std::uint64_t>> d;
        for (XY p : line.dots) d.insert({p.x, p.y});
        return d;
    }();
    EXPECT_TRUE(dots.count({1, 42}));
    EXPECT_TRUE(dots.count({20, 2}));
    // 3·85 + 39 = 294 = 3·97 + 3. The sum itself, (85, 94), is the mirror image and does not lie
    // on the line.
    EXPECT_TRUE(dots.count({85, 3}));  // −(P+Q), the third intersection
    EXPECT_FALSE(dots.count({85, 94}));

    const FpLine off = fp_line(view(), f, false);
    EXPECT_TRUE(off.segments.empty() && off.dots.empty() && !off.vertical_x);
}

TEST(WrapSegments, SlopeSignAndBandLimit) {
    // Above a limit on the number of bands no segments are produced at all, since so many steep
    // strokes would only fill the plot. The second call shows that the limit looks at the size of
    // the signed slope, not at the raw λ = 959.
    EXPECT_TRUE(wrap_segments(1009, 50, {4, 351}).empty());           // 50 bands
    EXPECT_TRUE(wrap_segments(1009, 1009 - 50, {4, 351}).empty());    // s = −50
    // y = 12x arrives at exactly 12·1009 when x = 1009, so it only touches the next band, and that
    // zero-length piece is dropped.
    EXPECT_EQ(wrap_segments(1009, 12, {0, 0}).size(), 12u);           // 13 band edges, 12 bands with length
    const auto flat = wrap_segments(97, 0, {5, 42});
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].from, (RealPoint{0, 42}));
    EXPECT_EQ(flat[0].to, (RealPoint{97, 42}));
    // λ above ⌊p/2⌋ is the negative slope λ − p: y = −2x + 10 from (0, 10) downwards.
    const auto down = wrap_segments(97, 95, {0, 10});
    // At x = 97 the line is at −184. It leaves band 0 at x = 5 and band −1 at x = 53.5, where y =
    // −97.
    ASSERT_EQ(down.size(), 3u);  // bands −2, −1 and 0, lowest first
    EXPECT_EQ(down[2].from, (RealPoint{0, 10}));
    EXPECT_EQ(down[2].to, (RealPoint{5, 0}));
    EXPECT_EQ(down[0].from.x, 53.5);
    // Folded back into the square, −184 + 2·97 = 10.
    EXPECT_EQ(down[0].to, (RealPoint{97, 10}));
    for (const Segment& seg : down) EXPECT_GT(seg.from.y, seg.to.y);
}

TEST_F(FpDefault, MirrorAndDoublingGiveTheVerticalLine) {
    // 42 + 55 = 97, so (1, 55) is −P and the sum is the point at infinity.
    const std::size_t mirror = index_of({1, 55});
    s.fp_q_index = mirror;
    const FpFrame f = frame();
    EXPECT_TRUE(f.r.is_infinity());
    EXPECT_FALSE(f.lambda.has_value());
    EXPECT_FALSE(f.neg_r.has_value());
    EXPECT_EQ(lambda_text(f.lambda, 97), "— (vertical line)");
    EXPECT_EQ(point_label(f.r), "𝒪 (infinity)");
    // The switch governs the wrapped line and its dots; a vertical line is reported whether it is
    // on or off.
    for (bool show : {true, false}) {
        const FpLine line = fp_line(view(), f, show);
        EXPECT_EQ(line.vertical_x, 1.0) << show;
        EXPECT_TRUE(line.segments.empty() && line.dots.empty()) << show;
    }

    s.fp_q_index = s.fp_p_index;  // "Q = P"
    const FpFrame d = frame();
    // Doubling P has a slope because y = 42 is not 0; the inverse of 2y exists.
    EXPECT_TRUE(d.lambda.has_value());
    EXPECT_EQ(slope_rule_text(d.p == d.q), "λ = (3x² + a)·(2y)⁻¹ mod p");
    EXPECT_EQ(d.r, point_sum(view().curve, d.p, d.p));
}

TEST(FpSection, PointOfOrderTwo) {
    EllipticState s = elliptic_initial_state();
    s.fp_p_text = "13";
    s.fp_a_text = "1";
    s.fp_b_text = "0";
    rebuild_fp_curve(s);
    ASSERT_TRUE(s.fp_view.has_value());
    // x³ + x has the roots 0, 5 and 8 mod 13, which makes three points of order 2. A cyclic group
    // has at most one, so no point generates these 20 elements.
    EXPECT_EQ(generators_text(s.fp_view->generator_count).text, "none (group not cyclic)");
    EXPECT_EQ(s.fp_view->points[0], (XY{0, 0}));
    s.fp_p_index = s.fp_q_index = 0;
    const FpFrame f = fp_frame(*s.fp_view, 0, 0);
    // (0, 0) is its own negative, so doubling it gives infinity and the tangent is the vertical
    // line x = 0.
    EXPECT_TRUE(f.r.is_infinity());
    EXPECT_EQ(f.ord_p, 2u);
    EXPECT_EQ(fp_line(*s.fp_view, f, true).vertical_x, 0.0);
    EXPECT_EQ(factor_text(prime_factors(s.fp_view->order)), "2^2 · 5");
}

TEST(FpSection, PresetTexts) {
    struct Case {
        std::size_t preset;
        const char* factors;
        const char* generators;
    };
    // In a cyclic group of order n the generators number φ(n): for 5·43 that is 4·42 = 168, and
    // for 17·59 it is 16·58 = 928.
    const Case cases[] = {
        {0, "19", "18 points generate the whole group"},
        {2, "5 · 43", "168 points generate the whole group"},
        {3, "17 · 59", "928 points generate the whole group"},
    };
    for (const Case& c : cases) {
        EllipticState s = elliptic_initial_state();
        apply_fp_preset(s, FP_PRESETS[c.preset]);
        ASSERT_TRUE(s.fp_view.has_value()) << c.preset;
        EXPECT_EQ(s.fp_p_text, FP_PRESETS[c.preset].p);
        EXPECT_EQ(factor_text(prime_factors(s.fp_view->order)), c.factors) << c.preset;
        EXPECT_EQ(generators_text(s.fp_view->generator_count).text, c.generators) << c.preset;
    }
    // F₁₀₀₉: P has order 1003, so the drag field stops at 400; 2003 skips the generators.
    EllipticState s = elliptic_initial_state();
    apply_fp_preset(s, FP_PRESETS[3]);
    const FpFrame f = fp_frame(*s.fp_view, s.fp_p_index, s.fp_q_index);
    EXPECT_EQ(f.ord_p, 1003u);
    // The drag limit is the smaller of ord(P) and 400, so here the cap applies, while order 107 in
    // the default curve is used as it is.
    EXPECT_EQ(multiples_drag_max(f.ord_p), 400u);
    EXPECT_EQ(fp_dot_radius(s.fp_view->points.size(), 1009), 2.2);
    // Only the text of p changes; a and b keep the preset's values. The rebuild must follow,
    // because the view is computed from the texts.
    s.fp_p_text = "2003";
    rebuild_fp_curve(s);
    const NoteText skipped = generators_text(s.fp_view->generator_count);
    EXPECT_EQ(skipped.text, "(skipped for p > 2000)");
    EXPECT_TRUE(skipped.grey);
    s.fp_p_text = "20011";
    rebuild_fp_curve(s);
    // The dots shrink as p grows: 3.5 at 97, 2.2 at 1009 and 1.2 here.
    EXPECT_EQ(fp_dot_radius(s.fp_view->points.size(), 20011), 1.2);
    const FpFrame big = fp_frame(*s.fp_view, s.fp_p_index, s.fp_q_index);
    EXPECT_TRUE(fp_line(*s.fp_view, big, true).dots.empty());  // p above 5000: no dots
}

TEST(FpSection, HasseVerdictBothWays) {
    struct Case {
        std::uint64_t order, p;
        bool ok;
    };
    // The bound is tested as d² ≤ 4p with d = |#E − (p+1)|. For p = 97, order 79 gives 19² = 361 ≤
    // 388 and passes, while 78 gives 20² = 400 and fails. With p = 2^64 − 1, a 64-bit p + 1 would
    // wrap to 0, and order 0 would then wrongly pass with d = 0.
    const Case cases[] = {
        {107, 97, true}, {79, 97, true}, {117, 97, true}, {78, 97, false}, {200, 97, false},
        {9, 4, true},    // d = 4, d² = 16 = 4p: on the bound
        {10, 4, false},  // d = 5
        {0, 18446744073709551615ULL, false},  // d = 2^64
        {18446744073709551615ULL, 18446744073709551557ULL, true},
    };
    for (const Case& c : cases) {
        const Verdict v = hasse_verdict(c.order, c.p);
        EXPECT_EQ(v.ok, c.ok) << c.order << " " << c.p;
        if (!c.ok) {
            EXPECT_EQ(v.text, "✖ violated (bug!)");
        }
    }
}

TEST(FpSection, MultiplesTextStopsAfterSixteen) {
    EllipticState s = elliptic_initial_state();
    const FpView& v = *s.fp_view;
    const Point p = Point::affine(v.points[0]);
    const auto many = shown_multiples(v.curve, p, 20);
    const std::string text = multiples_text(many);
    // The text lists sixteen entries and adds the ellipsis when more follow; exactly sixteen, as
    // below, must end without it.
    EXPECT_TRUE(text.ends_with(" …"));
    EXPECT_NE(text.find("16P="), std::string::npos);
    EXPECT_EQ(text.find("17P="), std::string::npos);
    const auto sixteen = shown_multiples(v.curve, p, 16);
    EXPECT_FALSE(multiples_text(sixteen).ends_with(" …"));
    // 𝒪 is never a shown multiple: F₁₇ with P of order 19 shows 18 of 19 entries.
    const auto f17 = std::get<Curve>(curve_new(17, 2, 2));
    // The limit of 25 lies beyond the order 19. The list ends before 19·P = 𝒪 and does not begin a
    // second cycle with 20·P = P.
    const auto all = shown_multiples(f17, Point::affine(5, 1), 25);
    EXPECT_EQ(all.size(), 18u);
    EXPECT_EQ(all.back().k, 18u);
}

TEST(FpSection, AnimationTransitions) {
    EllipticState s = elliptic_initial_state();
    EXPECT_EQ(animate_button_label(s), "▶ Animate");
    // The state starts with all 8 multiples shown, so continuing would have nothing to add.
    on_animate_clicked(s);  // everything shown: starts over from 0
    EXPECT_TRUE(s.fp_animating);
    EXPECT_EQ(s.multiples_shown, 0u);
    EXPECT_EQ(animate_button_label(s), "⏸ Pause");

    // The time of the last step is set by hand and the clock is passed in, so the test never
    // waits.
    s.anim_last_step = 10.0;
    EXPECT_TRUE(animation_tick(s, 10.3));  // not yet 0.35 s
    EXPECT_EQ(s.multiples_shown, 0u);
    // The return value says that the animation is running, not that a step was taken: the call
    // above returned true without one.
    EXPECT_TRUE(animation_tick(s, 10.36));
    EXPECT_EQ(s.multiples_shown, 1u);
    EXPECT_EQ(s.anim_last_step, 10.36);
    // The interval counts from the last step at 10.36, not from the last tick.
    EXPECT_TRUE(animation_tick(s, 10.70));  // 0.34 s later: no step
    EXPECT_EQ(s.multiples_shown, 1u);
    double t = 10.36;
    // Each advance of 0.36 s is just over the 0.35 s interval, so six ticks add six multiples to
    // the one already shown.
    for (int i = 0; i < 6; ++i) animation_tick(s, t += 0.36);
    EXPECT_EQ(s.multiples_shown, 7u);
    EXPECT_TRUE(s.fp_animating);
    animation_tick(s, t += 0.36);  // reaches multiples_max: pauses
    EXPECT_EQ(s.multiples_shown, 8u);
    EXPECT_FALSE(s.fp_animating);
    // Once paused, a tick returns false and changes nothing, however much time has passed.
    EXPECT_FALSE(animation_tick(s, t + 5));
    EXPECT_EQ(s.multiples_shown, 8u);

    // Pause keeps the count; Animate continues from there when not everything is shown.
    on_animate_clicked(s);
    // The click restarted from 0 because everything was shown, and this tick makes it 1. That
    // count survives the pause and the next start.
    animation_tick(s, t += 0.36);
    on_animate_clicked(s);
    EXPECT_FALSE(s.fp_animating);
    EXPECT_EQ(s.multiples_shown, 1u);
    on_animate_clicked(s);
    EXPECT_EQ(s.multiples_shown, 1u);

    on_show_all(s);
    EXPECT_FALSE(s.fp_animating);
    EXPECT_EQ(s.multiples_shown, 8u);

    // Dragging: a change shows all and pauses; the value is then clamped into 1 … min(ord, 400).
    on_animate_clicked(s);
    // A drag writes straight into multiples_max, so 500 stands for a value typed past the limit.
    s.multiples_max = 500;
    on_multiples_dragged(s, true, 400);
    EXPECT_FALSE(s.fp_animating);
    // The shown count is taken from the value before it is clamped, so it may exceed
    // multiples_max. Readers should go through multiples_in_view, which gives the smaller of the
    // two, here 400.
    EXPECT_EQ(s.multiples_shown, 500u);
    EXPECT_EQ(s.multiples_max, 400u);
    EXPECT_EQ(multiples_in_view(s), 400u);
    s.multiples_max = 0;
    // Clamping happens even when nothing was dragged; the flag only decides whether to show all
    // and pause.
    on_multiples_dragged(s, false, 107);
    EXPECT_EQ(s.multiples_max, 1u);

    // A click on a dot sets the chosen point and shows all.
    s.multiples_max = 20;
    s.multiples_shown = 3;
    s.fp_click_sets_q = true;
    const std::uint64_t p_before = s.fp_p_index;
    on_fp_dot_clicked(s, 5);
    EXPECT_EQ(s.fp_q_index, 5u);
    EXPECT_EQ(s.fp_p_index, p_before);
    EXPECT_EQ(s.multiples_shown, 20u);
    s.fp_click_sets_q = false;
    on_fp_dot_clicked(s, 7);
    EXPECT_EQ(s.fp_p_index, 7u);
}

TEST(FpSection, NearestDotAndClamps) {
    const std::vector<XY> pts = {{0, 0}, {2, 0}, {1, 5}};
    EXPECT_EQ(nearest_point_index(pts, {1, 0}), 0u);  // tie: the first
    EXPECT_EQ(nearest_point_index(pts, {1.6, 0.1}), 1u);
    EXPECT_EQ(nearest_point_index(pts, {1, 9}), 2u);
    EXPECT_FALSE(nearest_point_index({}, {0, 0}).has_value());

    EllipticState s = elliptic_initial_state();
    s.fp_p_index = 1000;
    s.fp_q_index = 105;
    clamp_fp_indices(s);
    // The curve has 106 affine points, so 105 is the last valid index: 1000 is pulled back to it
    // and 105 stays.
    EXPECT_EQ(s.fp_p_index, 105u);
    EXPECT_EQ(s.fp_q_index, 105u);
}

// [SECTION] Key formation

TEST(KeySection, DefaultFrame) {
    EllipticState s = elliptic_initial_state();
    const KeyFrame f = key_frame(s);
    EXPECT_EQ(f.base.g, Point::affine(5, 1));
    EXPECT_EQ(f.base.n, 19u);
    // The largest scalar is n − 1 = 18, because 19·G is already the point at infinity.
    EXPECT_EQ(f.base.upper, 18u);
    EXPECT_EQ(base_point_note(f.base.n, s.key_view->order), "ord(G) = n = 19,  #E = 19");
    EXPECT_EQ(private_key_note(f.base.n), "(secret, 1 ≤ k < n = 19)");
    const std::uint64_t k = DEFAULT_PRIVATE_KEY;
    EXPECT_EQ(f.k, k);

    const auto rows = trace_rows(f.trace.steps);
    ASSERT_FALSE(rows.empty());
    // The highest bit of k is always 1 and there is nothing to double yet, so the trace opens with
    // an add that gives 1·G.
    EXPECT_EQ(rows.front().bit, "1");
    EXPECT_EQ(rows.front().operation, "add     acc ← acc + G");
    EXPECT_TRUE(rows.front().add);
    EXPECT_EQ(rows.front().reached, "1·G");
    EXPECT_EQ(rows.front().point, "(5, 1)");
    EXPECT_EQ(rows.back().reached, std::to_string(k) + "·G");
    EXPECT_EQ(rows.back().point, point_label(f.trace.point));
    EXPECT_EQ(f.trace.point, scalar_mul_plain(s.key_view->curve, f.base.g, k));
    for (const TraceRow& r : rows) {
        if (!r.add) {
            EXPECT_EQ(r.operation, "double  acc ← 2·acc");
        }
    }

    // In this scheme 13 = 1101 in binary takes six steps: add, double, add, double, double, add.
    EXPECT_EQ(trace_heading(13), "k = 13 = 0b1101  → double-and-add, MSB first:");
    EXPECT_EQ(steps_note(f.trace.steps.size(), k),
              std::to_string(f.trace.steps.size()) + " steps instead of " + std::to_string(k - 1) +
                  " additions. For a 256-bit k: ~384 steps instead of 2²⁵⁶.");
    // The search counts upwards from G and k is below n, so the first match is k itself.
    EXPECT_EQ(f.eve, k);
    EXPECT_EQ(eve_text(13),
              "⚠ Eve recovers k = 13 from Q by trying G, 2G, 3G, … in 13 steps. On P-256 or Curve25519 that would "
              "take ~2¹²⁸ steps.");

    const EcdhTexts t = ecdh_texts(f.ecdh);
    EXPECT_TRUE(t.agree);
    EXPECT_EQ(t.alice_secret, "a = " + std::to_string(DEFAULT_ALICE_SECRET));
    EXPECT_EQ(t.bob_secret, "b = " + std::to_string(DEFAULT_BOB_SECRET));
    EXPECT_EQ(t.alice_public, "A = a·G = " + point_label(f.ecdh.alice.point));
    EXPECT_EQ(t.bob_shared, "b·A = " + point_label(f.ecdh.bob_shared));
    EXPECT_EQ(t.verdict, "✔ Both get the same point (a·b)·G = " + point_label(f.ecdh.alice_shared));
    // G has order 19, so the product of the two secrets can be reduced mod 19 without changing the
    // point.
    EXPECT_EQ(f.ecdh.alice_shared,
              scalar_mul_plain(s.key_view->curve, f.base.g, DEFAULT_ALICE_SECRET * DEFAULT_BOB_SECRET % 19));
}

TEST(KeySection, SharedPointCheckReportsADifference) {
    const Curve c = std::get<Curve>(curve_new(17, 2, 2));
    EcdhDemo d = ecdh_demo(c, Point::affine(5, 1), 3, 4);
    // The true shared point is 12·G, which is not infinity because 12 is below the order 19.
    // Overwriting one side therefore forces a mismatch.
    d.bob_shared = Point::infinity();
    const EcdhTexts t = ecdh_texts(d);
    EXPECT_FALSE(t.agree);
    EXPECT_EQ(t.verdict, "Shared points differ — this should never happen.");
}

TEST(KeySection, ScalarClamps) {
    EllipticState s = elliptic_initial_state();
    s.private_key = 100;
    s.alice_secret = 0;
    s.bob_secret = 19;
    KeyFrame f = key_frame(s);
    // key_frame writes the clamped scalars back into the state, so the controls and the frame
    // agree.
    EXPECT_EQ(s.private_key, 18u);
    EXPECT_EQ(s.alice_secret, 1u);
    EXPECT_EQ(s.bob_secret, 18u);
    EXPECT_EQ(f.eve, 18u);
    s.private_key = 0;
    f = key_frame(s);
    EXPECT_EQ(s.private_key, 1u);
    EXPECT_EQ(f.trace.steps.size(), 1u);

    // The upper limit is n − 1 but never below 1; for n = 0 the unsigned subtraction would
    // otherwise wrap to a huge number.
    EXPECT_EQ(scalar_upper(0), 1u);
    EXPECT_EQ(scalar_upper(2), 1u);
    EXPECT_EQ(scalar_upper(3), 2u);
    s.key_g_index = 500;  // a shrunken list leaves the index clamped
    key_frame(s);
    // The curve has 18 affine points, so the last index is 17.
    EXPECT_EQ(s.key_g_index, 17u);
}

TEST(KeySection, BasePointOfOrderTwo) {
    // y² = x³ + x over F_13: (0, 0) has order 2, so k, a and b are all 1.
    EllipticState s = elliptic_initial_state();
    s.key_p_text = "13";
    s.key_a_text = "1";
    s.key_b_text = "0";
    rebuild_key_demo(s);
    ASSERT_TRUE(s.key_view.has_value());
    // The index is set after the rebuild, which picks a base point of its own and would overwrite
    // an earlier choice.
    s.key_g_index = 0;
    ASSERT_EQ(s.key_view->points[0], (XY{0, 0}));
    const KeyFrame f = key_frame(s);
    EXPECT_EQ(f.base.n, 2u);
    EXPECT_EQ(f.base.upper, 1u);
    // With an upper limit of 1 the allowed range is the single value 1, so whatever the three
    // scalars were, they end up there.
    EXPECT_EQ(s.private_key, 1u);
    EXPECT_EQ(s.alice_secret, 1u);
    EXPECT_EQ(s.bob_secret, 1u);
    EXPECT_EQ(f.trace.steps.size(), 1u);
    EXPECT_EQ(f.trace.steps[0].kind, STEP_ADD);
    EXPECT_EQ(f.eve, 1u);
}

TEST(KeySection, RandomKeyAndTextbookPreset) {
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 200; ++i) {
        const double t = 0.37 + i * 0.0167;
        // The limit 1 is the edge case, where the remainder is 0 and the key must be 1.
        for (std::uint64_t u : {1ULL, 2ULL, 18ULL, 5140ULL}) {
            const std::uint64_t k = random_private_key(t, u);
            EXPECT_GE(k, 1u);
            EXPECT_LE(k, u);
        }
        seen.insert(random_private_key(t, 18));
    }
    // Staying in range is not enough, as a constant would pass that; nearby times must also spread
    // over more than 10 of the 18 possible keys.
    EXPECT_GT(seen.size(), 10u);
    // The formula itself, for one time: bits of 1.0 are 0x3FF0000000000000.
    const std::uint64_t h = (0x3FF0000000000000ULL * 0x9E3779B97F4A7C15ULL) >> 11;
    EXPECT_EQ(random_private_key(1.0, 18), h % 18 + 1);

    EllipticState s = elliptic_initial_state();
    // 5003 is just above the limit, so the rebuild reports an error and leaves the typed text for
    // the user to correct.
    s.key_p_text = "5003";
    rebuild_key_demo(s);
    EXPECT_EQ(s.key_error, std::optional<std::string>("keep p ≤ 5000 for the toy key demo"));
    EXPECT_EQ(s.key_p_text, "5003");
    // The preset must recover from the failed rebuild: it restores the view, clears the error and
    // selects (5, 1) as G.
    apply_key_textbook(s);
    ASSERT_TRUE(s.key_view.has_value());
    EXPECT_FALSE(s.key_error.has_value());
    EXPECT_EQ(s.key_view->points[s.key_g_index], (XY{5, 1}));
}

}  // namespace
}  // namespace qm::ec
