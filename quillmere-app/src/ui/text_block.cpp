#include "ui/text_block.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace qm::ui {

namespace {
// Where text stops in a draw list without vertex offsets; the rest of 65,535 stays for the
// widgets drawn after it.
constexpr std::size_t kSharedTextVertexLimit = 60000;
}  // namespace

std::vector<TextLine> layout_lines(const ImFont* font, float size_px, std::string_view text, float wrap_width) {
    std::vector<TextLine> lines;
    const char* const base = text.data();
    const char* const end = base + text.size();
    const float scale = size_px / font->FontSize;
    auto width_of = [&](const char* b, const char* e) { return font->CalcTextSizeA(size_px, FLT_MAX, 0.0f, b, e).x; };
    const char* s = base;
    while (true) {
        const char* nl = std::find(s, end, '\n');
        if (wrap_width <= 0.0f) {
            lines.push_back({std::size_t(s - base), std::size_t(nl - base), width_of(s, nl)});
        } else {
            const char* p = s;
            do {
                const char* brk = font->CalcWordWrapPositionA(scale, p, nl, wrap_width);
                if (brk <= p && p < nl) {  // not even one character fits: take one whole code point
                    brk = p + 1;
                    while (brk < nl && (static_cast<unsigned char>(*brk) & 0xC0) == 0x80) ++brk;
                }
                lines.push_back({std::size_t(p - base), std::size_t(brk - base), width_of(p, brk)});
                p = brk;
                if (p < nl) {
                    while (p < nl && (*p == ' ' || *p == '\t')) ++p;
                    if (p == nl) break;
                }
            } while (p < nl);
        }
        if (nl == end) break;
        s = nl + 1;
    }
    return lines;
}

void text_block(ImFont* font, float size_px, ImU32 colour, std::string_view text, bool wrap) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    const ImVec2 pos(window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
    float wrap_width = 0.0f;
    if (wrap) {
        const float wrap_pos = window->DC.TextWrapPos >= 0.0f ? window->DC.TextWrapPos : 0.0f;
        wrap_width = std::max(1.0f, ImGui::CalcWrapWidthForPos(window->DC.CursorPos, wrap_pos));
    }
    const std::vector<TextLine> lines = layout_lines(font, size_px, text, wrap_width);
    float width = 0.0f;
    for (const TextLine& l : lines) width = std::max(width, l.width);
    const float line_height = size_px;
    const ImVec2 size(width, line_height * static_cast<float>(lines.size()));
    const ImRect bb(pos, ImVec2(pos.x + size.x, pos.y + size.y));
    ImGui::ItemSize(size, 0.0f);
    if (!ImGui::ItemAdd(bb, 0)) return;

    ImDrawList* dl = window->DrawList;
    const ImVec4 clip = dl->_CmdHeader.ClipRect;
    const float first_f = std::floor((clip.y - pos.y) / line_height);
    const float last_f = std::ceil((clip.w - pos.y) / line_height);
    const std::size_t first = first_f <= 0 ? 0 : std::min(lines.size(), static_cast<std::size_t>(first_f));
    const std::size_t last = last_f <= 0 ? 0 : std::min(lines.size(), static_cast<std::size_t>(last_f) + 1);
    const char* base = text.data();
    // Without vertex offsets (the OpenGL 2.1 renderer) the whole window shares 65,536 vertices,
    // and on a large screen the visible part of a dense text alone can need more: stop before
    // that, leaving room for what follows. A row draws at most one glyph per byte and no more
    // than fit across the clip rectangle (no glyph is narrower than a fifth of the size).
    const bool shared_indices = (dl->Flags & ImDrawListFlags_AllowVtxOffset) == 0;
    const std::size_t row_glyphs = static_cast<std::size_t>(std::max(0.0f, clip.z - clip.x) / (0.2f * size_px)) + 2;
    for (std::size_t i = first; i < last; ++i) {
        const TextLine& l = lines[i];
        if (l.begin == l.end) continue;
        if (shared_indices && dl->_VtxCurrentIdx + 4 * std::min(l.end - l.begin, row_glyphs) > kSharedTextVertexLimit) break;
        dl->AddText(font, size_px, ImVec2(pos.x, pos.y + line_height * static_cast<float>(i)), colour, base + l.begin,
                    base + l.end);
    }
}

}  // namespace qm::ui
