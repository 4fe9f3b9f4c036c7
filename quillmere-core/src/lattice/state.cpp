/*
 * Computes what the lattice pages show and formats it as text, rows and plot points. One
 * LatticeState carries the inputs, the generator and the cached LWE results; lwe_refresh rebuilds
 * those results from seed, parameters and message. The geometry and reduction reports are instead
 * computed anew on each call from a basis, a scramble factor and a target. For the stepper,
 * prepare_reduction runs first and its result feeds the rows, the report and the plot points. The
 * histogram and prediction functions turn samples and parameters into chart data without touching
 * the state.
 */
#include "lattice/state.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "common/format.hpp"
#include "common/numerics.hpp"

namespace qm::lattice {

namespace {

std::string f1(double v) { return float_fixed(v, 1); }
std::string f2(double v) { return float_fixed(v, 2); }
std::string f3(double v) { return float_fixed(v, 3); }

std::string point_text(double x, double y) { return fmt::format("({}, {})", f1(x), f1(y)); }

Vec2 add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 scale(Vec2 a, double s) { return {a.x * s, a.y * s}; }
double dist(double x, double y, Vec2 t) { return length({x - t.x, y - t.y}); }

}  // namespace

// [SECTION] State and refresh

LatticeState lattice_initial_state() {
    LatticeState state;
    state.rng = Rng::from_u64(DEMO_SEED);
    state.params = LweParams{8, 24, 3329, 2.0};
    state.key = lwe_keygen(state.rng, state.params);
    state.attack = attack_without_noise(state.key);
    state.attack_noiseless = state.attack;
    state.noiseless_key = state.key;
    // lwe_refresh restarts the generator from this field, so it has to be set before the call.
    state.seed = DEMO_SEED;
    lwe_refresh(state);
    return state;
}

// Every random result comes from one stream in a fixed order: key, 600 samples, noise sweep,
// single-bit demo, message. Adding, removing or moving a draw changes everything after it for the
// same seed.
void lwe_refresh(LatticeState& s) {
    // Keeps at least as many equations as unknowns, since fewer could not determine s uniquely: n
    // = 16 with m = 8 becomes m = 16. The raised value is written back to the parameters.
    s.params.m = std::max(s.params.m, s.params.n);
    s.rng = Rng::from_u64(s.seed);
    s.key = lwe_keygen(s.rng, s.params);
    s.noiseless_key = s.key;
    const std::int64_t q = s.params.q;
    // The noiseless key keeps the same a and s. Clearing e alone would leave the old noise inside
    // b, so b is recomputed as A·s mod q. No draws are used, so the stream is not shifted.
    std::fill(s.noiseless_key.e.begin(), s.noiseless_key.e.end(), 0);
    for (std::size_t i = 0; i < s.noiseless_key.b.size(); ++i)
        s.noiseless_key.b[i] = dot_mod_q(s.noiseless_key.a[i], s.noiseless_key.s, q);
    s.attack_noiseless = attack_without_noise(s.noiseless_key);
    s.attack = attack_without_noise(s.key);
    s.decrypt_samples = measure_decryption(s.rng, s.key, 600);

    s.error_curve.clear();
    const double smax = sigma_range_max(q, s.params.m);
    // 25 noise levels from 0 to smax, each measured on 4 fresh keys with 250 bits, so a rate moves
    // in steps of 0.001. For q = 3329 and m = 24, smax is 480 and σ grows by 20 per level.
    for (int k = 0; k <= 24; ++k) {
        const double sigma_k = (static_cast<double>(k) * smax) / 24.0;
        std::uint64_t wrong = 0, total = 0;
        for (int rep = 0; rep < 4; ++rep) {
            const LweKey sweep = lwe_keygen(s.rng, LweParams{s.params.n, s.params.m, q, sigma_k});
            for (const auto& sample : measure_decryption(s.rng, sweep, 250)) {
                ++total;
                if (!sample.correct) ++wrong;
            }
        }
        s.error_curve.emplace_back(sigma_k,
                                   static_cast<double>(wrong) / static_cast<double>(std::max<std::uint64_t>(total, 1)));
    }

    LweCiphertext ct = lwe_encrypt_bit(s.rng, s.key, 1);
    const LweDecryption d = lwe_decrypt_value(s.key, ct);
    // The ciphertext is moved only now, after the decryption above has read it.
    s.bit_demo = BitDemo{std::move(ct), 1, d};
    s.message_demo = encrypt_decrypt_message(s.rng, s.key, s.message);
}

// [SECTION] Lattice geometry

void reset_geometry_demo(LatticeState& state) {
    // Only the geometry inputs go back to their defaults; the LWE key, samples and message results
    // stay as they are.
    state.basis = DEFAULT_BASIS;
    state.target = DEFAULT_TARGET;
    state.scramble_k = 3;
    state.reduction_step = 0;
}

// Sets the given basis against its scrambled form, one column each. Dependent vectors return early
// with no rows. The scramble is unimodular, so the area row should match in both columns while the
// Hadamard ratio and the lengths show the difference.
GeometryReport geometry_report(const Basis2& basis, std::int64_t k, Vec2 t) {
    GeometryReport r;
    r.independent = basis_is_independent(basis);
    if (!r.independent) return r;
    const Basis2 bad = scramble_basis(basis, k);
    r.rows.push_back({"|det| (area)", f2(basis_abs_det(basis)), f2(basis_abs_det(bad))});
    r.rows.push_back({"Hadamard ratio", f3(hadamard_ratio(basis)), f3(hadamard_ratio(bad))});
    r.rows.push_back({"|b1|, |b2|", f1(length(basis.b1)) + ", " + f1(length(basis.b2)),
                      f1(length(bad.b1)) + ", " + f1(length(bad.b2))});
    const auto good_babai = babai_round(basis, t);
    const auto bad_babai = babai_round(bad, t);
    if (good_babai && bad_babai) {
        r.rows.push_back({"Babai point", point_text(good_babai->x, good_babai->y), point_text(bad_babai->x, bad_babai->y)});
        r.rows.push_back({"distance to t", f3(good_babai->dist), f3(bad_babai->dist)});
    }
    if (det(bad) != 0) {
        // Both bases span the same lattice, so the exact answer is searched in the given one and
        // serves to judge the scrambled one. Without an exact answer, the closest line and the
        // verdict keep their defaults.
        if (const auto v = closest_vector_2d(basis, t)) {
            r.closest_line = "True closest (enumeration): " + point_text(v->x, v->y) + ", dist " + f3(dist(v->x, v->y, t));
            if (bad_babai && babai_is_closest(*bad_babai, *v, t))
                r.verdict = Verdict{true, "✔ Both bases agree here — move t or raise k."};
            else
                r.verdict = Verdict{false, "✖ The bad basis gives the WRONG answer — same lattice, same target!"};
        }
    }
    return r;
}

// Takes the bounding box plus margin, cuts it to ±60, then widens one axis around its centre until
// the box has the ratio w/h. The list must not be empty, as the infinite start values would
// survive the cut; both key-point functions include the origin, which also keeps 0 inside the box.
ViewBox fit_view_box(const std::vector<Vec2>& pts, double margin, double w, double h) {
    double xmn = INFINITY, xmx = -INFINITY, ymn = INFINITY, ymx = -INFINITY;
    for (const Vec2& p : pts) {
        xmn = std::min(xmn, p.x);
        xmx = std::max(xmx, p.x);
        ymn = std::min(ymn, p.y);
        ymx = std::max(ymx, p.y);
    }
    ViewBox box{std::max(xmn - margin, -60.0), std::min(xmx + margin, 60.0), std::max(ymn - margin, -60.0),
                std::min(ymx + margin, 60.0)};
    const double dx = box.x_max - box.x_min, dy = box.y_max - box.y_min;
    // A 10×10 box for a 200×100 plot has ratio 1 against 2, so x grows by (10·200/100 − 10)/2 = 5
    // on each side, giving 20×10. This growth comes after the cut and may pass ±60.
    if (w / h > dx / dy) {
        const double grow = (dy * w / h - dx) / 2;
        box.x_min -= grow;
        box.x_max += grow;
    } else {
        const double grow = (dx * h / w - dy) / 2;
        box.y_min -= grow;
        box.y_max += grow;
    }
    return box;
}

std::vector<Vec2> geometry_key_points(const Basis2& basis, std::int64_t k, Vec2 t) {
    const Basis2 bad = scramble_basis(basis, k);
    std::vector<Vec2> pts = {{0, 0}, t, basis.b1, basis.b2, add(basis.b1, basis.b2), bad.b1, bad.b2, add(bad.b1, bad.b2)};
    // Adds the four corners p ± b1/2 ± b2/2. Rounding moves each coordinate by at most one half,
    // so the target lies in this parallelogram around its Babai point. A missing result adds
    // nothing.
    auto corners = [&](const std::optional<BabaiResult>& p, const Basis2& b) {
        if (!p) return;
        const Vec2 c{p->x, p->y}, h1 = scale(b.b1, 0.5), h2 = scale(b.b2, 0.5);
        for (double s1 : {-1.0, 1.0})
            for (double s2 : {-1.0, 1.0}) pts.push_back(add(c, add(scale(h1, s1), scale(h2, s2))));
    };
    corners(babai_round(basis, t), basis);
    corners(babai_round(bad, t), bad);
    return pts;
}

// The plot height follows the space between fixed bounds: 500 available gives 460, while 420 or
// less gives 380.
double geometry_plot_height(double available) { return std::clamp(available - 40, 380.0, 540.0); }
double reduction_plot_height(double available) { return std::clamp(available - 10, 380.0, 560.0); }

// [SECTION] Basis reduction & CVP

ReductionData prepare_reduction(LatticeState& state) {
    ReductionData d;
    d.bad = scramble_basis(state.basis, state.scramble_k);
    d.log = gauss_reduce_logged(d.bad);
    d.count = d.log.steps.size();
    // A new basis or scramble factor can shorten the log, so the saved step is cut to the new
    // count and stored back. Step 0 means the scrambled start and step i means log entry i − 1,
    // hence the offset below.
    state.reduction_step = std::min(state.reduction_step, d.count);
    d.current = state.reduction_step > 0 ? d.log.steps[state.reduction_step - 1].basis : d.bad;
    return d;
}

// Both ends hold: with count 5, Forward at 5 stays at 5. Back tests for 0 first because the
// unsigned subtraction would wrap.
std::size_t step_after(StepperAction action, std::size_t step, std::size_t count) {
    switch (action) {
        case StepperAction::First: return 0;
        case StepperAction::Back: return step > 0 ? step - 1 : 0;
        case StepperAction::Forward: return std::min(step + 1, count);
        case StepperAction::Last: return count;
    }
    return step;
}

// Row numbers equal stepper positions, with the start as row 0, so there is one row more than
// there are log entries. Swaps and integer subtractions keep |det|, so the last column should stay
// constant.
std::vector<StepRow> reduction_step_rows(const ReductionData& d) {
    std::vector<StepRow> rows;
    rows.push_back({"0", "start: bad basis B·U", f3(hadamard_ratio(d.bad)), f1(basis_abs_det(d.bad))});
    for (std::size_t i = 0; i < d.log.steps.size(); ++i) {
        const auto& step = d.log.steps[i];
        rows.push_back({std::to_string(i + 1), step.text, f3(hadamard_ratio(step.basis)), f1(basis_abs_det(step.basis))});
    }
    return rows;
}

// The Babai part follows the basis at the selected step, while the shortest-vector part uses the
// start and the end of the reduction and so reads the same at every step.
ReductionReport reduction_report(const ReductionData& d, Vec2 t) {
    ReductionReport r;
    const Basis2& c = d.current;
    r.current_line = "current b1 = " + point_text(c.b1.x, c.b1.y) + ",  b2 = " + point_text(c.b2.x, c.b2.y);
    const auto closest = closest_vector_2d(c, t);
    if (det(c) != 0 && closest) {
        if (const auto babai = babai_round(c, t)) {
            r.babai_lines.push_back("coords of t in current basis: (" + f2(babai->c1) + ", " + f2(babai->c2) + ")");
            r.babai_lines.push_back(fmt::format("rounded → ({}, {}) → point {}, dist {}", babai->k1, babai->k2,
                                                point_text(babai->x, babai->y), f3(babai->dist)));
            r.babai_lines.push_back("exact CVP (enumeration): " + point_text(closest->x, closest->y) + ", dist " +
                                    f3(dist(closest->x, closest->y, t)));
            if (babai_is_closest(*babai, *closest, t))
                r.verdict = Verdict{true, "✔ Babai found the true closest vector"};
            else
                r.verdict = Verdict{false, "✖ Babai is wrong with this basis — keep reducing"};
        }
    }
    // The search runs on the scrambled basis, so its coefficients c1 and c2 belong to b1' and b2',
    // not to the current vectors.
    if (const auto s = shortest_vector_2d(d.bad)) {
        r.shortest_lines.push_back(fmt::format("λ1 = {} at {} = {}·b1' + {}·b2'", f3(length({s->x, s->y})),
                                               point_text(s->x, s->y), s->c1, s->c2));
        r.shortest_lines.push_back("reduced |b1| = " + f3(length(d.log.final_basis.b1)) +
                                   " (Gauss reduction always reaches λ1 in 2D)");
    }
    return r;
}

std::vector<Vec2> reduction_key_points(const ReductionData& d, Vec2 t) {
    return {{0, 0}, t, d.bad.b1, d.bad.b2, d.current.b1, d.current.b2};
}

// [SECTION] LWE playground

std::string noise_line(const LweParams& p) {
    // About half of the m rows are chosen and each adds variance σ², so the summed noise has a
    // standard deviation near σ·√(m/2). For m = 24 and σ = 2 that is 6.9, against a threshold of
    // 832.25 for q = 3329.
    const double width = std::sqrt(static_cast<double>(p.m) * 0.5) * p.sigma;
    const double rate = predicted_error_rate(p);
    // The negated test also catches a NaN width. Zero and tiny rates are shown as a bound instead
    // of a misleadingly exact figure.
    const std::string rate_text = (!(width > 0) || rate < 1e-12) ? "< 10⁻¹²" : float_exp_prec(rate, 2);
    return "noise after encryption ≈ σ·√(m/2) = " + f1(width) + "  vs threshold q/4 = " +
           f1(static_cast<double>(p.q) * 0.25) + "  → predicted error rate " + rate_text;
}

MeasuredLine measured_line(const std::vector<DecryptionSample>& samples) {
    std::size_t wrong = 0;
    for (const auto& s : samples) wrong += !s.correct;
    // The divisor is at least 1, so an empty sample list reads as 0.0% of 0 bits and not as NaN.
    const double percent = 100.0 * static_cast<double>(wrong) / static_cast<double>(std::max<std::size_t>(samples.size(), 1));
    return {"measured error rate on this key: " + f1(percent) + "% of " + std::to_string(samples.size()) + " bits",
            wrong == 0};
}

// Half the slider range puts the noise deviation near q/4, where errors are common: for q = 3329
// and m = 24 the result is 240, a deviation of about 831 against 832.25.
double too_much_noise_sigma(const LweParams& p) { return round_half_away(sigma_range_max(p.q, p.m) * 0.5); }

bool bit_demo_correct(const BitDemo& demo) { return demo.decryption.bit == demo.sent; }

std::vector<std::string> bit_demo_lines(const BitDemo& demo) {
    const auto& ct = demo.ciphertext;
    const auto& d = demo.decryption;
    std::size_t chosen = 0;
    for (auto r : ct.r) chosen += r == 1;
    std::vector<std::string> lines;
    lines.push_back(fmt::format("r = random 0/1 subset of rows ({} chosen)\nu = Aᵀ·r = {}\nv = ⟨b,r⟩ + {}·⌊q/2⌋ = {}", chosen,
                                format_int_list(ct.u), demo.sent, ct.v));
    // Uses the same strict comparison as lwe_decrypt_value, so the printed sign agrees with the
    // bit. The threshold is printed without decimals but compared in full: for q = 3329, |d| = 832
    // shows as 832 ≤ 832.
    const bool above = std::fabs(static_cast<double>(d.centered)) > d.threshold;
    lines.push_back(fmt::format("d = v − ⟨u,s⟩ = {}  → centered {}  (noise ⟨e,r⟩ = {})\n|d| {} q/4 = {}\n  ⇒ bit {}", d.value,
                                d.centered, d.noise, above ? ">" : "≤", float_fixed(d.threshold, 0), d.bit));
    if (bit_demo_correct(demo))
        lines.push_back(fmt::format("✔ decrypted correctly (sent {})", demo.sent));
    else
        lines.push_back(fmt::format("✖ decryption error: sent {}, got {} — noise crossed q/4", demo.sent, d.bit));
    return lines;
}

// Each bit costs n numbers for u and one for v: with n = 8, a 2-byte message is 16 bits, 144
// numbers and a 9× expansion. The bits are counted from the sent message because the recovered
// text went through UTF-8 repair and may differ in length.
std::string message_line(const MessageRoundTrip& demo, std::string_view message, std::uint64_t n) {
    const std::uint64_t bits = 8 * message.size();
    return fmt::format("recovered: \"{}\"   bit errors: {}/{}   ciphertext: {} numbers mod q ({}× expansion)", demo.text,
                       demo.wrong_bits, bits, bits * (n + 1), n + 1);
}

std::string attack_title_current(double sigma) { return "σ = " + f2(sigma) + " (current key):"; }

// Shows at most 5 columns and 8 rows: m = 24 gives 8 rows and a note of 16 more. The note is built
// only for m > 8, so the unsigned subtraction cannot wrap.
KeyGridLayout key_grid_layout(const LweKey& key) {
    KeyGridLayout g;
    g.cols = std::min<std::uint64_t>(key.params.n, 5);
    g.ellipsis = key.params.n > 5;
    g.rows = std::min<std::uint64_t>(key.params.m, 8);
    if (key.params.m > 8) g.more_rows = fmt::format("… {} more rows", key.params.m - 8);
    return g;
}

// Non-negative errors get a plus sign too, so 3 prints as +3 and 0 as +0.
std::string signed_error_text(std::int64_t e) { return fmt::format("{:+}", e); }

// [SECTION] Charts and comparison tables

std::size_t histogram_bin(std::int64_t centered, std::int64_t q) {
    const double qf = static_cast<double>(q);
    // The 128 bins cover one full period from −3q/8 to 5q/8, which keeps the clusters around 0 and
    // q/2 both in one piece. Zero starts bin 48, and q/2 starts bin 112.
    const double lo = -3.0 * qf * 0.125, w = qf * 0.0078125;
    double x = static_cast<double>(rem_euclid_q(centered, q));
    // Residues past the right edge move down one period. For q = 3329, −10 becomes 3319 and then
    // −10 again, landing in bin 47, while −1664 becomes 1665 and lands in bin 112, beside 1664 in
    // bin 111.
    if (x >= lo + qf) x -= qf;
    const double bin = (x - lo) / w;
    if (!(bin > 0)) return 0;  // negative or NaN
    // The cap at 1e9 comes before the cast, because converting a double too large for the integer
    // type is undefined.
    return std::min<std::size_t>(static_cast<std::size_t>(std::min(bin, 1e9)), 127);
}

Histogram decryption_histogram(const std::vector<DecryptionSample>& samples, std::int64_t q) {
    Histogram h;
    const double qf = static_cast<double>(q);
    // Origin and width must match the ones in histogram_bin, or the bars would be drawn away from
    // the values they count.
    h.lo = -3.0 * qf * 0.125;
    h.width = qf * 0.0078125;
    for (const auto& s : samples) {
        auto& counts = s.sent ? h.sent1 : h.sent0;
        ++counts[histogram_bin(s.centered, q)];
    }
    return h;
}

// Each bar is placed at the centre of its bin, hence the added half, and empty bins are left out.
std::vector<HistogramBar> histogram_bars(const Histogram& h, bool sent_one) {
    const auto& counts = sent_one ? h.sent1 : h.sent0;
    std::vector<HistogramBar> bars;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] != 0)
            bars.push_back({h.lo + (static_cast<double>(i) + 0.5) * h.width, static_cast<double>(counts[i]), h.width});
    return bars;
}

// Spans the same σ range as the measured sweep in lwe_refresh, in 101 points, so both curves fit
// one axis.
std::vector<std::pair<double, double>> prediction_points(const LweParams& p) {
    const double smax = sigma_range_max(p.q, p.m);
    std::vector<std::pair<double, double>> pts;
    pts.reserve(101);
    for (int i = 0; i <= 100; ++i) {
        const double sigma = (static_cast<double>(i) * smax) / 100.0;
        const bool silent = !(std::sqrt(static_cast<double>(p.m) * 0.5) * sigma > 0);
        pts.emplace_back(sigma, silent ? 0.0 : predicted_error_rate({p.n, p.m, p.q, sigma}));
    }
    return pts;
}

// FIPS 203, table 2 (parameter sets) and table 3 (sizes in bytes).
const std::array<MlKemParamSet, 3> MLKEM_PARAM_SETS = {{
    {"ML-KEM-512", 256, 2, 800, 1632, 768, 32, 3329, 3, 2, 10, 4, 1},
    {"ML-KEM-768", 256, 3, 1184, 2400, 1088, 32, 3329, 2, 2, 10, 4, 3},
    {"ML-KEM-1024", 256, 4, 1568, 3168, 1568, 32, 3329, 2, 2, 11, 5, 5},
}};

std::string mlkem_category_text(std::uint32_t category) {
    static constexpr std::string_view levels[6] = {"", "≈AES-128", "", "≈AES-192", "", "≈AES-256"};
    // The bound check keeps an unknown category from reading past the table; category 3 gives "3
    // (≈AES-192)".
    const std::string_view level = category < 6 ? levels[category] : "";
    return fmt::format("{} ({})", category, level);
}

}  // namespace qm::lattice
