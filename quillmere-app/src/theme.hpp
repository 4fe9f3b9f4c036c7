#pragma once
// The dark and the light look of the toolkit.
#include <string_view>

struct ImGuiContext;

namespace qm::app {

// Stock dark or light colours, then item spacing 8 x 6; nothing else of the style changes.
void apply_theme(ImGuiContext* ctx, bool dark);

// The switch names the theme it switches to.
std::string_view theme_switch_label(bool dark);

}  // namespace qm::app
