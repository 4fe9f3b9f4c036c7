#pragma once
// Gauss–Lagrange reduction (LLL in two dimensions) with one log line per step.
#include <string>
#include <vector>

#include "lattice/geometry.hpp"

namespace qm::lattice {

struct ReductionStep {
    std::string text;
    Basis2 basis;  // after the step
};

struct ReductionResult {
    std::vector<ReductionStep> steps;
    Basis2 final_basis;
};

ReductionResult gauss_reduce_logged(Basis2 basis);

}  // namespace qm::lattice
