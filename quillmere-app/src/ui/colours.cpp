/*
 * Picks theme-dependent colours from the ImGui style, with fixed answers when there is no context,
 * and fades colours.
 */
#include "ui/colours.hpp"

#include <cmath>

namespace qm::ui {

ImU32 faded(ImU32 c, double f) {
    auto ch = [&](int shift) {
        double v = std::round(((c >> shift) & 0xFF) * f);
        return static_cast<int>(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    // Dividing by the scaled alpha restores an opaque colour's channels, up to rounding: red 200
    // at f 0.5 becomes 100 with alpha 128, then 199.
    return premultiplied(ch(IM_COL32_R_SHIFT), ch(IM_COL32_G_SHIFT), ch(IM_COL32_B_SHIFT), ch(IM_COL32_A_SHIFT));
}

ImVec4 to_vec4(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

bool dark_theme() {
    if (!ImGui::GetCurrentContext()) return true;
    const ImVec4& bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    return 0.2126f * bg.x + 0.7152f * bg.y + 0.0722f * bg.z < 0.5f;
}

ImU32 success_colour() { return dark_theme() ? palette::success_dark : palette::success_light; }
ImU32 failure_colour() { return dark_theme() ? palette::failure_dark : palette::failure_light; }

ImU32 window_fill() {
    if (!ImGui::GetCurrentContext()) return IM_COL32(20, 20, 20, 240);
    return ImGui::GetColorU32(ImGuiCol_PopupBg);
}

}  // namespace qm::ui
