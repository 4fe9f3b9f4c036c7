#pragma once
// The heading every tab starts with, until the tab draws its own body.
#include <imgui.h>

#include <string_view>

namespace qm::tabs {

inline void frame_header(std::string_view title, std::string_view intro) {
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(30, 136, 229, 255));
    ImGui::TextUnformatted(title.data(), title.data() + title.size());
    ImGui::PopStyleColor();
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(135, 143, 153, 255));
    ImGui::TextUnformatted(intro.data(), intro.data() + intro.size());
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::Separator();
}

}  // namespace qm::tabs
