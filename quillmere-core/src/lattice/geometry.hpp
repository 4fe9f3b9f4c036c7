#pragma once
// Two-dimensional lattices in doubles: determinant, Hadamard ratio, the unimodular scramble,
// Babai rounding, points in a box, and exact shortest / closest vectors.
#include <cstdint>
#include <optional>
#include <vector>

namespace qm::lattice {

struct Vec2 {
    double x = 0, y = 0;
};

struct Basis2 {
    Vec2 b1, b2;
};

struct BabaiResult {
    double c1, c2;     // real coordinates of the target
    double x, y;       // lattice point found
    std::int64_t k1, k2;
    double dist;
};

struct LatticeVector {
    double x, y;
    std::int64_t c1, c2;
};

double det(const Basis2& b);
double length(Vec2 v);
double basis_abs_det(const Basis2& b);
double hadamard_ratio(const Basis2& b);
bool basis_is_independent(const Basis2& b);
Basis2 scramble_basis(const Basis2& b, std::int64_t k);
std::optional<BabaiResult> babai_round(const Basis2& b, Vec2 target);
std::vector<LatticeVector> lattice_points_in_box(const Basis2& b, double x_min, double x_max, double y_min,
                                                 double y_max, std::size_t max_count);
std::optional<LatticeVector> shortest_vector_2d(const Basis2& b);
std::optional<LatticeVector> closest_vector_2d(const Basis2& b, Vec2 target);

// Babai is right when its point is as close to t as the exact closest vector (within 1e-6);
// comparing the points instead would call a tie wrong.
bool babai_is_closest(const BabaiResult& babai, const LatticeVector& closest, Vec2 target);

}  // namespace qm::lattice
