#pragma once
// Toy curves y² = x³ + ax + b over a prime field F_p: validation, the chord-and-tangent
// group law, traced scalar multiplication and a toy Diffie–Hellman exchange. Field elements
// are in [0, p); every product goes through a 128-bit intermediate, so any p below 2^64 is exact.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qm::ec {

// An affine point as stored in point lists (the lists never hold 𝒪). Trivial, so a list of
// a million of them is sized by a plain memset.
struct XY {
    std::uint64_t x;
    std::uint64_t y;
    friend bool operator==(const XY&, const XY&) = default;
};

// 𝒪 or an affine point, told apart by the tag, never by a coordinate value.
class Point {
public:
    Point() = default;  // 𝒪
    static Point infinity() { return Point{}; }
    static Point affine(std::uint64_t x, std::uint64_t y) { return Point{x, y}; }
    static Point affine(XY p) { return Point{p.x, p.y}; }

    bool is_infinity() const { return infinity_; }
    std::uint64_t x() const { return x_; }
    std::uint64_t y() const { return y_; }
    std::optional<XY> xy() const { return infinity_ ? std::nullopt : std::optional<XY>(XY{x_, y_}); }

    friend bool operator==(const Point& l, const Point& r) {
        if (l.infinity_ || r.infinity_) return l.infinity_ == r.infinity_;
        return l.x_ == r.x_ && l.y_ == r.y_;
    }

private:
    Point(std::uint64_t x, std::uint64_t y) : infinity_(false), x_(x), y_(y) {}
    bool infinity_ = true;
    std::uint64_t x_ = 0;
    std::uint64_t y_ = 0;
};

// Made only by curve_new: p is a prime above 3, a and b are reduced, 4a³ + 27b² ≢ 0.
class Curve {
public:
    std::uint64_t p() const { return p_; }
    std::uint64_t a() const { return a_; }
    std::uint64_t b() const { return b_; }
    friend bool operator==(const Curve&, const Curve&) = default;

private:
    friend std::variant<Curve, std::string> curve_new(std::uint64_t p, std::uint64_t a, std::uint64_t b);
    Curve(std::uint64_t p, std::uint64_t a, std::uint64_t b) : p_(p), a_(a), b_(b) {}
    std::uint64_t p_;
    std::uint64_t a_;
    std::uint64_t b_;
};

inline constexpr std::string_view STEP_DOUBLE = "double";
inline constexpr std::string_view STEP_ADD = "add";

struct ScalarStep {
    Point point;               // the accumulator after the step
    std::string_view kind;     // STEP_DOUBLE or STEP_ADD
    std::uint64_t scalar = 0;  // the multiple of the base point the accumulator now is
    bool bit = false;          // the scalar bit being processed ("add" steps: always 1)
};

struct ScalarTrace {
    Point point;
    std::vector<ScalarStep> steps;
    std::uint64_t scalar = 0;
};

struct EcdhDemo {
    ScalarTrace alice;  // A = a·G
    ScalarTrace bob;    // B = b·G
    Point alice_shared;  // a·B
    Point bob_shared;    // b·A
};

struct AddResult {
    Point sum;
    std::optional<std::uint64_t> slope;  // absent when either operand is 𝒪 or the line is vertical
};

std::variant<Curve, std::string> curve_new(std::uint64_t p, std::uint64_t a, std::uint64_t b);
// Deterministic for every 64-bit n: trial division by the primes up to 37, then Miller–Rabin
// on the same twelve bases.
bool is_prime_small(std::uint64_t n);

AddResult point_add(const Curve& curve, const Point& p, const Point& q);
Point point_sum(const Curve& curve, const Point& p, const Point& q);

struct TraceResult {
    Point point;
    std::vector<ScalarStep> steps;
};
// Left-to-right double-and-add from the highest set bit of k.
TraceResult scalar_mul_trace(const Curve& curve, std::uint64_t k, const Point& p);
ScalarTrace scalar_mul(const Curve& curve, const Point& p, std::uint64_t k);
// Right-to-left double-and-add without a trace.
Point scalar_mul_plain(const Curve& curve, const Point& p, std::uint64_t k);

inline constexpr std::string_view INFINITY_LABEL = "𝒪 (infinity)";
std::string point_label(const Point& p);

EcdhDemo ecdh_demo(const Curve& curve, const Point& g, std::uint64_t a, std::uint64_t b);

// Field arithmetic modulo p (operands reduced), shared by the group code.
std::uint64_t mul_mod(std::uint64_t x, std::uint64_t y, std::uint64_t p);
std::uint64_t add_mod(std::uint64_t x, std::uint64_t y, std::uint64_t p);
std::uint64_t sub_mod(std::uint64_t x, std::uint64_t y, std::uint64_t p);
std::uint64_t pow_mod(std::uint64_t base, std::uint64_t e, std::uint64_t p);
std::uint64_t inv_mod(std::uint64_t v, std::uint64_t p);  // Fermat: v^(p−2)

}  // namespace qm::ec
