/*
 * Draws the bars above and below the tabs and reports the user's choices by writing through the
 * references it is given: the current tab, the theme and the About flag. The height functions are
 * separate because the caller needs a height before it opens each bar's window, and they must stay
 * in step with the layout drawn inside. Items of different heights share a row by being centred
 * from a common top.
 */
#include "bars.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "theme.hpp"
#include "ui/fonts.hpp"
#include "ui_text.hpp"

namespace qm::app {

namespace {
constexpr ImU32 TITLE_BLUE = IM_COL32(30, 136, 229, 255);
constexpr ImU32 SECONDARY_GREY = IM_COL32(135, 143, 153, 255);
constexpr float ICON_POINTS = 26.0f;
}  // namespace

std::string tab_hover_text(Tab tab) { return "Ctrl+" + std::to_string(tab_shortcut_digit(tab)); }

float header_bar_height() {
    const ImGuiStyle& s = ImGui::GetStyle();
    const float row = std::max({qm::ui::pt(ICON_POINTS), shell_font_height(ShellFont::Title), ImGui::GetFrameHeight()});
    // The 6 points are the 4 above and the 2 below the row in header_bar_ui, which computes row by
    // the same formula; change them together.
    return qm::ui::pt(6.0f) + row + s.WindowPadding.y * 2.0f;
}

float footer_bar_height() {
    const ImGuiStyle& s = ImGui::GetStyle();
    return ImGui::GetFrameHeight() + s.WindowPadding.y * 2.0f;
}

void header_bar_ui(Tab& tab, const std::optional<Texture>& icon) {
    ImGui::Dummy(ImVec2(0, qm::ui::pt(4.0f)));
    const float row = std::max({qm::ui::pt(ICON_POINTS), shell_font_height(ShellFont::Title), ImGui::GetFrameHeight()});
    const float top = ImGui::GetCursorPosY();
    // In a row of 40 pixels an item 26 high starts 7 below top. The call is repeated for each item
    // because SameLine returns the cursor to the height of the previous line.
    auto centre_item = [&](float h) { ImGui::SetCursorPosY(top + (row - h) * 0.5f); };

    if (icon) {
        const float icon_px = qm::ui::pt(ICON_POINTS);
        centre_item(icon_px);
        ImGui::Image(icon->id, ImVec2(icon_px, icon_px));
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Quillmere icon");
        ImGui::SameLine();
    }
    centre_item(shell_font_height(ShellFont::Title));
    shell_text(PRODUCT_NAME, ShellFont::Title, TITLE_BLUE);
    ImGui::SameLine();
    centre_item(row * 0.8f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();

    for (Tab t = 0; t < TAB_COUNT; ++t) {
        if (t) ImGui::SameLine();
        centre_item(shell_font_height(ShellFont::TabButton));
        ImGui::PushID(t);
        if (shell_selectable(TAB_LABELS[t], ShellFont::TabButton, t == tab) && t != tab) tab = t;
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tab_hover_text(t).c_str());
        ImGui::PopID();
    }
    ImGui::SetCursorPosY(top + row);
    ImGui::Dummy(ImVec2(0, qm::ui::pt(2.0f)));
}

void footer_bar_ui(bool& dark, bool& about_open) {
    const ImGuiStyle& s = ImGui::GetStyle();
    const float top = ImGui::GetCursorPosY();
    const float row = ImGui::GetFrameHeight();
    const float small_h = shell_font_height(ShellFont::Small);

    // Right to left: the first item stands at the right edge.
    const float right = ImGui::GetWindowContentRegionMax().x;
    const std::string_view theme_label = theme_switch_label(dark);
    const float help_w = shell_text_width(HELP_ABOUT_LABEL, ShellFont::Body) + s.FramePadding.x * 2.0f;
    const float theme_w = shell_text_width(theme_label, ShellFont::Body) + s.FramePadding.x * 2.0f;
    const float version_w = shell_text_width(VERSION_LABEL, ShellFont::Small);
    // Three gaps: two between the items and one between them and the note.
    const float right_items = help_w + theme_w + version_w + s.ItemSpacing.x * 3.0f;

    // The note gives way to the right-hand items in a narrow window.
    const ImVec2 win = ImGui::GetWindowPos();
    // Clip rectangles use screen coordinates while right is relative to the window, hence win.x:
    // 50 + 1000 - 400 ends the note at 650.
    const float note_end = win.x + right - right_items;
    ImGui::SetCursorPosY(top + (row - small_h) * 0.5f);
    ImGui::PushClipRect(ImVec2(win.x, win.y), ImVec2(note_end, win.y + ImGui::GetWindowHeight()), true);
    shell_text(FOOTER_NOTE, ShellFont::Small, SECONDARY_GREY);
    ImGui::PopClipRect();

    float x = right - help_w;
    ImGui::SameLine(x);
    ImGui::SetCursorPosY(top);
    if (shell_button(HELP_ABOUT_LABEL, ShellFont::Body)) about_open = true;

    // x steps left by one gap and the item's own width, so each item ends one gap before the one
    // drawn earlier.
    x -= s.ItemSpacing.x + theme_w;
    ImGui::SameLine(x);
    ImGui::SetCursorPosY(top);
    if (shell_button(theme_label, ShellFont::Body)) {
        dark = !dark;
        // The label and its width were taken before the click, so the button shows its new text
        // from the next frame.
        apply_theme(ImGui::GetCurrentContext(), dark);
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", THEME_SWITCH_HINT.data());

    x -= s.ItemSpacing.x + version_w;
    ImGui::SameLine(x);
    ImGui::SetCursorPosY(top + (row - small_h) * 0.5f);
    shell_text(VERSION_LABEL, ShellFont::Small, SECONDARY_GREY);
}

}  // namespace qm::app
