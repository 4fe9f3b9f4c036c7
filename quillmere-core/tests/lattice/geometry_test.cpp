/*
 * Checks the two-dimensional lattice geometry and the logged reduction against hand-worked numbers
 * and against brute-force oracles kept in this file. The oracles walk a whole coefficient box in a
 * fixed order and keep the first best vector, so the library's bounded searches must return the
 * same coefficients and not merely an equally short vector. Most tests start from a short, nearly
 * orthogonal basis, scramble it into a long one of the same lattice, and compare what each basis
 * yields. The rest cover dependent bases, huge inputs, ties and the exact text of the reduction
 * log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "lattice/geometry.hpp"
#include "lattice/reduction.hpp"
#include "lattice/state.hpp"

namespace {

using namespace qm::lattice;

constexpr Basis2 GOOD{{5, 1}, {-1, 4}};
// The same lattice as GOOD: (11, 19) = 3·(5, 1) + 4·(−1, 4) and (7, 14) = 2·(5, 1) + 3·(−1, 4).
// The mixing matrix has determinant 3·3 − 4·2 = 1, so both bases have |det| 21.
constexpr Basis2 BAD{{11, 19}, {7, 14}};
constexpr Vec2 T{7.6, 6.3};

// The plain enumerations, word for word, as the oracle for the bounded searches.
std::optional<LatticeVector> plain_shortest(const Basis2& b) {
    const double d = det(b);
    if (d == 0) return std::nullopt;
    // The rows of the inverse basis matrix: row1·v is the b1 coefficient of a vector v, row2·v its
    // b2 coefficient. The signed d matters, since a negative determinant flips both rows.
    const Vec2 row1{b.b2.y / d, -b.b2.x / d}, row2{-b.b1.y / d, b.b1.x / d};
    const double r = std::min(length(b.b1), length(b.b2));
    // A shortest vector is no longer than r, so |c1| = |row1·v| ≤ |row1|·r. For BAD, r = 15.652
    // and |row1| = 0.745 give 11.67, so B1 = 12; the answer's c1 = −2 lies well inside. The cap of
    // 5000 bounds the walk for very skewed bases.
    const auto B1 = std::min<std::int64_t>(static_cast<std::int64_t>(std::ceil(length(row1) * r)), 5000);
    const auto B2 = std::min<std::int64_t>(static_cast<std::int64_t>(std::ceil(length(row2) * r)), 5000);
    std::optional<LatticeVector> best;
    double bw = 0;
    for (std::int64_t c1 = -B1; c1 <= B1; ++c1)
        for (std::int64_t c2 = -B2; c2 <= B2; ++c2) {
            if (c1 == 0 && c2 == 0) continue;
            const double x = c2 * b.b2.x + c1 * b.b1.x, y = c2 * b.b2.y + c1 * b.b1.y, w = x * x + y * y;
            // A later vector must win by more than 1e-9, so among equals the first in c1-then-c2
            // order stays. That is why the identity basis yields (−1, 0) and not (1, 0).
            if (!best || w < bw - 1e-9) best = LatticeVector{x, y, c1, c2}, bw = w;
        }
    return best;
}

std::optional<LatticeVector> plain_closest(const Basis2& b, Vec2 t) {
    const double d = det(b);
    if (d == 0) return std::nullopt;
    const Vec2 row1{b.b2.y / d, -b.b2.x / d}, row2{-b.b1.y / d, b.b1.x / d};
    const double c1 = row1.x * t.x + row1.y * t.y, c2 = row2.x * t.x + row2.y * t.y;
    // Rounding the real coefficients gives some lattice point at distance dist, and the closest
    // one can't be farther away. Its coefficients therefore lie within |row|·dist of c1 and c2.
    // For BAD and T, dist = 5.9034 makes R1 about 4.40, so k1 runs from −2 to 8 and includes the
    // answer, 4.
    const double r1 = std::round(c1), r2 = std::round(c2);
    const double px = r1 * b.b1.x + r2 * b.b2.x, py = r1 * b.b1.y + r2 * b.b2.y;
    const double dist = std::hypot(px - t.x, py - t.y);
    const double R1 = std::min(length(row1) * dist, 5000.0), R2 = std::min(length(row2) * dist, 5000.0);
    std::optional<LatticeVector> best;
    double bw = 0;
    for (auto k1 = static_cast<std::int64_t>(std::floor(c1 - R1)); k1 <= static_cast<std::int64_t>(std::ceil(c1 + R1)); ++k1)
        for (auto k2 = static_cast<std::int64_t>(std::floor(c2 - R2)); k2 <= static_cast<std::int64_t>(std::ceil(c2 + R2)); ++k2) {
            const double x = k2 * b.b2.x + k1 * b.b1.x, y = k2 * b.b2.y + k1 * b.b1.y;
            const double w = (x - t.x) * (x - t.x) + (y - t.y) * (y - t.y);
            if (!best || w < bw - 1e-9) best = LatticeVector{x, y, k1, k2}, bw = w;
        }
    return best;
}

void expect_same(const std::optional<LatticeVector>& got, const std::optional<LatticeVector>& want, const std::string& what) {
    // ASSERT_EQ leaves only this helper, so a caller's loop goes on to its next case. Two empty
    // results count as equal.
    ASSERT_EQ(got.has_value(), want.has_value()) << what;
    if (!got) return;
    EXPECT_EQ(got->c1, want->c1) << what;
    EXPECT_EQ(got->c2, want->c2) << what;
    EXPECT_DOUBLE_EQ(got->x, want->x) << what;
    EXPECT_DOUBLE_EQ(got->y, want->y) << what;
}

TEST(Geometry, DeterminantRatioAndScramble) {
    EXPECT_DOUBLE_EQ(basis_abs_det(GOOD), 21);
    EXPECT_NEAR(hadamard_ratio(GOOD), 0.99943, 1e-5);
    // Scrambling keeps the lattice and its determinant but lengthens the vectors. The ratio is
    // √(|det| / (|b1|·|b2|)): √(21 / 21.02) = 0.99943 for GOOD against √(21 / 343.6) = 0.2472
    // here.
    const Basis2 bad = scramble_basis(GOOD, 3);
    EXPECT_DOUBLE_EQ(bad.b1.x, 11);
    EXPECT_DOUBLE_EQ(bad.b1.y, 19);
    EXPECT_DOUBLE_EQ(bad.b2.x, 7);
    EXPECT_DOUBLE_EQ(bad.b2.y, 14);
    EXPECT_DOUBLE_EQ(basis_abs_det(bad), 21);
    EXPECT_NEAR(hadamard_ratio(bad), 0.24720, 1e-5);
    const Basis2 k1 = scramble_basis(GOOD, 1);
    EXPECT_EQ(k1.b1.x, 3); EXPECT_EQ(k1.b1.y, 9); EXPECT_EQ(k1.b2.x, -1); EXPECT_EQ(k1.b2.y, 4);
}

TEST(Geometry, BabaiClosestAndShortest) {
    const auto g = babai_round(GOOD, T);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->c1, 1.7476, 1e-4);
    EXPECT_NEAR(g->c2, 1.1381, 1e-4);
    EXPECT_EQ(g->k1, 2);
    EXPECT_EQ(g->k2, 1);
    EXPECT_DOUBLE_EQ(g->x, 9);
    EXPECT_DOUBLE_EQ(g->y, 6);
    EXPECT_NEAR(g->dist, 1.4318, 1e-4);
    // Same lattice and target, worse basis: rounding (2.9667, −3.5762) to (3, −4) gives 3·(11, 19)
    // − 4·(7, 14) = (5, 1), which is 5.9 away, while GOOD reaches (9, 6) at 1.43.
    const auto b = babai_round(BAD, T);
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->c1, 2.9667, 1e-4);
    EXPECT_NEAR(b->c2, -3.5762, 1e-4);
    EXPECT_EQ(b->k1, 3);
    EXPECT_EQ(b->k2, -4);
    EXPECT_DOUBLE_EQ(b->x, 5);
    EXPECT_DOUBLE_EQ(b->y, 1);
    EXPECT_NEAR(b->dist, 5.9034, 1e-4);

    // The closest point is (9, 6) whichever basis is used; only its coefficients change, as 4·(11,
    // 19) − 5·(7, 14) is also (9, 6).
    const auto cg = closest_vector_2d(GOOD, T), cb = closest_vector_2d(BAD, T);
    ASSERT_TRUE(cg && cb);
    EXPECT_EQ(std::make_pair(cg->c1, cg->c2), std::make_pair(std::int64_t{2}, std::int64_t{1}));
    EXPECT_EQ(std::make_pair(cb->c1, cb->c2), std::make_pair(std::int64_t{4}, std::int64_t{-5}));
    EXPECT_DOUBLE_EQ(cb->x, 9);
    EXPECT_DOUBLE_EQ(cb->y, 6);

    // Both (1, −4) and (−1, 4) have squared length 17. The coefficients decide which is met first,
    // so GOOD returns one with (0, −1) and BAD the other with (−2, 3).
    const auto sg = shortest_vector_2d(GOOD), sb = shortest_vector_2d(BAD);
    ASSERT_TRUE(sg && sb);
    EXPECT_EQ(std::make_tuple(sg->x, sg->y, sg->c1, sg->c2), std::make_tuple(1.0, -4.0, std::int64_t{0}, std::int64_t{-1}));
    EXPECT_EQ(std::make_tuple(sb->x, sb->y, sb->c1, sb->c2), std::make_tuple(-1.0, 4.0, std::int64_t{-2}, std::int64_t{3}));
    const auto si = shortest_vector_2d({{1, 0}, {0, 1}});
    EXPECT_EQ(std::make_tuple(si->x, si->y, si->c1, si->c2), std::make_tuple(-1.0, 0.0, std::int64_t{-1}, std::int64_t{0}));

    // Halves round away from zero: 2.5 goes to 3 and −2.5 to −3.
    const auto half = babai_round({{1, 0}, {0, 1}}, {2.5, -2.5});
    EXPECT_EQ(half->x, 3);
    EXPECT_EQ(half->y, -3);
}

TEST(Geometry, DegenerateBases) {
    const Basis2 parallel{{1, 2}, {2, 4}};
    EXPECT_EQ(basis_abs_det(parallel), 0);
    EXPECT_EQ(hadamard_ratio(parallel), 0);
    EXPECT_FALSE(basis_is_independent(parallel));
    EXPECT_FALSE(babai_round(parallel, T));
    EXPECT_FALSE(shortest_vector_2d(parallel));
    EXPECT_FALSE(closest_vector_2d(parallel, T));
    EXPECT_TRUE(lattice_points_in_box(parallel, -5, 5, -5, 5, 6000).empty());
    const Basis2 nearly{{1, 0}, {1e6, 1e-5}};  // |det| 1e-5 ≤ 1e-9·|b1|·|b2| = 1e-3
    EXPECT_FALSE(basis_is_independent(nearly));
    // Rounding is held to a looser test than independence: a tiny nonzero determinant is still
    // enough to solve for the coefficients.
    EXPECT_TRUE(babai_round(nearly, T));
    EXPECT_EQ(hadamard_ratio({{0, 0}, {1, 1}}), 0);
}

TEST(Geometry, PointsInBoxMatchPlainWalkInOrder) {
    // The third and fifth bases have negative determinants, −0.25 and −6. The third is also dense:
    // the 45 × 45 box holds roughly 2025 / 0.25 = 8100 of its points, so the limit of 6000 applies
    // and the visiting order decides which points are kept.
    const Basis2 bases[] = {GOOD, BAD, {{8, 7.5}, {7.5, 7}}, {{1, 0}, {0, 1}}, {{0, 2}, {3, 0}}};
    for (const Basis2& b : bases) {
        const auto pts = lattice_points_in_box(b, -20, 25, -15, 30, 6000);
        std::vector<LatticeVector> plain;
        const double d = det(b);
        const Vec2 row1{b.b2.y / d, -b.b2.x / d}, row2{-b.b1.y / d, b.b1.x / d};
        auto range = [](Vec2 row, std::int64_t& lo, std::int64_t& hi) {
            double mn = 1e300, mx = -1e300;
            // A coefficient is linear in the point, so over the box it takes its extremes at the
            // corners. For GOOD, row1 = (4/21, 1/21) ranges from −95/21 to 130/21, which widens to
            // −5 … 7.
            for (Vec2 c : {Vec2{-20, -15}, Vec2{-20, 30}, Vec2{25, -15}, Vec2{25, 30}}) {
                mn = std::min(mn, row.x * c.x + row.y * c.y);
                mx = std::max(mx, row.x * c.x + row.y * c.y);
            }
            lo = std::max<std::int64_t>(static_cast<std::int64_t>(std::floor(mn)), -2000);
            hi = std::min<std::int64_t>(static_cast<std::int64_t>(std::ceil(mx)), 2000);
        };
        std::int64_t lo1, hi1, lo2, hi2;
        range(row1, lo1, hi1);
        range(row2, lo2, hi2);
        for (std::int64_t c1 = lo1; c1 <= hi1; ++c1)
            for (std::int64_t c2 = lo2; c2 <= hi2; ++c2) {
                const double x = c2 * b.b2.x + c1 * b.b1.x, y = c2 * b.b2.y + c1 * b.b1.y;
                if (x >= -20 && x <= 25 && y >= -15 && y <= 30 && plain.size() < 6000) plain.push_back({x, y, c1, c2});
            }
        ASSERT_EQ(pts.size(), plain.size()) << b.b1.x;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            EXPECT_EQ(pts[i].c1, plain[i].c1);
            EXPECT_EQ(pts[i].c2, plain[i].c2);
        }
    }
    // The box holds 201 · 201 = 40401 integer points, so the result must stop at exactly the
    // limit.
    EXPECT_EQ(lattice_points_in_box({{1, 0}, {0, 1}}, -100, 100, -100, 100, 6000).size(), 6000u);
}

TEST(Geometry, BoundedSearchesEqualThePlainEnumeration) {
    const Basis2 goods[] = {GOOD, {{1, 0}, {0, 1}}, {{8, 7.5}, {7.5, 7}}, {{2, 0}, {1, 3}}, {{0.5, 0}, {0, 0.5}}};
    // Half-integer targets such as (0.5, 0.5) are equally far from four corners of the unit
    // lattice, so they exercise the tie order. That order follows the coefficients of the basis
    // passed in, so a search that works in a reduced basis must translate back before it breaks
    // ties.
    const Vec2 targets[] = {T, {0.5, 0.5}, {0, 0}, {-3.25, 2.75}, {19.5, -9.5}, {1.5, 1.5}};
    for (const Basis2& g : goods)
        for (std::int64_t k = 1; k <= 8; ++k) {
            const Basis2 bad = scramble_basis(g, k);
            const std::string what = "b1 (" + std::to_string(g.b1.x) + "," + std::to_string(g.b1.y) + ") k " + std::to_string(k);
            expect_same(shortest_vector_2d(bad), plain_shortest(bad), what + " shortest");
            for (Vec2 t : targets) {
                expect_same(closest_vector_2d(bad, t), plain_closest(bad, t),
                            what + " closest to " + std::to_string(t.x) + "," + std::to_string(t.y));
                expect_same(closest_vector_2d(g, t), plain_closest(g, t), what + " closest, good basis");
            }
        }
}

TEST(Geometry, ExtremeInputsEndWithThePlainAnswer) {
    // Far outside any slider range: the searches must still end, without integer overflow,
    // on the answer the plain enumeration defines.
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        Basis2 basis;
        std::optional<Vec2> target;  // none: shortest vector
        std::int64_t c1, c2;
    };
    // Expected coefficients are written out because plain_closest casts doubles to 64-bit
    // integers, which is undefined for a value like 1e300. Squaring that distance overflows to
    // infinity, and no infinity beats another by 1e-9; −5000 is the low end of the capped range
    // around 0.
    const Case cases[] = {
        // Coefficients saturate at the top of the range; every candidate is infinitely far, so the first wins.
        {"target at 1e300", {{1, 0}, {0, 1}}, Vec2{1e300, 0}, MAX, -5000},
        // A multiplier beyond 64 bits in the reduction must not be tracked.
        {"huge multiplier", {{1, 0}, {1e30, 1}}, std::nullopt, -1, 0},
        {"huge multiplier, closest", {{1, 0}, {1e30, 1}}, Vec2{2.4, 0}, 2, 0},
    };
    for (const Case& c : cases) {
        const auto got = c.target ? closest_vector_2d(c.basis, *c.target) : shortest_vector_2d(c.basis);
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(got->c1, c.c1) << c.name;
        EXPECT_EQ(got->c2, c.c2) << c.name;
    }
}

TEST(Geometry, NearTiesFollowTheStrictImprovementRule) {
    // Four corners within 1.2e-9 of each other in squared distance, met in the order
    // (0, 0) +0.6e-9, (0, 1) +0.3e-9, (1, 0) −0.3e-9, (1, 1) −0.6e-9: the enumeration keeps
    // (0, 0) until (1, 1) beats it by more than 1e-9; the smallest "within 1e-9" would be (0, 1).
    const Basis2 id{{1, 0}, {0, 1}};
    // The second target mirrors the first, so (0, 0) is already the nearest and stays. The third
    // swaps the axes, and the fourth makes the two middle corners tie.
    const Vec2 targets[] = {{0.5 + 0.45e-9, 0.5 + 0.15e-9}, {0.5 - 0.45e-9, 0.5 - 0.15e-9}, {0.5 + 0.15e-9, 0.5 + 0.45e-9},
                            {0.5 + 0.3e-9, 0.5 + 0.3e-9}};
    for (Vec2 t : targets) {
        const std::string what = std::to_string(t.x - 0.5) + ", " + std::to_string(t.y - 0.5);
        expect_same(closest_vector_2d(id, t), plain_closest(id, t), what);
        // A scrambled basis gives the same four corners other coefficients and so another visiting
        // order, which may keep a different corner; the oracle is therefore run on that same
        // basis.
        for (std::int64_t k = 1; k <= 8; ++k) {
            const Basis2 bad = scramble_basis(id, k);
            expect_same(closest_vector_2d(bad, t), plain_closest(bad, t), what + " k " + std::to_string(k));
        }
    }
    const auto first = closest_vector_2d(id, targets[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::make_pair(first->c1, first->c2), std::make_pair(std::int64_t{1}, std::int64_t{1}));
}

TEST(Geometry, BabaiTieCountsAsRight) {
    // Identity basis, t = (0.5, 0.5), k = 3: Babai with the bad basis lands on (1, 1), the
    // enumeration on (0, 0); both are √0.5 away, so Babai is right.
    const Basis2 id{{1, 0}, {0, 1}};
    const Vec2 t{0.5, 0.5};
    // The scrambled basis is (3, 4), (2, 3). The coefficients of t are 0.5 and −0.5, which round
    // to 1 and −1, and (3, 4) − (2, 3) = (1, 1).
    const auto babai = babai_round(scramble_basis(id, 3), t);
    const auto closest = closest_vector_2d(id, t);
    ASSERT_TRUE(babai && closest);
    EXPECT_TRUE(babai_is_closest(*babai, *closest, t));
    const auto report = geometry_report(id, 3, t);
    ASSERT_TRUE(report.verdict);
    EXPECT_TRUE(report.verdict->ok);
    EXPECT_EQ(report.verdict->text, "✔ Both bases agree here — move t or raise k.");

    LatticeState s = lattice_initial_state();
    s.basis = id;
    s.target = t;
    // The tie rule must hold for the reduction panel too, whichever intermediate basis the step
    // selects.
    for (std::size_t step = 0; step <= 8; ++step) {
        s.reduction_step = step;
        const auto data = prepare_reduction(s);
        const auto r = reduction_report(data, t);
        ASSERT_TRUE(r.verdict) << step;
        EXPECT_TRUE(r.verdict->ok) << "step " << step << ": " << r.verdict->text;
    }
}

TEST(Reduction, LogsByteForByte) {
    struct Case {
        const char* name;
        Basis2 in;
        std::vector<std::string> lines;
        Basis2 final_basis;
    };
    const std::string done = "done: |⟨b1,b2⟩| ≤ |b1|²/2 and |b1| ≤ |b2| → reduced";
    // The default case in full: after the swap b1 = (7, 14), the multiplier is 343/245 = 1.4 → 1,
    // leaving (4, 5). Next 98/41 = 2.39 → 2 leaves (−1, 4), then 16/17 → 1 leaves (5, 1). Both end
    // conditions include equality, so neither a half tie nor equal lengths adds a step. When b1
    // becomes zero the log ends without the closing line.
    const Case cases[] = {
        {"default bad basis", BAD,
         {"swap: b1 is now the shorter vector (|b1| = 15.652)", "b2 ← b2 − (1)·b1   (|b2| = 6.403)",
          "swap: b1 is now the shorter vector (|b1| = 6.403)", "b2 ← b2 − (2)·b1   (|b2| = 4.123)",
          "swap: b1 is now the shorter vector (|b1| = 4.123)", "b2 ← b2 − (1)·b1   (|b2| = 5.099)", done},
         {{-1, 4}, {5, 1}}},
        {"already reduced", {{1, 0}, {0, 1}}, {done}, {{1, 0}, {0, 1}}},
        {"swap only", {{3, 0}, {0, 1}}, {"swap: b1 is now the shorter vector (|b1| = 1.000)", done}, {{0, 1}, {3, 0}}},
        {"parallel", {{1, 2}, {2, 4}},
         {"b2 ← b2 − (2)·b1   (|b2| = 0.000)", "swap: b1 is now the shorter vector (|b1| = 0.000)"}, {{0, 0}, {1, 2}}},
        {"zero first vector", {{0, 0}, {1, 1}}, {}, {{0, 0}, {1, 1}}},
        {"zero second vector", {{1, 1}, {0, 0}}, {"swap: b1 is now the shorter vector (|b1| = 0.000)"}, {{0, 0}, {1, 1}}},
        {"half tie", {{1, 0}, {0.5, 1}}, {done}, {{1, 0}, {0.5, 1}}},
        {"equal lengths", {{0, 1}, {1, 0}}, {done}, {{0, 1}, {1, 0}}},
    };
    for (const Case& c : cases) {
        const auto r = gauss_reduce_logged(c.in);
        std::vector<std::string> lines;
        for (const auto& s : r.steps) lines.push_back(s.text);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(r.final_basis.b1.x, c.final_basis.b1.x) << c.name;
        EXPECT_EQ(r.final_basis.b1.y, c.final_basis.b1.y) << c.name;
        EXPECT_EQ(r.final_basis.b2.x, c.final_basis.b2.x) << c.name;
        EXPECT_EQ(r.final_basis.b2.y, c.final_basis.b2.y) << c.name;
    }
    // The last multiplier is a negative half: with b1 = (−2, 0) and b2 = (3, 3) it is −6/4 = −1.5,
    // rounded away from zero to −2, which leaves (−1, 3) of length √10.
    const auto r = gauss_reduce_logged(scramble_basis({{2, 0}, {1, 3}}, 3));
    ASSERT_EQ(r.steps.size(), 7u);
    EXPECT_EQ(r.steps[5].text, "b2 ← b2 − (-2)·b1   (|b2| = 3.162)");
    EXPECT_EQ(r.steps[6].text, done);
    EXPECT_EQ(r.final_basis.b1.x, -2);
    EXPECT_EQ(r.final_basis.b2.y, 3);
    // The first step's basis is the pair after the swap.
    const auto d = gauss_reduce_logged(BAD);
    EXPECT_EQ(d.steps[0].basis.b1.x, 7);
    EXPECT_EQ(d.steps[1].basis.b2.x, 4);
    // Non-finite input cannot loop for ever.
    EXPECT_LE(gauss_reduce_logged({{NAN, 1}, {1, 2}}).steps.size(), 2001u);
}

}  // namespace
