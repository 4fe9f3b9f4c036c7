#pragma once
// The fixed palette shared by every tab, and the one conversion from premultiplied colours
// (how translucent colours are written down) to the straight alpha that ImGui blends with.
#include <imgui.h>

#include <cstdint>

namespace qm::ui {

constexpr ImU32 rgb(int r, int g, int b) { return IM_COL32(r, g, b, 255); }
constexpr ImU32 rgba_straight(int r, int g, int b, int a) { return IM_COL32(r, g, b, a); }

// rgba(r, g, b, a) with r, g, b already multiplied by a / 255 → the same colour in straight
// alpha: each channel divided by a / 255, rounded, at most 255. Alpha 0 is fully transparent.
constexpr ImU32 premultiplied(int r, int g, int b, int a) {
    if (a <= 0) return IM_COL32(0, 0, 0, 0);
    auto un = [a](int c) {
        int v = (c * 255 + a / 2) / a;
        return v > 255 ? 255 : v;
    };
    return IM_COL32(un(r), un(g), un(b), a > 255 ? 255 : a);
}

// The colour with its alpha replaced (straight alpha).
constexpr ImU32 with_alpha(ImU32 c, int a) {
    return (c & ~IM_COL32_A_MASK) | (static_cast<ImU32>(a < 0 ? 0 : a > 255 ? 255 : a) << IM_COL32_A_SHIFT);
}

// Every channel, alpha included, scaled by f and rounded (a premultiplied fade), as straight alpha.
ImU32 faded(ImU32 c, double f);

ImVec4 to_vec4(ImU32 c);

namespace palette {
inline constexpr ImU32 success_dark = rgb(67, 160, 71);  // also the fixed success colour
inline constexpr ImU32 success_light = rgb(27, 94, 32);
inline constexpr ImU32 failure_dark = rgb(224, 62, 58);  // also the fixed error colour
inline constexpr ImU32 failure_light = rgb(183, 28, 28);
inline constexpr ImU32 secondary = rgb(135, 143, 153);
inline constexpr ImU32 tab_title = rgb(30, 136, 229);  // also the series blue
inline constexpr ImU32 warning = rgb(217, 119, 6);     // amber: banners, reference lines
inline constexpr ImU32 warning_fill = rgb(74, 46, 10);
inline constexpr ImU32 card_outline = rgb(60, 60, 60);
inline constexpr ImU32 success_fill = rgb(18, 58, 26);
inline constexpr ImU32 tinted_good = premultiplied(40, 96, 43, 153);
inline constexpr ImU32 tinted_bad = premultiplied(134, 37, 35, 153);
}  // namespace palette

// The current visuals are dark when the window background is darker than mid grey; apply_theme
// sets those visuals, so this follows the theme switch from the next widget on.
bool dark_theme();
ImU32 success_colour();  // of the current theme
ImU32 failure_colour();
// The fill of floating windows in the current theme: the background of boxes and cards.
ImU32 window_fill();

}  // namespace qm::ui
