/*
 * Computes one frame of a small-curve key demonstration and words its results. key_frame drives
 * it: key_base picks G and its order n, and the bound drawn from n limits three scalars before the
 * double-and-add trace, the brute-force search and the two-party exchange use them. Clamped values
 * are written back into the shared EllipticState, so later frames start from them. The text
 * functions read only their arguments and never touch that state.
 */
#include "ec/key_section.hpp"

#include <algorithm>
#include <bit>

#include "common/format.hpp"
#include "common/panic.hpp"
#include "ec/concat.hpp"
#include "ec/group.hpp"

namespace qm::ec {

using detail::cat;

void apply_key_textbook(EllipticState& state) {
    state.key_p_text = std::string("17");
    state.key_a_text = std::string("2");
    state.key_b_text = std::string("2");
    rebuild_key_demo(state);
}

// Largest scalar offered for a base of order n: 19 gives 18, while 1 and 2 both give 1, so the
// range 1..upper is never empty.
std::uint64_t scalar_upper(std::uint64_t n) { return n >= 3 ? n - 1 : 1; }

std::uint64_t clamp_scalar(std::uint64_t k, std::uint64_t upper) { return k == 0 ? 1 : std::min(k, upper); }

// The result depends only on the bits of the time and on upper, so equal inputs repeat the same
// key. The remainder plus one lands in 1..upper; upper must not be 0.
std::uint64_t random_private_key(double input_time, std::uint64_t upper) {
    constexpr std::uint64_t GOLDEN = 0x9E3779B97F4A7C15ULL;
    const std::uint64_t h = (std::bit_cast<std::uint64_t>(input_time) * GOLDEN) >> 11;  // wraps mod 2^64
    return h % upper + 1;
}

KeyBase key_base(EllipticState& state) {
    if (!state.key_view || state.key_view->points.empty()) panic("key_base: no key view");
    const KeyView& view = *state.key_view;
    // The check above keeps size() - 1 from wrapping on an empty list.
    state.key_g_index = std::min<std::uint64_t>(state.key_g_index, view.points.size() - 1);
    KeyBase base;
    base.g = Point::affine(view.points[state.key_g_index]);
    // Strips primes from the group order while the smaller multiple of G is still 𝒪: with #E = 12
    // and G of order 4, 6·G is not 𝒪 but 4·G is, leaving n = 4.
    base.n = order_given_factors(view.curve, base.g, view.order, prime_factors(view.order));
    base.upper = scalar_upper(base.n);
    return base;
}

std::string base_point_note(std::uint64_t n, std::uint64_t group_order) {
    std::string out = "ord(G) = n = ";
    out += u64_to_string(n);
    out += ",  #E = ";
    out += u64_to_string(group_order);
    return out;
}

std::string private_key_note(std::uint64_t n) {
    std::string out = "(secret, 1 ≤ k < n = ";
    out += u64_to_string(n);
    out += ')';
    return out;
}

// On pass i, acc holds i·G, so the smallest match is returned after at most n additions. When q is
// 𝒪 and n is the order of g, that is n itself.
std::optional<std::uint64_t> eve_steps(const Curve& curve, const Point& g, const Point& q, std::uint64_t n) {
    Point acc = Point::infinity();
    for (std::uint64_t i = 1; i <= n; ++i) {
        acc = point_sum(curve, acc, g);
        if (acc == q) return i;
    }
    // Reached when q is none of 1·G to n·G.
    return std::nullopt;
}

std::string eve_text(std::uint64_t steps) {
    const std::string i = u64_to_string(steps);
    std::string out = "⚠ Eve recovers k = ";
    out += i;
    out += " from Q by trying G, 2G, 3G, … in ";
    out += i;
    out += " steps. On P-256 or Curve25519 that would take ~2¹²⁸ steps.";
    return out;
}

std::string trace_heading(std::uint64_t k) {
    std::string binary;
    // Bits come out lowest first, so each goes in at the front: 10 becomes 1010.
    for (std::uint64_t v = k; v != 0; v >>= 1) binary.insert(binary.begin(), static_cast<char>('0' + (v & 1)));
    if (binary.empty()) binary.push_back('0');
    std::string out = "k = ";
    out += u64_to_string(k);
    out += " = 0b";
    out += binary;
    out += "  → double-and-add, MSB first:";
    return out;
}

std::vector<TraceRow> trace_rows(const std::vector<ScalarStep>& steps) {
    std::vector<TraceRow> rows;
    rows.reserve(steps.size());
    for (const ScalarStep& s : steps) {
        const bool add = s.kind == STEP_ADD;
        rows.push_back({s.bit ? "1" : "0", add ? "add     acc ← acc + G" : "double  acc ← 2·acc", add,
                        cat({u64_to_string(s.scalar), "·G"}), point_label(s.point)});
    }
    return rows;
}

std::string steps_note(std::size_t steps, std::uint64_t k) {
    std::string out = u64_to_string(steps);
    out += " steps instead of ";
    // k must be at least 1, or the unsigned subtraction wraps.
    out += u64_to_string(k - 1);
    out += " additions. For a 256-bit k: ~384 steps instead of 2²⁵⁶.";
    return out;
}

EcdhTexts ecdh_texts(const EcdhDemo& d) {
    EcdhTexts t;
    t.alice_secret = cat({"a = ", u64_to_string(d.alice.scalar)});
    t.bob_secret = cat({"b = ", u64_to_string(d.bob.scalar)});
    t.alice_public = cat({"A = a·G = ", point_label(d.alice.point)});
    t.bob_public = cat({"B = b·G = ", point_label(d.bob.point)});
    t.alice_shared = cat({"a·B = ", point_label(d.alice_shared)});
    t.bob_shared = cat({"b·A = ", point_label(d.bob_shared)});
    t.agree = d.alice_shared == d.bob_shared;
    t.verdict = t.agree ? cat({"✔ Both get the same point (a·b)·G = ", point_label(d.alice_shared)})
                        : std::string("Shared points differ — this should never happen.");
    return t;
}

KeyFrame key_frame(EllipticState& state) {
    KeyFrame f;
    // Must run first: it clamps the base index and supplies the bound for all three scalars below.
    f.base = key_base(state);
    const Curve& curve = state.key_view->curve;
    state.private_key = clamp_scalar(state.private_key, f.base.upper);
    f.k = state.private_key;
    f.trace = scalar_mul_trace(curve, f.k, f.base.g);
    // The search gets only the point k·G; as 1 ≤ k < n, the step count it finds equals k.
    f.eve = eve_steps(curve, f.base.g, f.trace.point, f.base.n);
    state.alice_secret = clamp_scalar(state.alice_secret, f.base.upper);
    state.bob_secret = clamp_scalar(state.bob_secret, f.base.upper);
    f.ecdh = ecdh_demo(curve, f.base.g, state.alice_secret, state.bob_secret);
    return f;
}

}  // namespace qm::ec
