#pragma once
// Single-bit diffusion of a toy SPN, and the ideal Binomial(n, ½) curve.
#include <cstdint>
#include <vector>

#include "cipher/spn.hpp"

namespace qm::cipher {

struct AvalancheStats {
    std::vector<std::vector<double>> matrix;  // [input bit i][output bit j]: P(j flips | i flipped)
    std::vector<double> per_round;            // rounds + 1: mean fraction of state bits changed
    std::vector<std::uint64_t> histogram;     // n + 1: trials with exactly w output bits changed
    unsigned bits = 0;
    std::uint64_t samples = 0;  // random base blocks used (at least 1)
    double avalanche = 0;       // per_round of the last round
    double worst_bias = 0;      // max |matrix − ½|
};

// Output is the state after the last round: the final whitening XOR cancels in a difference.
// samples 0 counts as 1.
AvalancheStats per_round_avalanche(const ToySpn& cipher, std::uint64_t samples, std::uint64_t seed);

// n + 1 probabilities of Binomial(n, ½), through the Numerical Recipes ln Γ.
std::vector<double> binomial_half_pmf(unsigned n);

}  // namespace qm::cipher
