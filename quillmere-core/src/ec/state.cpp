/*
 * Parses the typed p, a and b, builds the curve over F_p with its points, and stores a view plus
 * the indices of selected points. Both rebuilds go through curve_from_texts, which stops at the
 * first error. A rebuild ends either with a fresh view and no error, or with an error and no view.
 * The indices refer to the point list inside the stored view, so they are valid only together with
 * it. The initial state runs both rebuilds once.
 */
#include "ec/state.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/text.hpp"
#include "ec/concat.hpp"
#include "ec/montgomery.hpp"

namespace qm::ec {

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits only; nullopt when empty, not all digits, or above the limit.
std::optional<std::uint64_t> parse_digits(std::string_view digits, std::uint64_t limit) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : digits) {
        if (!is_ascii_digit(c)) return std::nullopt;
        const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        // Tests v·10 + d > limit without overflowing. With limit 2^63 − 1 and v =
        // 922337203685477580, a final 7 passes and an 8 is refused. The limit must be at least 9
        // so that limit − d cannot wrap.
        if (v > (limit - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

// A binary search, so the points must be sorted by x and then y, the order the comparator uses.
std::optional<std::size_t> index_of(const std::vector<XY>& points, XY p) {
    const auto it = std::lower_bound(points.begin(), points.end(), p,
                                     [](XY l, XY r) { return l.x != r.x ? l.x < r.x : l.y < r.y; });
    if (it == points.end() || *it != p) return std::nullopt;
    return static_cast<std::size_t>(it - points.begin());
}

// The point whose chord with P has the gentlest slope: distance d = min(λ, p − λ) from zero
// closest to 2.5, the first on ties, d = 0 passed over.
std::optional<std::size_t> gentle_partner(const Curve& curve, const std::vector<XY>& points, XY p) {
    // Needs an odd prime p: the reduction relies on p being invertible modulo 2^64, and inv uses
    // Fermat's theorem.
    const detail::Montgomery<std::uint64_t> m(curve.p());
    const std::uint64_t px = m.to(p.x), py = m.to(p.y);
    std::optional<std::size_t> best;
    std::uint64_t best_gap = std::numeric_limits<std::uint64_t>::max();  // |2d − 5|
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Skips P itself and −P; their dx is 0 and has no inverse.
        if (points[i].x == p.x) continue;
        const std::uint64_t dx = m.sub(m.to(points[i].x), px), dy = m.sub(m.to(points[i].y), py);
        const std::uint64_t lambda = m.from(m.mul(dy, m.inv(dx)));
        // Slopes near p count as small negative ones: for p = 17, λ = 15 means −2 and gives d = 2.
        const std::uint64_t d = std::min(lambda, curve.p() - lambda);
        if (d == 0) continue;
        // Doubling keeps the distance from 2.5 in integers: d = 1, 2, 3, 4 give 3, 1, 1, 3. Since
        // d ≤ p/2, 2d cannot overflow. On y² = x³ + 2x + 2 over F_17 with P = (0, 6), the partner
        // (5, 16) has λ = 2 and ends the search.
        const std::uint64_t gap = d >= 3 ? 2 * d - 5 : 5 - 2 * d;
        if (gap < best_gap) {
            best_gap = gap;
            best = i;
            if (gap == 1) break;  // d = 2 or 3: nothing can be strictly closer
        }
    }
    return best;
}

// Null when the variant holds a value. The pointer refers into the variant, so it must not outlive
// it.
template <class T>
const std::string* error_of(const std::variant<T, std::string>& v) {
    return std::get_if<std::string>(&v);
}

}  // namespace

// An unset variable or an unknown value selects the real curve.
EcSection section_for_mode(const char* value) {
    if (value == nullptr) return EcSection::RealCurve;
    if (std::strcmp(value, "finite") == 0) return EcSection::FiniteField;
    if (std::strcmp(value, "keys") == 0) return EcSection::KeyFormation;
    return EcSection::RealCurve;
}

EllipticState elliptic_initial_state() {
    EllipticState state;
    state.section = section_for_mode(std::getenv(EC_MODE_VARIABLE));
    rebuild_fp_curve(state);
    rebuild_key_demo(state);
    return state;
}

std::variant<std::uint64_t, std::string> parse_modulus(std::string_view text) {
    const std::string_view t = trim_white_space(text);
    std::string_view digits = t;
    // One plus sign is accepted, but a minus is refused even for "-0"; a lone "+" leaves no digits
    // and fails.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (auto v = parse_digits(digits, std::numeric_limits<std::uint64_t>::max())) return *v;
    return detail::cat({"p: '", t, "' is not a non-negative integer"});
}

std::variant<std::uint64_t, std::string> parse_coefficient(std::string_view label, std::string_view text,
                                                           std::uint64_t m) {
    const std::string_view t = trim_white_space(text);
    std::string_view digits = t;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // The magnitude of a signed 64-bit value: up to 2^63 when negative.
    const std::uint64_t limit = negative ? (std::uint64_t(1) << 63) : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    const auto magnitude = parse_digits(digits, limit);
    if (!magnitude) return detail::cat({label, ": '", t, "' is not an integer"});
    // m must not be 0. Zero is handled here because magnitude − 1 would wrap for "-0". Otherwise,
    // with m = 17, −2 gives 16 − 1 = 15 and −17 gives 16 − 16 = 0.
    if (!negative || *magnitude == 0) return *magnitude % m;
    // Euclidean remainder of −magnitude: m − 1 − ((magnitude − 1) mod m).
    return m - 1 - (*magnitude - 1) % m;
}

namespace {

// A non-negative double to 64 bits, saturating at the top (the cast alone would be undefined there).
std::uint64_t saturating_u64(double v) {
    // Written as a negation so that NaN also becomes 0.
    if (!(v > 0)) return 0;
    // The constant is 2^64, which a double holds exactly; 2^64 − 1 would round up to it.
    return v >= 18446744073709551616.0 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(v);
}

}  // namespace

// Bounds the group order by p + 1 ± 2√p, rounded inwards to whole numbers: p = 17 gives 10 to 26
// from 9.75 and 26.25.
std::uint64_t hasse_low(std::uint64_t p) {
    return saturating_u64(std::ceil(static_cast<double>(p) + 1 - 2 * std::sqrt(static_cast<double>(p))));
}

std::uint64_t hasse_high(std::uint64_t p) {
    return saturating_u64(std::floor(static_cast<double>(p) + 1 + 2 * std::sqrt(static_cast<double>(p))));
}

struct BuiltCurve {
    Curve curve;
    std::vector<XY> points;
};

// What both rebuilds do first, in their order: p, its bound, a, b, the curve, its points.
std::variant<BuiltCurve, std::string> curve_from_texts(const std::string& p_text, const std::string& a_text,
                                                       const std::string& b_text, std::uint64_t max_p,
                                                       std::string_view too_large) {
    const auto p = parse_modulus(p_text);
    if (const auto* e = error_of(p)) return *e;
    const std::uint64_t pv = std::get<std::uint64_t>(p);
    // Checked before the points are enumerated, so an oversized p costs no more than its parsing.
    if (pv > max_p) return std::string(too_large);
    // p = 0 would make the coefficient reduction divide by zero; with 1 both coefficients become 0
    // and curve_new receives p = 0 itself.
    const std::uint64_t m = pv == 0 ? 1 : pv;
    const auto a = parse_coefficient("a", a_text, m);
    if (const auto* e = error_of(a)) return *e;
    const auto b = parse_coefficient("b", b_text, m);
    if (const auto* e = error_of(b)) return *e;
    auto curve = curve_new(pv, std::get<std::uint64_t>(a), std::get<std::uint64_t>(b));
    if (const auto* e = error_of(curve)) return *e;
    const Curve c = std::get<Curve>(curve);
    auto points = enumerate_points(c);
    if (const auto* e = error_of(points)) return *e;
    return BuiltCurve{c, std::move(std::get<std::vector<XY>>(points))};
}

void rebuild_fp_curve(EllipticState& state) {
    state.fp_error.reset();
    auto fail = [&](std::string message) {
        state.fp_error = std::move(message);
        state.fp_view.reset();
    };
    auto built = curve_from_texts(state.fp_p_text, state.fp_a_text, state.fp_b_text, FP_MAX_P, FP_TOO_LARGE);
    if (const auto* e = error_of(built)) return fail(*e);
    // These names refer into built, so moving points below empties the list there; later code
    // reads the view's list.
    auto& [c, points] = std::get<BuiltCurve>(built);
    const std::uint64_t pv = c.p();
    const std::uint64_t order = group_order(c);

    FpView view{std::nullopt, std::move(points), c, order, hasse_low(pv), hasse_high(pv)};
    const std::vector<XY>& pts = view.points;
    // Counting generators needs every point's order; the base point then comes from the same
    // orders (the first point of the largest order), without a second search.
    std::optional<std::size_t> best;
    if (pv <= FP_GENERATORS_MAX_P) {
        const std::vector<std::uint64_t> orders = orders_of_points(c, pts, order);
        // A point generates the group exactly when its order equals the group order. With 19
        // elements, a prime, all 18 affine points count.
        view.generator_count = static_cast<std::uint64_t>(std::count(orders.begin(), orders.end(), order));
        std::uint64_t best_order = 1;
        for (std::size_t i = 0; i < orders.size(); ++i) {
            // The strict comparison keeps the first point on ties. Affine points have order at
            // least 2, so best stays empty only for an empty list.
            if (orders[i] > best_order) {
                best_order = orders[i];
                best = i;
            }
        }
    } else if (const auto point = best_base_point_among(c, pts, order)) {
        best = index_of(pts, *point);
    }
    state.fp_view = std::move(view);

    state.fp_p_index = best.value_or(0);
    state.fp_q_index = 0;
    // pts referred to the local view, whose contents have just been moved, so the list is taken
    // again from the state.
    const std::vector<XY>& stored = state.fp_view->points;
    // A curve without affine points is valid here and leaves both indices at 0; the test prevents
    // reading an empty list.
    if (state.fp_p_index < stored.size())
        state.fp_q_index = gentle_partner(c, stored, stored[state.fp_p_index]).value_or(0);
}

void rebuild_key_demo(EllipticState& state) {
    state.key_error.reset();
    auto fail = [&](std::string message) {
        state.key_error = std::move(message);
        state.key_view.reset();
    };
    auto built = curve_from_texts(state.key_p_text, state.key_a_text, state.key_b_text, KEY_MAX_P, KEY_TOO_LARGE);
    if (const auto* e = error_of(built)) return fail(*e);
    auto& [c, pts] = std::get<BuiltCurve>(built);
    // Unlike the other rebuild, this one needs a base point, so an empty list is an error.
    if (pts.empty()) return fail(std::string(KEY_NO_POINTS));
    const std::uint64_t order = group_order(c);

    // The textbook base point of y² = x³ + 2x + 2 over F_17 wins when it generates the group.
    constexpr XY TEXTBOOK_G{5, 1};
    std::optional<XY> g;
    // Membership is tested first because the order is only meaningful for a point on this curve.
    if (index_of(pts, TEXTBOOK_G) &&
        order_given_factors(c, Point::affine(TEXTBOOK_G), order, prime_factors(order)) == order)
        g = TEXTBOOK_G;
    else
        g = best_base_point_among(c, pts, order);
    // Must come before the next line, which moves pts away.
    state.key_g_index = g ? index_of(pts, *g).value_or(0) : 0;
    state.key_view = KeyView{std::move(pts), c, order};
}

}  // namespace qm::ec
