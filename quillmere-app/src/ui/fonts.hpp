#pragma once
// The program's fonts: DejaVu Sans (regular, bold, oblique) and DejaVu Sans Mono, with Symbola
// merged in for the symbols DejaVu lacks, baked into ImGui's atlas at the sizes the tabs use.
//
// This ImGui build keeps characters in 16 bits, so characters above U+FFFF can't reach a font.
// Every text shown goes through display_text(), which moves the few astral characters the
// program uses (🛡 🏆 🔒 🔐 🎲 𝒪) onto private-use code points whose glyphs load_fonts()
// rasterises into the atlas itself. The widgets of this kit do that already.
#include <imgui.h>

#include <string>
#include <string_view>

namespace qm::ui {

enum class FontStyle { regular, bold, oblique, mono };

// Sizes in points (before the display's DPI scale).
inline constexpr float kBodySize = 14.0f;   // the default font of every window
inline constexpr float kSmallSize = 11.0f;  // the "small" text style (footer note, version)
inline constexpr float kMonoSize = 13.0f;   // the monospace text style

// Adds the fonts to ImGui::GetIO().Fonts (clearing what was there), builds the atlas and sets
// io.FontDefault. Call once after ImGui::CreateContext() and before the renderer creates its font
// texture. A missing font file falls back to another style, or to ImGui's built-in font.
void load_fonts(float dpi_scale);

// The baked font of that style nearest to size_pt (never null once ImGui has a font).
ImFont* font(FontStyle style, float size_pt);

// Points to pixels: the DPI scale that load_fonts() baked with (1 when it has not run).
float dpi_scale();
inline float pt(float points) { return points * dpi_scale(); }

// The text as ImGui must receive it: astral characters the fonts know become their private-use
// stand-ins, other astral characters U+FFFD. Invalid UTF-8 passes through for ImGui to replace.
std::string display_text(std::string_view utf8);

// The private-use stand-in of an astral character, or 0 when the fonts have none.
char32_t astral_stand_in(char32_t c);

}  // namespace qm::ui
