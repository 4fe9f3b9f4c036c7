/*
 * Gives an ImGui context its stock colours and item spacing, and supplies the theme switch's text.
 */
#include "theme.hpp"

#include <imgui.h>

namespace qm::app {

void apply_theme(ImGuiContext* ctx, bool dark) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    if (!ctx && !previous) return;  // no toolkit yet (headless construction)
    if (ctx) ImGui::SetCurrentContext(ctx);
    ImGuiStyle& style = ImGui::GetStyle();
    if (dark) {
        ImGui::StyleColorsDark(&style);
    } else {
        ImGui::StyleColorsLight(&style);
    }
    style.ItemSpacing = ImVec2(8.0f, 6.0f);
    // Puts back the context that was current on entry, which may be null.
    if (ctx) ImGui::SetCurrentContext(previous);
}

std::string_view theme_switch_label(bool dark) { return dark ? "☀ Light" : "☾ Dark"; }

}  // namespace qm::app
