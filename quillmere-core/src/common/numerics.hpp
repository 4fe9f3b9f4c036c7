#pragma once
// Numerical Recipes routines (so figures match the published ones) and safe conversions.
#include <cstdint>

namespace qm {

double nr_erfcc(double x);           // complementary error function, Chebyshev fit, |error| < 1.2e-7
double nr_gammln(double xx);         // ln Γ(xx), xx > 0
double nr_gammq(double a, double x); // regularised upper incomplete gamma Q(a, x)

double round_half_away(double v);    // 2.5 -> 3, -2.5 -> -3
// Saturating double -> int64: NaN -> 0, beyond the range -> INT64_MIN / INT64_MAX.
std::int64_t saturating_i64(double v);
// round_half_away, then saturating_i64.
std::int64_t round_to_i64(double v);

}  // namespace qm
