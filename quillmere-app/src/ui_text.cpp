/*
 * Draws and measures text in the shell's fixed styles on top of Dear ImGui. A style is turned into
 * a font and the text into a form the fonts can draw; a scope object then makes that font current
 * for a single widget call. Measuring uses the same conversion and font, so a width agrees with
 * what is drawn unwrapped.
 */
#include "ui_text.hpp"

#include "ui/fonts.hpp"

namespace qm::app {

namespace {

// Text as the fonts can draw it.
std::string shown(std::string_view text) { return qm::ui::display_text(text); }

// Remembers whether it pushed, so the destructor pops exactly what the constructor pushed and
// ImGui's font stack stays balanced.
struct FontScope {
    explicit FontScope(ShellFont f) {
        ImFont* font = shell_font(f);
        pushed = font != ImGui::GetFont();
        if (pushed) ImGui::PushFont(font);
    }
    ~FontScope() {
        if (pushed) ImGui::PopFont();
    }
    bool pushed = false;
};

}  // namespace

ImFont* shell_font(ShellFont f) {
    using qm::ui::FontStyle;
    switch (f) {
        case ShellFont::Body: return qm::ui::font(FontStyle::regular, qm::ui::kBodySize);
        case ShellFont::Small: return qm::ui::font(FontStyle::regular, qm::ui::kSmallSize);
        case ShellFont::Strong: return qm::ui::font(FontStyle::bold, qm::ui::kBodySize);
        case ShellFont::Title: return qm::ui::font(FontStyle::bold, 18.0f);
        case ShellFont::TabButton: return qm::ui::font(FontStyle::regular, 14.0f);
        case ShellFont::Heading: return qm::ui::font(FontStyle::bold, 16.0f);
    }
    return ImGui::GetFont();
}

float shell_font_height(ShellFont f) { return shell_font(f)->FontSize; }

float shell_text_width(std::string_view text, ShellFont f) {
    const std::string s = shown(text);
    ImFont* font = shell_font(f);
    // The huge maximum width and the wrap width of 0 keep the text uncut and on its own lines.
    return font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, s.c_str(), s.c_str() + s.size()).x;
}

void shell_text(std::string_view text, ShellFont f, ImU32 colour, bool wrap) {
    const std::string s = shown(text);
    FontScope scope(f);
    // Colour 0 means the current text colour.
    if (colour != 0) ImGui::PushStyleColor(ImGuiCol_Text, colour);
    if (wrap) ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(s.c_str(), s.c_str() + s.size());
    if (wrap) ImGui::PopTextWrapPos();
    if (colour != 0) ImGui::PopStyleColor();
}

bool shell_button(std::string_view label, ShellFont f) {
    const std::string s = shown(label);
    FontScope scope(f);
    return ImGui::Button(s.c_str());
}

bool shell_selectable(std::string_view label, ShellFont f, bool selected) {
    const std::string s = shown(label);
    FontScope scope(f);
    // An explicit size keeps the highlight to the text; a zero width would fill the row.
    const ImVec2 size = ImGui::CalcTextSize(s.c_str());
    return ImGui::Selectable(s.c_str(), selected, ImGuiSelectableFlags_None, size);
}

}  // namespace qm::app
