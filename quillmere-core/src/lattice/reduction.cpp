/*
 * Repeats two moves on its own copy of the basis, a swap that keeps b1 the shorter vector and a
 * subtraction of a rounded multiple of b1 from b2, and logs a snapshot after each one.
 */
#include "lattice/reduction.hpp"

#include <cmath>
#include <utility>

#include "common/format.hpp"
#include "common/numerics.hpp"

namespace qm::lattice {

namespace {

double norm2(Vec2 v) { return v.x * v.x + v.y * v.y; }
bool is_zero(Vec2 v) { return v.x == 0 && v.y == 0; }

}  // namespace

ReductionResult gauss_reduce_logged(Basis2 basis) {
    ReductionResult result;
    Vec2& b1 = basis.b1;
    Vec2& b2 = basis.b2;
    int passes = 0;
    for (;;) {
        if (norm2(b1) > norm2(b2)) {
            std::swap(b1, b2);
            result.steps.push_back(
                {"swap: b1 is now the shorter vector (|b1| = " + float_fixed(length(b1), 3) + ")", basis});
            // A zero b1 must stop here, before the division by |b1|² below.
            if (is_zero(b1)) break;
        } else if (is_zero(b1)) {
            break;
        }
        const double r = (b1.x * b2.x + b1.y * b2.y) / norm2(b1);
        if (std::fabs(r) <= 0.5) {
            result.steps.push_back({"done: |⟨b1,b2⟩| ≤ |b1|²/2 and |b1| ≤ |b2| → reduced", basis});
            break;
        }
        const double mu = round_half_away(r);
        b2 = {b2.x - mu * b1.x, b2.y - mu * b1.y};
        result.steps.push_back({"b2 ← b2 − (" + float_display(mu) + ")·b1   (|b2| = " + float_fixed(length(b2), 3) + ")",
                                basis});
        // NaN coordinates fail both the zero test and the 0.5 test, so only this cap ends the loop
        // for them.
        if (++passes >= 1000) break;
    }
    result.final_basis = basis;
    return result;
}

}  // namespace qm::lattice
