/*
 * Draws the splash over the main viewport and fades it by the time since its first frame.
 * draw_splash stores the caller's clock on its first call, turns the elapsed time into one opacity
 * and applies it to backdrop, icon and text alike. It is meant to be called each frame with the
 * same clock until it returns false, and it asks for another repaint after each frame it draws so
 * that the fade goes on without user input.
 */
#include "startup.hpp"

#include <algorithm>
#include <string_view>

#include "repaint.hpp"
#include "ui/colours.hpp"
#include "ui/fonts.hpp"

namespace qm::app {

float splash_opacity(double elapsed) {
    if (elapsed <= 0.45) return 1.0f;
    // Halfway through the fade, at 0.625 s, this gives 1 - 0.175 / 0.35 = 0.5; the clamp holds
    // later times at 0.
    return static_cast<float>(std::clamp(1.0 - (elapsed - 0.45) / 0.35, 0.0, 1.0));
}

namespace {

// The colour times a, as a premultiplied fade, handed to ImGui in straight alpha.
ImU32 times(ImVec4 c, float a) { return qm::ui::faded(ImGui::ColorConvertFloat4ToU32(c), a); }

void centred_text(ImDrawList* dl, ImFont* font, std::string_view text, ImVec2 centre, ImU32 colour) {
    const float size = font->FontSize;
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text.data(), text.data() + text.size());
    dl->AddText(font, size, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f), colour, text.data(),
                text.data() + text.size());
}

}  // namespace

bool draw_splash(Splash& splash, double now) {
    if (!splash.start) splash.start = now;
    const float a = splash_opacity(now - *splash.start);
    if (a <= 0.0f) return false;

    const ImGuiStyle& style = ImGui::GetStyle();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const ImVec2 min = vp->Pos;
    const ImVec2 max(vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y);
    const ImVec2 centre(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f);
    ImVec4 fill = style.Colors[ImGuiCol_WindowBg];
    // The theme's background may be translucent, so its alpha is forced to 1 and the fade alone
    // decides what shows through.
    fill.w = 1.0f;
    dl->AddRectFilled(min, max, times(fill, a));
    if (splash.icon) {
        const float half = qm::ui::pt(56.0f);
        const float cy = centre.y - qm::ui::pt(40.0f);
        dl->AddImage(splash.icon->id, ImVec2(centre.x - half, cy - half), ImVec2(centre.x + half, cy + half), ImVec2(0, 0), ImVec2(1, 1),
                     times(ImVec4(1, 1, 1, 1), a));
    }
    using qm::ui::pt;
    centred_text(dl, qm::ui::font(qm::ui::FontStyle::bold, 26.0f), "Quillmere", ImVec2(centre.x, centre.y + pt(40.0f)),
                 times(style.Colors[ImGuiCol_Text], a));
    centred_text(dl, qm::ui::font(qm::ui::FontStyle::regular, 15.0f), "Getting Quillmere ready…",
                 ImVec2(centre.x, centre.y + pt(72.0f)), times(style.Colors[ImGuiCol_TextDisabled], a));
    request_repaint();
    return true;
}

}  // namespace qm::app
