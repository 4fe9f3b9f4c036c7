/*
 * Computes special functions for statistics and converts doubles to 64-bit integers without
 * out-of-range casts. The incomplete gamma function chooses between a series and a continued
 * fraction, and hands both the same ln Γ(a) so that their scale factors agree.
 */
#include "common/numerics.hpp"

#include <cmath>
#include <limits>

namespace qm {

double nr_erfcc(double x) {
    const double z = std::fabs(x);
    const double t = 1.0 / (1.0 + 0.5 * z);
    const double ans =
        t * std::exp(-z * z - 1.26551223 +
                     t * (1.00002368 +
                          t * (0.37409196 +
                               t * (0.09678418 +
                                    t * (-0.18628806 +
                                         t * (0.27886807 +
                                              t * (-1.13520398 +
                                                   t * (1.48851587 + t * (-0.82215223 + t * 0.17087277)))))))));
    // The fit covers z >= 0 only; negative x follows from erfc(-z) = 2 - erfc(z).
    return x >= 0.0 ? ans : 2.0 - ans;
}

double nr_gammln(double xx) {
    static constexpr double cof[6] = {76.18009172947146,     -86.50532032941677,
                                      24.01409824083091,     -1.231739572450155,
                                      0.1208650973866179e-2, -0.5395239384953e-5};
    double x = xx;
    double y = xx;
    double tmp = x + 5.5;
    tmp -= (x + 0.5) * std::log(tmp);
    double ser = 1.000000000190015;
    // y goes up before it is used, so the divisors run from xx + 1 to xx + 6.
    for (double c : cof) ser += c / ++y;
    return -tmp + std::log(2.5066282746310005 * ser / x);
}

namespace {

constexpr int ITMAX = 1000;
constexpr double EPS = 1e-15;
// Replaces a c or d too close to zero, so that the divisions by them stay finite.
constexpr double FPMIN = 1e-300;

// P(a, x) by its series; good for x < a + 1.
double gamma_series_p(double a, double x, double gln) {
    double ap = a;
    double term = 1.0 / a;
    double sum = term;
    // Each term is the last one times x / (a + n). If the tolerance is not met within ITMAX, the
    // sum so far is returned.
    for (int n = 1; n < ITMAX; ++n) {
        ap += 1.0;
        term *= x / ap;
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * EPS) break;
    }
    return sum * std::exp(-x + a * std::log(x) - gln);
}

// Q(a, x) by the continued fraction (modified Lentz); good for x >= a + 1.
double gamma_cf_q(double a, double x, double gln) {
    double b = x + 1.0 - a;
    double c = 1.0 / FPMIN;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < ITMAX; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < FPMIN) d = FPMIN;
        c = b + an / c;
        if (std::fabs(c) < FPMIN) c = FPMIN;
        d = 1.0 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < EPS) break;
    }
    return std::exp(-x + a * std::log(x) - gln) * h;
}

}  // namespace

double nr_gammq(double a, double x) {
    // At x = 0 the whole integral is still ahead, so Q is 1. Returning here also keeps log(x) away
    // from zero and negative input.
    if (x <= 0.0) return 1.0;
    const double gln = nr_gammln(a);
    // Each method converges quickly on its own side of a + 1. The series yields P, hence the
    // complement.
    if (x < a + 1.0) return 1.0 - gamma_series_p(a, x, gln);
    return gamma_cf_q(a, x, gln);
}

double round_half_away(double v) { return std::round(v); }

std::int64_t saturating_i64(double v) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    // 2^63 is exact as a double; everything below it truncates into range.
    if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // The test is strict because -2^63 itself fits and can be cast.
    if (v < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

std::int64_t round_to_i64(double v) { return saturating_i64(round_half_away(v)); }

}  // namespace qm
