/*
 * Checks the lattice demo from its stored state to the text on screen. lattice_initial_state fills
 * a LatticeState, lwe_refresh recomputes the LWE part after the seed or parameters change, and
 * prepare_reduction has to run again after the reduction step moves. The report, line and
 * histogram helpers turn that state into strings and bins, which are mostly compared exactly, so a
 * change in wording or rounding fails here.
 */
#include <gtest/gtest.h>

#include "lattice/state.hpp"

namespace {

using namespace qm::lattice;

// Leaves params out, so two keys made under different settings count as equal if their four stored
// parts match.
bool same_key(const LweKey& a, const LweKey& b) { return a.a == b.a && a.s == b.s && a.e == b.e && a.b == b.b; }

TEST(LatticeState, InitialStateAndRefresh) {
    LatticeState s = lattice_initial_state();
    EXPECT_EQ(s.section, LatticeSection::Geometry);
    EXPECT_EQ(s.message, "PQC");
    EXPECT_EQ(s.decrypt_samples.size(), 600u);
    EXPECT_EQ(s.error_curve.size(), 25u);
    EXPECT_EQ(s.error_curve.back().first, 480);
    for (const auto& sample : s.decrypt_samples) EXPECT_TRUE(sample.correct);
    ASSERT_TRUE(s.message_demo);
    EXPECT_EQ(s.message_demo->text, "PQC");
    ASSERT_TRUE(s.bit_demo);
    EXPECT_EQ(s.bit_demo->sent, 1);

    // The first key equals a fresh keygen from the seed.
    auto rng = Rng::from_u64(DEMO_SEED);
    // For this to hold, the key must come from the start of the seeded stream; drawing samples or
    // demos from it first would shift the numbers.
    EXPECT_TRUE(same_key(s.key, lwe_keygen(rng, {8, 24, 3329, 2.0})));

    // Refreshing an unchanged copy must reproduce the same key, curve and demos, so no randomness
    // may come from outside the state.
    LatticeState again = s;
    lwe_refresh(again);
    EXPECT_TRUE(same_key(again.key, s.key));
    EXPECT_EQ(again.error_curve, s.error_curve);
    EXPECT_EQ(again.message_demo->text, s.message_demo->text);
    EXPECT_EQ(again.bit_demo->ciphertext.v, s.bit_demo->ciphertext.v);

    // "🎲 new key" adds one to the seed; typing that seed gives the same key.
    LatticeState next = s, typed = s;
    next.seed += 1;
    typed.seed = DEMO_SEED + 1;
    lwe_refresh(next);
    lwe_refresh(typed);
    EXPECT_TRUE(same_key(next.key, typed.key));
    EXPECT_FALSE(same_key(next.key, s.key));

    // m is set below n here, and the refresh writes its correction back into params: 4 becomes 16,
    // equal to n.
    s.params.n = 16;
    s.params.m = 4;
    lwe_refresh(s);
    EXPECT_EQ(s.params.m, 16u);
}

TEST(LatticeState, GeometryAndReductionTexts) {
    LatticeState s = lattice_initial_state();
    // The bad basis is an integer mix of the good one with determinant 1: (5, 1) and (-1, 4)
    // become 3·b1 + 4·b2 = (11, 19) and 2·b1 + 3·b2 = (7, 14). Both span the same lattice, hence
    // the shared area 21, but the long vectors pull the Hadamard ratio down to √(21 / (22.0 ·
    // 15.7)) ≈ 0.247.
    const auto g = geometry_report(s.basis, s.scramble_k, s.target);
    ASSERT_EQ(g.rows.size(), 5u);
    const std::vector<std::vector<std::string>> rows = {{"|det| (area)", "21.00", "21.00"},
                                                        {"Hadamard ratio", "0.999", "0.247"},
                                                        {"|b1|, |b2|", "5.1, 4.1", "22.0, 15.7"},
                                                        {"Babai point", "(9.0, 6.0)", "(5.0, 1.0)"},
                                                        {"distance to t", "1.432", "5.903"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(g.rows[i].label, rows[i][0]);
        EXPECT_EQ(g.rows[i].good, rows[i][1]);
        EXPECT_EQ(g.rows[i].bad, rows[i][2]);
    }
    EXPECT_EQ(g.closest_line, "True closest (enumeration): (9.0, 6.0), dist 1.432");
    ASSERT_TRUE(g.verdict);
    EXPECT_FALSE(g.verdict->ok);
    EXPECT_EQ(g.verdict->text, "✖ The bad basis gives the WRONG answer — same lattice, same target!");
    EXPECT_FALSE(geometry_report({{1, 2}, {2, 4}}, 3, s.target).independent);

    // Step 9 lies past the end; prepare_reduction clamps it to 7 and stores that in the state.
    // Seven steps give eight rows because the start basis has a row of its own.
    s.reduction_step = 9;
    auto data = prepare_reduction(s);
    EXPECT_EQ(data.count, 7u);
    EXPECT_EQ(s.reduction_step, 7u);
    const auto table = reduction_step_rows(data);
    ASSERT_EQ(table.size(), 8u);
    EXPECT_EQ(table[0].text, "start: bad basis B·U");
    // Swapping the two vectors leaves the ratio alone, while subtracting a multiple shortens one
    // of them: (11, 19) - (7, 14) = (4, 5) lifts 0.247 to 0.458. Neither move changes |det|.
    const char* h[] = {"0.247", "0.247", "0.458", "0.458", "0.892", "0.892", "0.999", "0.999"};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(table[i].hadamard, h[i]) << i;
        EXPECT_EQ(table[i].det, "21.0") << i;
    }
    auto r = reduction_report(data, s.target);
    EXPECT_EQ(r.current_line, "current b1 = (-1.0, 4.0),  b2 = (5.0, 1.0)");
    EXPECT_EQ(r.babai_lines, (std::vector<std::string>{"coords of t in current basis: (1.14, 1.75)",
                                                       "rounded → (1, 2) → point (9.0, 6.0), dist 1.432",
                                                       "exact CVP (enumeration): (9.0, 6.0), dist 1.432"}));
    EXPECT_EQ(r.verdict->text, "✔ Babai found the true closest vector");
    // The coefficients refer to the starting bad basis, not the current one: -2·(11, 19) + 3·(7,
    // 14) = (-1, 4).
    EXPECT_EQ(r.shortest_lines, (std::vector<std::string>{"λ1 = 4.123 at (-1.0, 4.0) = -2·b1' + 3·b2'",
                                                          "reduced |b1| = 4.123 (Gauss reduction always reaches λ1 in 2D)"}));
    // reduction_report gets only the prepared data and the target, so the data is prepared again
    // after the step moves. Rounding to (3, -4) in this basis lands on (5, 1), far from t.
    s.reduction_step = 0;
    data = prepare_reduction(s);
    r = reduction_report(data, s.target);
    EXPECT_EQ(r.current_line, "current b1 = (11.0, 19.0),  b2 = (7.0, 14.0)");
    EXPECT_EQ(r.babai_lines[0], "coords of t in current basis: (2.97, -3.58)");
    EXPECT_EQ(r.babai_lines[1], "rounded → (3, -4) → point (5.0, 1.0), dist 5.903");
    EXPECT_EQ(r.verdict->text, "✖ Babai is wrong with this basis — keep reducing");

    EXPECT_EQ(step_after(StepperAction::Back, 0, 7), 0u);
    EXPECT_EQ(step_after(StepperAction::Forward, 7, 7), 7u);
    EXPECT_EQ(step_after(StepperAction::Forward, 3, 7), 4u);
    EXPECT_EQ(step_after(StepperAction::Last, 2, 7), 7u);
    EXPECT_EQ(step_after(StepperAction::First, 5, 7), 0u);

    s.basis = {{1, 1}, {2, 0}};
    s.scramble_k = 8;
    s.target = {3, 3};
    s.reduction_step = 4;
    reset_geometry_demo(s);
    EXPECT_EQ(s.basis.b1.x, 5);
    EXPECT_EQ(s.scramble_k, 3);
    EXPECT_EQ(s.reduction_step, 0u);
    EXPECT_EQ(s.target.x, 7.6);
}

TEST(LatticeState, ViewBoxes) {
    const auto pts = geometry_key_points({{5, 1}, {-1, 4}}, 3, {20, -10});
    const auto box = fit_view_box(pts, 1.5, 600, 400);
    EXPECT_LE(box.y_min, -11.5);
    EXPECT_GE(box.x_max, 21.5);
    // The point 500 units out is cut off at 60, and the box still keeps one scale on both axes.
    const auto far = fit_view_box({{0, 0}, {500, 0}, {0, 1}}, 1.5, 100, 100);
    EXPECT_EQ(far.x_max, 60);
    EXPECT_NEAR((far.x_max - far.x_min) / (far.y_max - far.y_min), 1.0, 1e-12);
    EXPECT_EQ(geometry_plot_height(100), 380);
    EXPECT_EQ(geometry_plot_height(1000), 540);
    EXPECT_EQ(reduction_plot_height(500), 490);
}

TEST(LatticeState, PlaygroundLines) {
    LatticeState s = lattice_initial_state();
    const std::string noise = noise_line(s.params);
    EXPECT_EQ(noise.rfind("noise after encryption ≈ σ·√(m/2) = 6.9  vs threshold q/4 = 832.2", 0), 0u) << noise;
    EXPECT_TRUE(noise.ends_with("< 10⁻¹²")) << noise;
    // Here the noise is 300·√12 ≈ 1039, above q/4 = 832.25; the two-sided normal tail beyond
    // 832.25 / 1039 ≈ 0.80 deviations is about 0.423.
    EXPECT_TRUE(noise_line({8, 24, 3329, 300}).ends_with("→ predicted error rate 4.23e-1")) << noise_line({8, 24, 3329, 300});
    const auto measured = measured_line(s.decrypt_samples);
    EXPECT_EQ(measured.text, "measured error rate on this key: 0.0% of 600 bits");
    EXPECT_TRUE(measured.all_correct);
    EXPECT_EQ(too_much_noise_sigma(s.params), 240);
    EXPECT_EQ(attack_title_current(2.0), "σ = 2.00 (current key):");

    const auto bit = bit_demo_lines(*s.bit_demo);
    ASSERT_EQ(bit.size(), 3u);
    EXPECT_EQ(bit[2], "✔ decrypted correctly (sent 1)");
    EXPECT_NE(bit[1].find("|d| > q/4 = 832\n  ⇒ bit 1"), std::string::npos) << bit[1];

    EXPECT_EQ(message_line({"", 0}, "", 8), "recovered: \"\"   bit errors: 0/0   ciphertext: 0 numbers mod q (9× expansion)");
    // One bit costs n + 1 = 9 numbers, so three characters make 24 bits and 24 · 9 = 216 numbers.
    EXPECT_EQ(message_line({"PQC", 0}, "PQC", 8), "recovered: \"PQC\"   bit errors: 0/24   ciphertext: 216 numbers mod q (9× expansion)");

    struct GridCase { std::uint64_t n, m; std::size_t cols; bool ellipsis; std::size_t rows; const char* more; };
    // n = 4 fits, while 6 and 16 are cut to 5 columns with an ellipsis. Rows stop at 8, so m = 64
    // leaves 56 more. A null text means that the line must be absent.
    const GridCase grids[] = {{4, 8, 4, false, 8, nullptr}, {6, 9, 5, true, 8, "… 1 more rows"}, {16, 64, 5, true, 8, "… 56 more rows"}};
    for (const auto& c : grids) {
        LweKey k;
        k.params = {c.n, c.m, 97, 1};
        const auto g = key_grid_layout(k);
        EXPECT_EQ(g.cols, c.cols);
        EXPECT_EQ(g.ellipsis, c.ellipsis);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.more_rows.has_value(), c.more != nullptr);
        if (c.more) {
            EXPECT_EQ(*g.more_rows, c.more);
        }
    }
    EXPECT_EQ(signed_error_text(0), "+0");
    EXPECT_EQ(signed_error_text(-1), "-1");
    EXPECT_EQ(signed_error_text(2), "+2");
}

TEST(LatticeState, HistogramBinsAndPrediction) {
    // The 128 bins cover one turn of q, each 3329 / 128 wide, and start at -3q/8 = -1248.375, so
    // values around 0 and around q/2 each stay in one piece. 1664 and -1664 are neighbours mod q
    // and land in bins 111 and 112; -1249 lies below the start, wraps to 2080 and falls into the
    // last bin.
    const std::pair<std::int64_t, std::size_t> bins[] = {{0, 48}, {1664, 111}, {-1664, 112}, {-1249, 127}, {-1248, 0}};
    for (auto [centered, bin] : bins) EXPECT_EQ(histogram_bin(centered, 3329), bin) << centered;

    LatticeState s = lattice_initial_state();
    // Without noise a bit decrypts to exactly 0 or 1664, so each histogram may have just one
    // filled bin.
    s.params.sigma = 0;
    lwe_refresh(s);
    const auto h = decryption_histogram(s.decrypt_samples, 3329);
    EXPECT_DOUBLE_EQ(h.lo, -1248.375);
    EXPECT_DOUBLE_EQ(h.width, 26.0078125);
    std::uint32_t zeros = 0, ones = 0;
    for (std::size_t i = 0; i < 128; ++i) {
        EXPECT_EQ(h.sent0[i] != 0, i == 48) << i;
        EXPECT_EQ(h.sent1[i] != 0, i == 111) << i;
        zeros += h.sent0[i];
        ones += h.sent1[i];
    }
    EXPECT_EQ(zeros + ones, 600u);
    const auto bars = histogram_bars(h, false);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_DOUBLE_EQ(bars[0].center, -1248.375 + 48.5 * 26.0078125);

    const auto pts = prediction_points({8, 24, 3329, 2});
    ASSERT_EQ(pts.size(), 101u);
    EXPECT_EQ(pts[0].second, 0.0);
    EXPECT_EQ(pts[100].first, 480);
    for (const auto& [sigma, rate] : pts) EXPECT_LE(rate, 1.0);
}

TEST(LatticeState, MlKemParameterSets) {
    const auto& t = MLKEM_PARAM_SETS;
    EXPECT_EQ(t[0].name, "ML-KEM-512");
    // The sizes follow from k, du and dv: the public key is 384k + 32 bytes, the secret key 768k +
    // 96 and the ciphertext 32·(k·du + dv), here 32·(2·10 + 4) = 768.
    EXPECT_EQ(std::make_tuple(t[0].k, t[0].eta1, t[0].eta2, t[0].du, t[0].dv, t[0].public_key, t[0].secret_key, t[0].ciphertext),
              std::make_tuple(2u, 3u, 2u, 10u, 4u, 800u, 1632u, 768u));
    EXPECT_EQ(std::make_tuple(t[1].k, t[1].eta1, t[1].du, t[1].public_key, t[1].secret_key, t[1].ciphertext),
              std::make_tuple(3u, 2u, 10u, 1184u, 2400u, 1088u));
    EXPECT_EQ(std::make_tuple(t[2].k, t[2].du, t[2].dv, t[2].public_key, t[2].secret_key, t[2].ciphertext),
              std::make_tuple(4u, 11u, 5u, 1568u, 3168u, 1568u));
    EXPECT_EQ(mlkem_category_text(1), "1 (≈AES-128)");
    EXPECT_EQ(mlkem_category_text(3), "3 (≈AES-192)");
    EXPECT_EQ(mlkem_category_text(5), "5 (≈AES-256)");
}

}  // namespace
