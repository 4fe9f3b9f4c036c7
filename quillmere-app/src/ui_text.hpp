#pragma once
// The few text styles the shell's own bars and windows use.
#include <imgui.h>

#include <string>
#include <string_view>

namespace qm::app {

enum class ShellFont { Body, Small, Strong, Title, TabButton, Heading };

ImFont* shell_font(ShellFont f);  // the font of that style (ImGui's current one as a fallback)
float shell_font_height(ShellFont f);
float shell_text_width(std::string_view text, ShellFont f);

void shell_text(std::string_view text, ShellFont f, ImU32 colour = 0, bool wrap = false);
bool shell_button(std::string_view label, ShellFont f);
bool shell_selectable(std::string_view label, ShellFont f, bool selected);

}  // namespace qm::app
