#pragma once
// Labels that draw only their visible lines. ImGui writes every glyph of a wrapped text into
// the draw list, and one draw list holds at most 65,535 vertices, so a long wrapped text
// (a notebook output, a report) would overflow it; these lay the text out and emit the
// lines inside the clip rectangle only.
#include <imgui.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace qm::ui {

struct TextLine {
    std::size_t begin = 0, end = 0;  // byte range in the text, without the line break
    float width = 0.0f;              // pixels
};

// Lines of text at size_px: broken at "\n" and, when wrap_width > 0, at word boundaries so
// that no line is wider than wrap_width (a word longer than that is cut). Blanks at a wrap
// are dropped like ImGui does. An empty text is one empty line.
std::vector<TextLine> layout_lines(const ImFont* font, float size_px, std::string_view text, float wrap_width);

// A text item at the cursor, in the current window: wraps at the wrap position (or the
// content edge) when wrap is set. text must already be in display form (display_text()).
void text_block(ImFont* font, float size_px, ImU32 colour, std::string_view text, bool wrap);

}  // namespace qm::ui
