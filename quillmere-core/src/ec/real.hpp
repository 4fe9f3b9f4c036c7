#pragma once
// Double-precision geometry of y² = x³ + ax + b over the reals: roots, a plotting sample,
// the chord-and-tangent construction and the small rules the real-curve picture applies.
// f(x) is always evaluated as a·x + x·x·x + b.
#include <cstddef>
#include <optional>
#include <vector>

namespace qm::ec {

struct RealPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const RealPoint&, const RealPoint&) = default;
};
using Polyline = std::vector<RealPoint>;
using CurveSample = std::vector<Polyline>;  // the branch first, then the oval

struct ChordConstruction {
    std::optional<RealPoint> point_p;
    std::optional<RealPoint> point_q;
    std::optional<double> slope;
    std::optional<double> intercept;
    std::optional<double> vertical_x;  // P + Q = 𝒪
    std::optional<RealPoint> third;    // −(P+Q)
    std::optional<RealPoint> sum;
    bool tangent = false;
};

struct ViewBounds {
    double x_min = 0;
    double x_max = 0;
    double y_max = 0;
};

double real_cubic(double a, double b, double x);
// Three ascending roots when 4a³ + 27b² < 0, else the one real root (a double root is not listed).
std::vector<double> real_curve_roots(double a, double b);
CurveSample sample_real_curve(double a, double b, double x_max, std::size_t count);
// (x, ±√f(x)); a cubic value within rounding of zero counts as 0, so a point placed on a
// computed root is (x, 0). Absent where f(x) < 0 or is not a number.
std::optional<RealPoint> real_point(double a, double b, double x, bool lower);
double nearest_root(const std::vector<double>& roots, double x);
ChordConstruction chord_construction(double a, const std::optional<RealPoint>& p, const std::optional<RealPoint>& q);
ViewBounds real_view_bounds(double x_lo, const ChordConstruction& c);
std::optional<RealPoint> nearest_sample(const CurveSample& sample, RealPoint position);

}  // namespace qm::ec
