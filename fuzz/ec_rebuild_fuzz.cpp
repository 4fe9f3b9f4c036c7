// Arbitrary p, a, b texts through both curve rebuilds and one frame of each finite-field and
// key section, and arbitrary doubles (NaN and infinities included) through a real-curve frame.
// Input: two length bytes, the p and a texts, the rest the b text; the first 32 bytes also
// give a, b, x_P and x_Q of the real curve.
#include "common/panic.hpp"
#include "ec/fp_section.hpp"
#include "ec/key_section.hpp"
#include "ec/real_section.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using namespace qm::ec;

namespace {

void check_views(const EllipticState& s) {
    if (s.fp_view.has_value() == s.fp_error.has_value()) qm::panic("finite-field view and error disagree");
    if (s.key_view.has_value() == s.key_error.has_value()) qm::panic("key view and error disagree");
    if (s.fp_view && s.fp_view->points.size() + 1 != s.fp_view->order) qm::panic("count and enumeration differ");
    if (s.key_view && s.key_view->points.empty()) qm::panic("key view without points");
}

double double_at(const std::uint8_t* data, std::size_t size, std::size_t at) {
    double v = 0;
    if (at + sizeof v <= size) std::memcpy(&v, data + at, sizeof v);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const char* text = reinterpret_cast<const char*>(data + 2);
    const std::size_t rest = size - 2;
    const std::size_t lp = std::min<std::size_t>(data[0] % 16, rest);
    const std::size_t la = std::min<std::size_t>(data[1] % 16, rest - lp);

    EllipticState s = elliptic_initial_state();
    s.fp_p_text = s.key_p_text = std::string(text, lp);
    s.fp_a_text = s.key_a_text = std::string(text + lp, la);
    s.fp_b_text = s.key_b_text = std::string(text + lp + la, rest - lp - la);
    // Keep an input cheap: the finite-field bound is far above what a fuzzer should wait for.
    if (const auto p = parse_modulus(s.fp_p_text); std::holds_alternative<std::uint64_t>(p) &&
                                                   std::get<std::uint64_t>(p) > 3000 &&
                                                   std::get<std::uint64_t>(p) <= FP_MAX_P)
        return 0;
    rebuild_fp_curve(s);
    rebuild_key_demo(s);
    check_views(s);

    if (s.fp_view && !s.fp_view->points.empty()) {
        s.fp_p_index = data[0];
        s.fp_q_index = data[1];
        clamp_fp_indices(s);
        const FpFrame f = fp_frame(*s.fp_view, s.fp_p_index, s.fp_q_index);
        const FpLine line = fp_line(*s.fp_view, f, true);
        if (line.segments.size() > 13) qm::panic("more than 13 wrap-around segments");
        if (f.r.is_infinity() != !f.lambda.has_value()) qm::panic("slope and 𝒪 disagree");
        (void)multiples_text(shown_multiples(s.fp_view->curve, f.p, 20));
        (void)hasse_verdict(s.fp_view->order, s.fp_view->curve.p());
    }
    if (s.key_view) {
        s.private_key = data[0];
        s.alice_secret = data[1];
        const KeyFrame k = key_frame(s);
        if (k.k < 1 || k.k > k.base.upper) qm::panic("private key outside 1 … U");
        if (!ecdh_texts(k.ecdh).agree) qm::panic("shared points differ");
    }

    s.real_a = double_at(data, size, 0);
    s.real_b = double_at(data, size, 8);
    s.real_px = double_at(data, size, 16);
    s.real_qx = double_at(data, size, 24);
    s.real_doubling = (data[1] & 1) != 0;
    snap_real_coefficients(s);
    const RealRange range = real_x_range(s.real_a, s.real_b);
    clamp_real_xs(s, range);
    const RealFrame r = real_curve_frame(s, range);
    if (r.components.size() > 2) qm::panic("more than two curve components");
    for (const Polyline& line : r.components)
        if (line.size() != 2 * REAL_SAMPLES + 1) qm::panic("component of the wrong length");
    if (!r.components.empty()) apply_real_click(s, r.components, {s.real_px, 0});
    return 0;
}
