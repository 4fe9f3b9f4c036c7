#pragma once
// Heat map of an avalanche matrix: cell (i, j) = P(output bit j flips | input bit i flips),
// with its legend. Shared by the cipher sandbox and the emulator's test bench.
#include <imgui.h>

#include <string>
#include <string_view>
#include <vector>

namespace qm::tabs {

// 0.5 is the dark neutral, 0 full blue, 1 full orange; in between a straight blend.
ImU32 avalanche_colour(double p);
// "in bit {i} → out bit {j}: {p:.2}"
std::string avalanche_cell_text(std::size_t i, std::size_t j, double p);

// The square heat map of the given side (points) and the legend row under it.
void avalanche_matrix_view(std::string_view id, const std::vector<std::vector<double>>& matrix, float side_pt);

}  // namespace qm::tabs
