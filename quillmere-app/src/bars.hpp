#pragma once
// The bar above the tabs (icon, name, tab buttons) and the bar below (note, theme, About).
#include <optional>
#include <string>
#include <string_view>

#include "tab.hpp"
#include "textures.hpp"

namespace qm::app {

inline constexpr std::string_view PRODUCT_NAME = "Quillmere";
inline constexpr std::string_view FOOTER_NOTE =
    "Educational & research tool · toy constructions are EXPERIMENTAL · real protection = AES-256-GCM, SHA-3, "
    "X25519, ML-KEM, ML-DSA, SLH-DSA";
inline constexpr std::string_view VERSION_LABEL = "v0.4.2";
inline constexpr std::string_view HELP_ABOUT_LABEL = "? Help / About (F1)";
inline constexpr std::string_view THEME_SWITCH_HINT = "switch colour theme";

// "Ctrl+1" .. "Ctrl+9", "Ctrl+0" for the tenth tab.
std::string tab_hover_text(Tab tab);

float header_bar_height();
float footer_bar_height();

void header_bar_ui(Tab& tab, const std::optional<Texture>& icon);
void footer_bar_ui(bool& dark, bool& about_open);

}  // namespace qm::app
