/*
 * Checks how typed text for p, a and b becomes the state behind the elliptic-curve views. The
 * parsers turn text into a number or an error message, and the two rebuild functions use the text
 * fields of an EllipticState to leave either a view or an error in it. Points are chosen as
 * indices into the view's point list, so an index has meaning only while that view is present.
 * Tests of a rebuild start from elliptic_initial_state, change the text fields and then call the
 * rebuild, since editing the text alone changes no view. Each state is a local value; the mode
 * environment variable is shared by the whole process.
 */
#include "ec/state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <variant>

#include "ec/fp_section.hpp"

namespace qm::ec {
namespace {

TEST(ParseModulus, Table) {
    struct Case {
        std::string text;
        std::optional<std::uint64_t> value;  // nullopt: the message with the trimmed text
        std::string shown;
    };
    // The no-break space row splits its literal because a \x escape takes every hex digit that
    // follows, so \xA097 would be read as one escape. The limit is the full unsigned 64-bit range:
    // 2^64 − 1 parses and 2^64 is refused rather than wrapped.
    const Case cases[] = {
        {" 97 ", 97, ""},
        {"+97", 97, ""},
        {"\xC2\xA0" "97\xE2\x80\x83", 97, ""},  // no-break space and em space are white space
        {"0", 0, ""},
        {"18446744073709551615", 18446744073709551615ULL, ""},
        {"-97", std::nullopt, "-97"},
        {"0x61", std::nullopt, "0x61"},
        {"", std::nullopt, ""},
        {"  +  ", std::nullopt, "+"},
        {"18446744073709551616", std::nullopt, "18446744073709551616"},
        {"9 7", std::nullopt, "9 7"},
        {"\xEF\xBC\x99\xEF\xBC\x97", std::nullopt, "\xEF\xBC\x99\xEF\xBC\x97"},  // full-width digits
    };
    for (const Case& c : cases) {
        const auto r = parse_modulus(c.text);
        if (c.value) {
            // The assertion must come before std::get, which throws when the variant holds the
            // other alternative. A failed ASSERT also leaves the test, so later rows are not run.
            ASSERT_TRUE(std::holds_alternative<std::uint64_t>(r)) << c.text;
            EXPECT_EQ(std::get<std::uint64_t>(r), *c.value) << c.text;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.text;
            EXPECT_EQ(std::get<std::string>(r), "p: '" + c.shown + "' is not a non-negative integer") << c.text;
        }
    }
}

TEST(ParseCoefficient, Table) {
    struct Case {
        std::string text;
        std::uint64_t m;
        std::optional<std::uint64_t> value;
        std::string shown;
    };
    // Results are reduced into 0 … m − 1, also for negative text: −212 = −2 · 211 + 210 gives 210,
    // and with m = 1 everything becomes 0. The text must fit a signed 64-bit integer before it is
    // reduced, so 2^63 is refused although −2^63 is accepted.
    const Case cases[] = {
        {"-3", 211, 208, ""},
        {"-211", 211, 0, ""},
        {"-212", 211, 210, ""},
        {" +5 ", 1, 0, ""},
        {"-0", 97, 0, ""},
        {"99", 97, 2, ""},
        {"9223372036854775807", 97, 9223372036854775807ULL % 97, ""},
        {"-9223372036854775808", 1000, 192, ""},  // −2^63 = −9223372036854776 · 1000 + 192
        {"9223372036854775808", 97, std::nullopt, "9223372036854775808"},
        {"99999999999999999999", 97, std::nullopt, "99999999999999999999"},
        {"2.5", 97, std::nullopt, "2.5"},
        {"-", 97, std::nullopt, "-"},
        {"--3", 97, std::nullopt, "--3"},
    };
    for (const Case& c : cases) {
        const auto r = parse_coefficient("a", c.text, c.m);
        if (c.value) {
            ASSERT_TRUE(std::holds_alternative<std::uint64_t>(r)) << c.text;
            EXPECT_EQ(std::get<std::uint64_t>(r), *c.value) << c.text;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.text;
            EXPECT_EQ(std::get<std::string>(r), "a: '" + c.shown + "' is not an integer") << c.text;
        }
    }
    // The name passed in starts the message, and the quoted text is trimmed.
    EXPECT_EQ(std::get<std::string>(parse_coefficient("b", " x ", 5)), "b: 'x' is not an integer");
}

TEST(EllipticState, Defaults) {
    const EllipticState s = elliptic_initial_state();
    ASSERT_TRUE(s.fp_view.has_value());
    EXPECT_FALSE(s.fp_error.has_value());
    const FpView& v = *s.fp_view;
    EXPECT_EQ(v.curve.p(), 97u);
    EXPECT_EQ(v.curve.a(), 2u);
    EXPECT_EQ(v.curve.b(), 15u);
    EXPECT_EQ(v.points.size(), 106u);
    // The order counts the point at infinity, which the point list leaves out: 106 + 1 = 107. As
    // 107 is prime, each of the 106 listed points generates the whole group.
    EXPECT_EQ(v.order, 107u);
    EXPECT_EQ(v.generator_count, 106u);
    // The Hasse bounds are p + 1 ∓ 2√p rounded inwards: 98 − 19.69… = 78.30… goes up to 79, and 98
    // + 19.69… = 117.69… goes down to 117.
    EXPECT_EQ(v.hasse_low, 79u);
    EXPECT_EQ(v.hasse_high, 117u);
    EXPECT_EQ(hasse_low(5), 2u);  // 6 − 2√5 ≈ 1.53
    EXPECT_EQ(hasse_high(5), 10u);
    EXPECT_EQ(hasse_low(20011), 19730u);  // ⌈20012 − 282.92…⌉
    EXPECT_EQ(hasse_high(20011), 20294u);
    EXPECT_EQ(s.fp_p_index, 0u);
    EXPECT_EQ(v.points[s.fp_p_index], (XY{1, 42}));
    EXPECT_EQ(s.fp_q_index, 18u);
    // The chord from (1, 42) to (20, 2) has slope −40 / 19 ≡ 57 / 19 = 3 (mod 97), which is only
    // 0.5 away from the 2.5 that the choice of Q aims for.
    EXPECT_EQ(v.points[s.fp_q_index], (XY{20, 2}));

    ASSERT_TRUE(s.key_view.has_value());
    EXPECT_FALSE(s.key_error.has_value());
    EXPECT_EQ(s.key_view->points.size(), 18u);
    EXPECT_EQ(s.key_view->order, 19u);
    EXPECT_EQ(s.key_view->points[s.key_g_index], (XY{5, 1}));

    // The secrets are checked by range, not by value. The private key lies in 10 … 18, below the
    // order 19, so its multiple of G cannot be the point at infinity; the two exchange secrets lie
    // in 1 … 9 and must differ.
    EXPECT_GE(s.private_key, 10u);
    EXPECT_LT(s.private_key, 19u);
    EXPECT_LT(s.alice_secret, 10u);
    EXPECT_LT(s.bob_secret, 10u);
    EXPECT_GE(s.alice_secret, 1u);
    EXPECT_GE(s.bob_secret, 1u);
    EXPECT_NE(s.alice_secret, s.bob_secret);

    EXPECT_EQ(s.multiples_max, 8u);
    EXPECT_EQ(s.multiples_shown, 8u);
    EXPECT_TRUE(s.fp_show_line);
    EXPECT_FALSE(s.fp_animating);
    EXPECT_EQ(s.real_a, -1.0);
    EXPECT_EQ(s.real_b, 1.0);
    EXPECT_EQ(s.real_px, -1.0);
    EXPECT_EQ(s.real_qx, 1.5);
}

TEST(EllipticState, ModeVariableIsComparedByteForByte) {
    struct Case {
        const char* value;
        EcSection section;
    };
    const Case cases[] = {
        {nullptr, EcSection::RealCurve},      {"finite", EcSection::FiniteField}, {"keys", EcSection::KeyFormation},
        {"Finite", EcSection::RealCurve},     {"KEYS", EcSection::RealCurve},     {" keys", EcSection::RealCurve},
        {"keys ", EcSection::RealCurve},      {"", EcSection::RealCurve},         {"\xFF", EcSection::RealCurve},
    };
    // An unset variable is a null pointer, which must not be streamed as a C string, hence the
    // substitute text.
    for (const Case& c : cases) EXPECT_EQ(section_for_mode(c.value), c.section) << (c.value ? c.value : "(unset)");

    ::setenv(EC_MODE_VARIABLE, "keys", 1);
    // The variable is read again on each call, so a change made after an earlier call still takes
    // effect.
    EXPECT_EQ(elliptic_initial_state().section, EcSection::KeyFormation);
    ::setenv(EC_MODE_VARIABLE, "finite", 1);
    EXPECT_EQ(elliptic_initial_state().section, EcSection::FiniteField);
    ::unsetenv(EC_MODE_VARIABLE);
    // Clearing the variable also keeps the setting from leaking into later tests in the same
    // process.
    EXPECT_EQ(elliptic_initial_state().section, EcSection::RealCurve);
}

TEST(RebuildFpCurve, MessagesInCheckOrder) {
    struct Case {
        const char *p, *a, *b;
        const char* error;  // nullptr: builds
    };
    // Rows with several bad fields fix the order of the checks: p as text, the upper limit, a, b,
    // then p > 3, primality and singularity. The singular row has 4 · (−3)³ + 27 · 2² = −108 + 108
    // = 0.
    const Case cases[] = {
        {"abc", "x", "y", "p: 'abc' is not a non-negative integer"},
        {"20012", "x", "y", "p must be ≤ 20011 here (plotting every point gets slow beyond that)"},
        {"97", "2.5", "y", "a: '2.5' is not an integer"},
        {"97", "2", "y", "b: 'y' is not an integer"},
        {"97", "99999999999999999999", "1", "a: '99999999999999999999' is not an integer"},
        {"1", "2", "3", "p must be a prime greater than 3"},
        {"0", "5", "1", "p must be a prime greater than 3"},
        {"9", "2", "15", "9 is not prime"},
        {"97", "-3", "2", "singular curve: 4a³ + 27b² ≡ 0 (mod 97)"},
        {"20011", "2", "15", nullptr},
        {" 97 ", "+2", " 15", nullptr},
    };
    for (const Case& c : cases) {
        // A fresh state already holds a valid view, so an empty view after a failing row shows
        // that the rebuild cleared it.
        EllipticState s = elliptic_initial_state();
        s.fp_p_text = c.p;
        s.fp_a_text = c.a;
        s.fp_b_text = c.b;
        rebuild_fp_curve(s);
        if (c.error) {
            EXPECT_EQ(s.fp_error, std::optional<std::string>(c.error)) << c.p << " " << c.a << " " << c.b;
            EXPECT_FALSE(s.fp_view.has_value()) << c.p;  // the old view is gone
        } else {
            EXPECT_FALSE(s.fp_error.has_value()) << c.p << ": " << s.fp_error.value_or("");
            ASSERT_TRUE(s.fp_view.has_value()) << c.p;
            EXPECT_EQ(s.fp_view->points.size() + 1, s.fp_view->order);
        }
    }
}

TEST(RebuildFpCurve, GeneratorsCountedOnlyUpTo2000) {
    EllipticState s = elliptic_initial_state();
    // 2003 and 1999 are neighbouring primes on either side of 2000. Above the limit the view is
    // still built and only the count is left empty.
    s.fp_p_text = "2003";
    rebuild_fp_curve(s);
    ASSERT_TRUE(s.fp_view.has_value());
    EXPECT_FALSE(s.fp_view->generator_count.has_value());
    s.fp_p_text = "1999";
    rebuild_fp_curve(s);
    ASSERT_TRUE(s.fp_view.has_value());
    EXPECT_TRUE(s.fp_view->generator_count.has_value());
}

TEST(RebuildFpCurve, FailureKeepsIndicesThenSuccessReplacesThem) {
    EllipticState s = elliptic_initial_state();
    // 7 and 9 differ from the defaults 0 and 18, so the checks can tell kept indices from
    // recomputed ones.
    s.fp_p_index = 7;
    s.fp_q_index = 9;
    s.fp_p_text = "-1";
    rebuild_fp_curve(s);
    EXPECT_EQ(s.fp_p_index, 7u);
    EXPECT_EQ(s.fp_q_index, 9u);
    EXPECT_FALSE(s.fp_view.has_value());
    s.fp_p_text = "97";
    rebuild_fp_curve(s);
    EXPECT_FALSE(s.fp_error.has_value());
    EXPECT_EQ(s.fp_p_index, 0u);
    EXPECT_EQ(s.fp_q_index, 18u);
}

TEST(RebuildFpCurve, PresetsChooseTheGentleChord) {
    // Q is the first point whose chord slope with P lies closest to ±2.5 (slope 0 passed over),
    // worked out here with point_add itself.
    for (const FpPreset& preset : FP_PRESETS) {
        EllipticState s = elliptic_initial_state();
        apply_fp_preset(s, preset);
        ASSERT_TRUE(s.fp_view.has_value()) << preset.label;
        const FpView& v = *s.fp_view;
        const Point p = Point::affine(v.points[s.fp_p_index]);
        EXPECT_EQ(v.points[s.fp_p_index], std::get<std::optional<XY>>(best_base_point(v.curve))) << preset.label;
        std::optional<std::size_t> expected;
        double best = 1e300;
        for (std::size_t i = 0; i < v.points.size(); ++i) {
            // Skips P itself and −P. They share P's x, and the vertical line through P and −P has
            // no slope to dereference.
            if (v.points[i].x == p.x()) continue;
            const std::uint64_t l = *point_add(v.curve, p, Point::affine(v.points[i])).slope;
            // Folds the slope to its distance from 0 modulo p, so with p = 97 a slope of 95 counts
            // as 2, like −2.
            const std::uint64_t d = std::min(l, v.curve.p() - l);
            if (d == 0) continue;
            const double gap = std::fabs(static_cast<double>(d) - 2.5);
            // The strict comparison keeps the first of equal candidates: slopes 2 and 3 both have
            // a gap of 0.5, so whichever comes first in the list wins.
            if (gap < best) {
                best = gap;
                expected = i;
            }
        }
        // Index 0 is expected when no point has a usable slope.
        EXPECT_EQ(s.fp_q_index, expected.value_or(0)) << preset.label;
    }
}

TEST(RebuildKeyDemo, MessagesAndBasePoint) {
    struct Case {
        const char *p, *a, *b;
        const char* error;
    };
    // The second row has p = 0 and still reports b, so the coefficients are parsed before p is
    // refused as too small, and a modulus of 0 must not be divided by there.
    const Case cases[] = {
        {"5003", "2", "2", "keep p ≤ 5000 for the toy key demo"},
        {"0", "5", "x", "b: 'x' is not an integer"},
        {"0", "5", "1", "p must be a prime greater than 3"},
        {"-1", "2", "2", "p: '-1' is not a non-negative integer"},
        {"17", "0", "0", "singular curve: 4a³ + 27b² ≡ 0 (mod 17)"},
        {"4999", "2", "3", nullptr},
    };
    for (const Case& c : cases) {
        EllipticState s = elliptic_initial_state();
        s.key_p_text = c.p;
        s.key_a_text = c.a;
        s.key_b_text = c.b;
        rebuild_key_demo(s);
        if (c.error) {
            EXPECT_EQ(s.key_error, std::optional<std::string>(c.error)) << c.p;
            EXPECT_FALSE(s.key_view.has_value()) << c.p;
            // The two demos are independent: a key error leaves the finite-field view in place.
            EXPECT_TRUE(s.fp_view.has_value());
        } else {
            ASSERT_TRUE(s.key_view.has_value()) << c.p;
            const KeyView& v = *s.key_view;
            // Not cyclic: G is the first point of the largest order.
            const auto orders = orders_of_points(v.curve, v.points, v.order);
            // orders runs parallel to v.points, so key_g_index can index both.
            const std::uint64_t best = *std::max_element(orders.begin(), orders.end());
            EXPECT_EQ(orders[s.key_g_index], best);
            for (std::size_t i = 0; i < s.key_g_index; ++i) EXPECT_LT(orders[i], best);
        }
    }
}

TEST(RebuildKeyDemo, TextbookPointOnlyWhenItGenerates) {
    // y² = x³ + 2x + 2 over F_17 holds (5, 1); over F_19 with b = 5, (5, 1): 125 + 10 + 5 = 140 ≡ 7 ≠ 1,
    // so the best base point is used instead.
    EllipticState s = elliptic_initial_state();
    s.key_p_text = "19";
    s.key_a_text = "2";
    s.key_b_text = "5";
    rebuild_key_demo(s);
    ASSERT_TRUE(s.key_view.has_value());
    const auto best = best_base_point_among(s.key_view->curve, s.key_view->points, s.key_view->order);
    EXPECT_EQ(s.key_view->points[s.key_g_index], best);
}

}  // namespace
}  // namespace qm::ec
