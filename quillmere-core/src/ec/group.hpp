#pragma once
// Counting, listing and ordering the points of E(F_p), exhaustively: meant for small p.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ec/curve.hpp"

namespace qm::ec {

struct PrimePower {
    std::uint64_t prime = 0;
    std::uint32_t exponent = 0;
    friend bool operator==(const PrimePower&, const PrimePower&) = default;
};
using Factorisation = std::vector<PrimePower>;

inline constexpr std::uint64_t ENUMERATE_MAX_P = 1000003;

// Number of points, 𝒪 included, by Euler's criterion per x; builds nothing.
std::uint64_t group_order(const Curve& curve);
// Trial division by 2 and every odd d; ascending primes; empty for 0 and 1.
Factorisation prime_factors(std::uint64_t n);
std::uint64_t order_given_factors(const Curve& curve, const Point& p, std::uint64_t n, const Factorisation& factors);
std::uint64_t point_order(const Curve& curve, const Point& p);

// Every affine point in ascending (x, y) order, or "p too large to enumerate (max 1000003)".
std::variant<std::vector<XY>, std::string> enumerate_points(const Curve& curve);
// The points of order #E, in enumeration order (empty when the group is not cyclic).
std::variant<std::vector<XY>, std::string> generators(const Curve& curve);
// The first point in enumeration order among those of largest order.
std::variant<std::optional<XY>, std::string> best_base_point(const Curve& curve);
// 1·P, 2·P, … up to count entries, ending right after the first 𝒪.
std::vector<Point> multiples_of_point(const Curve& curve, const Point& p, std::uint64_t count);

// The same answers from an enumeration and group order already at hand (the rebuilds hold
// both); n must be the group order of the curve.
std::vector<std::uint64_t> orders_of_points(const Curve& curve, std::span<const XY> points, std::uint64_t n);
std::vector<XY> generators_among(const Curve& curve, std::span<const XY> points, std::uint64_t n);
std::optional<XY> best_base_point_among(const Curve& curve, std::span<const XY> points, std::uint64_t n);

}  // namespace qm::ec
