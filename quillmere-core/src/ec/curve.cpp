/*
 * Implements modular arithmetic, curve validation and the group law, then builds scalar
 * multiplication and a key exchange on them. The functions keep no state, and point additions all
 * go through point_add, which relies on its caller for points on the given curve with reduced
 * coordinates. scalar_mul_trace records its steps and scalar_mul_plain does not, but both reach
 * the same point.
 */
#include "ec/curve.hpp"

#include <array>

#include "common/format.hpp"
#include "ec/concat.hpp"

namespace qm::ec {

std::uint64_t mul_mod(std::uint64_t x, std::uint64_t y, std::uint64_t p) {
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(x) * y) % p);
}

std::uint64_t add_mod(std::uint64_t x, std::uint64_t y, std::uint64_t p) {
    // The sum is widened first because two operands below a p near 2^64 can add up to more than 64
    // bits hold.
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(x) + y) % p);
}

std::uint64_t sub_mod(std::uint64_t x, std::uint64_t y, std::uint64_t p) {
    // p - y is taken before x is added, so nothing wraps: with p = 7, 2 - 5 gives 2 + 2 = 4. Both
    // operands must already be reduced.
    return x >= y ? x - y : x + (p - y);
}

std::uint64_t pow_mod(std::uint64_t base, std::uint64_t e, std::uint64_t p) {
    // Square-and-multiply from the low bit of e. The remainder matters for p = 1, where the result
    // has to be 0 even when e is 0.
    std::uint64_t result = 1 % p;
    base %= p;
    while (e != 0) {
        if (e & 1) result = mul_mod(result, base, p);
        base = mul_mod(base, base, p);
        e >>= 1;
    }
    return result;
}

// Needs a prime p. Zero has no inverse and yields 0 here, so callers rule it out first.
std::uint64_t inv_mod(std::uint64_t v, std::uint64_t p) { return pow_mod(v, p - 2, p); }

std::variant<Curve, std::string> curve_new(std::uint64_t p, std::uint64_t a, std::uint64_t b) {
    if (p <= 3) return std::string("p must be a prime greater than 3");
    if (!is_prime_small(p)) return detail::cat({u64_to_string(p), " is not prime"});
    // Reduced before the discriminant test and before storing, so that Curve holds field elements.
    // With p = 7, a = 4 and b = 2, the test finds 4·1 = 4 and 27·4 mod 7 = 3, which sum to 0:
    // singular.
    a %= p;
    b %= p;
    const std::uint64_t a3 = mul_mod(mul_mod(a, a, p), a, p);
    const std::uint64_t four_a3 = mul_mod(a3, 4, p);
    const std::uint64_t b2_27 = mul_mod(mul_mod(b, b, p), 27, p);
    if (add_mod(four_a3, b2_27, p) == 0) return detail::cat({"singular curve: 4a³ + 27b² ≡ 0 (mod ", u64_to_string(p), ")"});
    return Curve(p, a, b);
}

bool is_prime_small(std::uint64_t n) {
    static constexpr std::array<std::uint64_t, 12> PRIMES = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    if (n < 2) return false;
    for (std::uint64_t q : PRIMES)
        if (n % q == 0) return n == q;
    // n is now odd and above 37, so no base is a multiple of it. n - 1 is split as d·2^s with d
    // odd; 41 gives d = 5 and s = 3.
    std::uint64_t d = n - 1;
    int s = 0;
    while ((d & 1) == 0) {
        d >>= 1;
        ++s;
    }
    for (std::uint64_t base : PRIMES) {
        std::uint64_t x = pow_mod(base, d, n);
        if (x == 1 || x == n - 1) continue;
        bool passed = false;
        // Up to s - 1 squarings look for n - 1. For n = 41 and base 2, x starts at 32 and its
        // square is 40 mod 41, so the base passes.
        for (int i = 1; i < s && !passed; ++i) {
            x = mul_mod(x, x, n);
            passed = x == n - 1;
        }
        if (!passed) return false;
    }
    return true;
}

AddResult point_add(const Curve& curve, const Point& p, const Point& q) {
    // 𝒪 must be handled before any coordinate is read, since its stored x and y are just zeros.
    if (p.is_infinity()) return {q, std::nullopt};
    if (q.is_infinity()) return {p, std::nullopt};
    const std::uint64_t m = curve.p();
    std::uint64_t lambda = 0;
    if (p.x() == q.x()) {
        // Catches Q = -P and also the doubling of a point with y = 0, so 2y below is never zero.
        // Past this test, equal x means equal points, and the tangent slope applies.
        if (add_mod(p.y(), q.y(), m) == 0) return {Point::infinity(), std::nullopt};
        const std::uint64_t num = add_mod(mul_mod(3, mul_mod(p.x(), p.x(), m), m), curve.a(), m);
        lambda = mul_mod(num, inv_mod(mul_mod(2, p.y(), m), m), m);
    } else {
        lambda = mul_mod(sub_mod(q.y(), p.y(), m), inv_mod(sub_mod(q.x(), p.x(), m), m), m);
    }
    // For y² = x³ + 2x + 3 over p = 97, doubling (3, 6) has λ = 59, which gives xr = 80 and yr =
    // 10.
    const std::uint64_t xr = sub_mod(sub_mod(mul_mod(lambda, lambda, m), p.x(), m), q.x(), m);
    const std::uint64_t yr = sub_mod(mul_mod(lambda, sub_mod(p.x(), xr, m), m), p.y(), m);
    return {Point::affine(xr, yr), lambda};
}

Point point_sum(const Curve& curve, const Point& p, const Point& q) { return point_add(curve, p, q).sum; }

TraceResult scalar_mul_trace(const Curve& curve, std::uint64_t k, const Point& p) {
    TraceResult out{Point::infinity(), {}};
    // Without this return the search for the top set bit would find none and run below bit 0.
    if (k == 0) return out;
    int top = 63;
    while (((k >> top) & 1) == 0) --top;
    out.steps.reserve(static_cast<std::size_t>(2 * (top + 1)));
    std::uint64_t s = 0;
    for (int i = top; i >= 0; --i) {
        const bool bit = ((k >> i) & 1) != 0;
        // s holds the bits of k read so far, so the leading doubling of 𝒪 is skipped. k = 5
        // records add 1, double 2, double 4, add 5.
        if (s != 0) {
            out.point = point_sum(curve, out.point, out.point);
            s *= 2;
            out.steps.push_back({out.point, STEP_DOUBLE, s, bit});
        }
        if (bit) {
            out.point = point_sum(curve, out.point, p);
            s |= 1;
            out.steps.push_back({out.point, STEP_ADD, s, true});
        }
    }
    return out;
}

ScalarTrace scalar_mul(const Curve& curve, const Point& p, std::uint64_t k) {
    TraceResult t = scalar_mul_trace(curve, k, p);
    return {t.point, std::move(t.steps), k};
}

Point scalar_mul_plain(const Curve& curve, const Point& p, std::uint64_t k) {
    Point result = Point::infinity();
    Point base = p;
    while (k != 0) {
        if (k & 1) result = point_sum(curve, result, base);
        k >>= 1;
        // The doubling after the last bit is left out because its result would not be used.
        if (k != 0) base = point_sum(curve, base, base);
    }
    return result;
}

std::string point_label(const Point& p) {
    if (p.is_infinity()) return std::string(INFINITY_LABEL);
    std::string out = "(";
    out += u64_to_string(p.x());
    out += ", ";
    out += u64_to_string(p.y());
    out += ')';
    return out;
}

EcdhDemo ecdh_demo(const Curve& curve, const Point& g, std::uint64_t a, std::uint64_t b) {
    // The shared points start as 𝒪 because they need both public points; the two then agree, as
    // a·(b·G) = b·(a·G).
    EcdhDemo demo{scalar_mul(curve, g, a), scalar_mul(curve, g, b), Point::infinity(), Point::infinity()};
    demo.alice_shared = scalar_mul_plain(curve, demo.bob.point, a);
    demo.bob_shared = scalar_mul_plain(curve, demo.alice.point, b);
    return demo;
}

}  // namespace qm::ec
