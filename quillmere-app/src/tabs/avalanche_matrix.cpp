/*
 * Draws a square heat map of flip probabilities with a hover tooltip and a legend. The view
 * reserves its square as one invisible item, paints the cells over it and works out the hovered
 * cell from the mouse position. Cells and legend swatches take their colours from
 * avalanche_colour, so the two cannot drift apart.
 */
#include "tabs/avalanche_matrix.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ui/colours.hpp"
#include "ui/fonts.hpp"
#include "ui/widgets.hpp"

namespace qm::tabs {

namespace {

struct Rgb {
    double r, g, b;
};
constexpr Rgb kBlue = {30, 96, 200};     // "never"
constexpr Rgb kOrange = {255, 138, 48};  // "always"
constexpr Rgb kNeutral = {42, 47, 56};   // "ideal"

// The added 0.5 makes the integer cast round to nearest instead of down.
int channel(double end, double neutral, double w) {
    const double v = end * w + neutral * (1.0 - w) + 0.5;
    return static_cast<int>(std::clamp(v, 0.0, 255.0));
}

struct LegendEntry {
    double value;
    const char* text;
};
constexpr LegendEntry kLegend[] = {
    {0.0, "0.0 never"}, {0.25, "0.25"}, {0.5, "0.5 ideal"}, {0.75, "0.75"}, {1.0, "1.0 always"},
};

}  // namespace

ImU32 avalanche_colour(double p) {
    // The weight is the distance from 0.5 scaled to 0..1. For p = 0.25 it is 0.5, halfway from
    // neutral to blue, which gives RGB 36, 72, 128.
    const double w = std::min(1.0, 2.0 * std::fabs(p - 0.5));
    const Rgb& end = p < 0.5 ? kBlue : kOrange;
    return IM_COL32(channel(end.r, kNeutral.r, w), channel(end.g, kNeutral.g, w), channel(end.b, kNeutral.b, w), 255);
}

std::string avalanche_cell_text(std::size_t i, std::size_t j, double p) {
    return fmt::format("in bit {} → out bit {}: {:.2f}", i, j, p);
}

void avalanche_matrix_view(std::string_view id, const std::vector<std::vector<double>>& matrix, float side_pt) {
    const std::size_t n = matrix.size();
    const float side = ui::pt(side_pt);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::PushID(id.data(), id.data() + id.size());
    ImGui::InvisibleButton("matrix", ImVec2(side, side));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();

    // An empty matrix would divide by zero below, and a map scrolled out of view needs no drawing.
    // The visibility test refers to the button above, so no other item may come between them.
    if (n > 0 && ImGui::IsItemVisible()) {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const float cell = side / static_cast<float>(n);
        for (std::size_t i = 0; i < n; ++i) {
            const float y0 = origin.y + cell * static_cast<float>(i);
            // Short rows are allowed: their missing cells stay unpainted and show no tooltip.
            for (std::size_t j = 0; j < n && j < matrix[i].size(); ++j) {
                const float x0 = origin.x + cell * static_cast<float>(j);
                dl->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + cell, y0 + cell), avalanche_colour(matrix[i][j]));
            }
        }
        if (hovered) {
            const ImVec2 m = ImGui::GetIO().MousePos;
            // The clamp keeps the far edge inside the matrix: with 8 rows of 40 pixels, an offset
            // of 320 gives 8.0, which becomes row 7.
            const auto i = static_cast<std::size_t>(std::clamp((m.y - origin.y) / cell, 0.0f, static_cast<float>(n - 1)));
            const auto j = static_cast<std::size_t>(std::clamp((m.x - origin.x) / cell, 0.0f, static_cast<float>(n - 1)));
            if (j < matrix[i].size()) {
                const std::string text = avalanche_cell_text(i, j, matrix[i][j]);
                ImGui::BeginTooltip();
                ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
                ImGui::EndTooltip();
            }
        }
    }

    // Legend, one row: swatches in the colours of their values, then the axis note, which
    // moves under the swatches only when the row has no room left for it.
    const float swatch = ui::pt(12);
    for (const LegendEntry& e : kLegend) {
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const float dy = (ImGui::GetTextLineHeight() - swatch) * 0.5f;
        ImGui::Dummy(ImVec2(swatch, ImGui::GetTextLineHeight()));
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(p.x, p.y + dy), ImVec2(p.x + swatch, p.y + dy + swatch),
                                                  avalanche_colour(e.value));
        ImGui::SameLine(0, ui::pt(3));
        ImGui::TextUnformatted(e.text);
        ImGui::SameLine(0, ui::pt(10));
    }
    constexpr std::string_view kAxisNote = "rows: input bit\ncols: output bit";
    const float note_width = ImGui::CalcTextSize(kAxisNote.data(), kAxisNote.data() + kAxisNote.size()).x;
    // The last swatch left the cursor on its row, so the available width here is what remains
    // beside the legend.
    if (ImGui::GetContentRegionAvail().x < note_width) ImGui::NewLine();
    ui::grey_note_label(kAxisNote);
}

}  // namespace qm::tabs
