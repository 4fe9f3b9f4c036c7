#pragma once
// Difference and linearity figures of a 4-bit S-box.
#include <array>
#include <cstdint>

#include "cipher/spn.hpp"

namespace qm::cipher {

using Table16 = std::array<std::array<std::uint8_t, 16>, 16>;

struct SboxAnalysis {
    bool is_permutation = false;
    Table16 ddt{};  // [Δin][Δout]
    std::uint8_t differential_uniformity = 0;  // largest entry outside row 0
    Table16 lat{};  // [a][b]: x with parity(a & x) == parity(b & S(x)), 0..16
    std::uint8_t max_linear_bias = 0;  // largest |lat − 8| outside the pair (0, 0)
    std::uint8_t nonlinearity = 0;     // 8 − max_linear_bias
    std::uint8_t fixed_points = 0;
};

// Entries must be 0..15; anything above is a broken invariant (panics).
SboxAnalysis sbox_analysis(const Sbox& sbox);

}  // namespace qm::cipher
