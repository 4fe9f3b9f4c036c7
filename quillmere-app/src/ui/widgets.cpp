#include "ui/widgets.hpp"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "common/text.hpp"
#include "ui/text_block.hpp"

namespace qm::ui {

// [SECTION] Values

WidgetText text_widget(std::string_view text) { return RichText{std::string(text)}; }
WidgetText rich_text_widget(RichText text) { return text; }
Image image_widget(Image image) { return image; }

void image(const Image& img) {
    if (!img.texture) return;
    ImGui::Image(img.texture, ImVec2(pt(img.size.x), pt(img.size.y)));
}

namespace {

float size_pt_of(const RichText& t) {
    if (t.size_pt > 0.0f) return t.size_pt;
    if (t.small) return kSmallSize;
    if (t.mono) return kMonoSize;
    return kBodySize;
}

FontStyle style_of(const RichText& t) {
    if (t.mono) return FontStyle::mono;
    if (t.strong) return FontStyle::bold;
    if (t.italic) return FontStyle::oblique;
    return FontStyle::regular;
}

ImU32 colour_of(const RichText& t) { return t.colour ? *t.colour : ImGui::GetColorU32(ImGuiCol_Text); }

RichText coloured_text(std::string text, ImU32 colour) {
    RichText t{std::move(text)};
    t.colour = colour;
    return t;
}

std::string with_prefix(std::string_view prefix, std::string_view text) {
    std::string s(prefix);
    s += text;
    return s;
}

// Extra vertical space on top of the item spacing: the cursor moves without an item, which
// would add its own spacing once more.
void space(float points) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pt(points)); }

// Converts points to the local x at which text wraps.
float local_x(float screen_x) { return screen_x - ImGui::GetWindowPos().x + ImGui::GetScrollX(); }

}  // namespace

ImFont* font_of(const RichText& t) { return font(style_of(t), size_pt_of(t)); }
float pixel_size_of(const RichText& t) { return pt(size_pt_of(t)); }

Response last_item_response() {
    Response r;
    r.hovered = ImGui::IsItemHovered();
    r.clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    r.changed = ImGui::IsItemEdited();
    r.lost_focus = ImGui::IsItemDeactivated();
    r.min = ImGui::GetItemRectMin();
    r.max = ImGui::GetItemRectMax();
    return r;
}

// [SECTION] Labels

void label(const RichText& t, bool wrap) {
    text_block(font_of(t), pixel_size_of(t), colour_of(t), display_text(t.text), wrap);
}

void label(std::string_view text) { label(RichText{std::string(text)}, false); }

namespace {
struct CaptionScope {
    explicit CaptionScope(const WidgetText& t) : has_colour(t.colour.has_value()) {
        ImGui::PushFont(font_of(t));
        if (has_colour) ImGui::PushStyleColor(ImGuiCol_Text, *t.colour);
    }
    ~CaptionScope() {
        if (has_colour) ImGui::PopStyleColor();
        ImGui::PopFont();
    }
    bool has_colour;
};
}  // namespace

bool button(const WidgetText& caption) {
    CaptionScope scope(caption);
    return ImGui::Button(display_text(caption.text).c_str());
}

bool selectable(const WidgetText& caption, bool selected) {
    CaptionScope scope(caption);
    const std::string text = display_text(caption.text);
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    return ImGui::Selectable(text.c_str(), selected, ImGuiSelectableFlags_None, ImVec2(size.x, 0.0f));
}

void verdict_label(const ResultText& r) {
    if (!r) return;
    if (r->ok)
        label(coloured_text(with_prefix("✔ ", r->text), success_colour()), true);
    else
        label(coloured_text(with_prefix("✖ ", r->text), failure_colour()), true);
}

void error_line(std::string_view message) {
    label(coloured_text(with_prefix("✖ ", message), palette::failure_dark), true);
}

RichText pass_fail_text(bool pass, std::string_view pass_text, std::string_view fail_text) {
    return pass ? coloured_text(with_prefix("✔ ", pass_text), palette::success_dark)
                : coloured_text(with_prefix("✖ ", fail_text), palette::failure_dark);
}

void section_heading(std::string_view title) {
    space(6);
    label(RichText{std::string(title)}.bold().sized(16));
}

void tab_header(std::string_view title, std::string_view intro) {
    space(4);
    label(RichText{std::string(title)}.bold().sized(22).coloured(palette::tab_title));
    label(coloured_text(std::string(intro), palette::secondary), true);
    space(4);
    ImGui::Separator();
}

void weak_label(std::string_view text) { label(RichText{std::string(text)}.monospace(), true); }
void owned_label(std::string text) { label(RichText{std::move(text)}.monospace(), true); }

void spinner() {
    const float h = ImGui::GetFrameHeight();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(h, h));
    if (!ImGui::IsItemVisible()) return;
    const float r = h * 0.5f - pt(2);
    const ImVec2 c(p.x + h * 0.5f, p.y + h * 0.5f);
    const float start = static_cast<float>(std::fmod(ImGui::GetTime() * 6.0, 2.0 * M_PI));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PathArcTo(c, r, start, start + 1.5f * static_cast<float>(M_PI), 24);
    dl->PathStroke(ImGui::GetColorU32(ImGuiCol_Text), 0, pt(2));
}

void note_label(std::string_view text) {
    spinner();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    label(text);
}

namespace {
void label_row(auto begin, auto end) {
    if (ImGui::GetCurrentTable()) {
        ImGui::TableNextRow();
        for (auto it = begin; it != end; ++it) {
            ImGui::TableNextColumn();
            label(RichText{std::string(*it)}.bold());
        }
        return;
    }
    for (auto it = begin; it != end; ++it) {
        if (it != begin) ImGui::SameLine();
        label(RichText{std::string(*it)}.bold());
    }
}
}  // namespace

void label_lines(std::span<const std::string> texts) { label_row(texts.begin(), texts.end()); }
void label_lines(std::initializer_list<std::string_view> texts) { label_row(texts.begin(), texts.end()); }

Response response_label(std::string_view text) {
    label(text);
    return last_item_response();
}

Response response_label(std::string_view label_text, std::string& buffer, float width_pt) {
    ImGui::AlignTextToFramePadding();
    label(label_text);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(pt(width_pt));
    const std::string id = "##" + std::string(label_text);
    const bool changed = ImGui::InputText(id.c_str(), &buffer);
    Response r = last_item_response();
    r.changed = changed;
    return r;
}

Response text_field_row(std::string_view label_text, std::string& buffer, float width_pt) {
    return response_label(label_text, buffer, width_pt);
}

void tick_label(std::string_view text) { label(coloured_text(with_prefix("✔ ", text), palette::success_dark), true); }
void ok_label_body(std::string_view text) { tick_label(text); }
void grey_note_label(std::string_view text) { label(coloured_text(std::string(text), palette::secondary), true); }
void grey_label_body(std::string_view text) { grey_note_label(text); }

void experimental_notice() {
    label(RichText{with_prefix("⚠ ", kExperimentalText)}.bold().coloured(palette::warning), true);
}

void experimental_banner() { with_frame(experimental_frame_style(), [] { experimental_notice(); }); }

// [SECTION] Frames

FrameStyle framed_box_style() { return FrameStyle{}; }

FrameStyle card_frame_style() {
    FrameStyle s;
    s.outline = palette::card_outline;
    s.full_width = true;
    s.space_after = 4;
    return s;
}

FrameStyle success_frame_style() {
    FrameStyle s;
    s.fill = palette::success_fill;
    s.outline = palette::success_dark;
    s.margin = 6;
    return s;
}

FrameStyle tinted_card_style(bool good) {
    FrameStyle s;
    s.outline = good ? palette::tinted_good : palette::tinted_bad;
    s.margin = 6;
    return s;
}

FrameStyle experimental_frame_style() {
    FrameStyle s;
    s.fill = palette::warning_fill;
    s.outline = palette::warning;
    return s;
}

FrameScope::FrameScope(const FrameStyle& style) : style_(style), draw_list_(ImGui::GetWindowDrawList()) {
    start_ = ImGui::GetCursorScreenPos();
    const float m = pt(style_.margin);
    const float avail = std::max(0.0f, ImGui::GetContentRegionAvail().x);
    wrap_width_ = avail;
    splitter_.Split(draw_list_, 2);
    splitter_.SetCurrentChannel(draw_list_, 1);
    ImGui::SetCursorScreenPos(ImVec2(start_.x + m, start_.y + m));
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(local_x(start_.x + std::max(avail - m, m + 1.0f)));
}

FrameScope::~FrameScope() {
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    const float m = pt(style_.margin);
    ImVec2 end = ImGui::GetItemRectMax();
    end.x += m;
    end.y += m;
    if (style_.full_width) end.x = std::max(end.x, start_.x + wrap_width_);
    splitter_.SetCurrentChannel(draw_list_, 0);
    const ImU32 fill = style_.fill ? style_.fill : window_fill();
    const float rounding = pt(style_.rounding);
    draw_list_->AddRectFilled(start_, end, fill, rounding);
    if ((style_.outline & IM_COL32_A_MASK) != 0)
        draw_list_->AddRect(start_, end, style_.outline, rounding, 0, pt(style_.outline_width));
    splitter_.Merge(draw_list_);
    ImGui::SetCursorScreenPos(start_);
    ImGui::Dummy(ImVec2(end.x - start_.x, end.y - start_.y));
    // Space without an item, so that the card stays the last item for IsItemHovered & co.
    if (style_.space_after > 0.0f) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pt(style_.space_after));
}

void framed_box(std::string_view text) {
    framed_box([&] { grey_note_label(text); });
}

void success_frame(std::string_view text) {
    success_frame([&] { tick_label(text); });
}

void vetted_note(std::string_view text) { success_frame(text); }

void card_frame(std::string_view title, std::string_view detail) {
    card_frame([&] {
        label(RichText{std::string(title)}.bold().coloured(palette::tab_title), true);
        weak_label(detail);
    });
}

// [SECTION] Layout

TextLayout elided_text(std::string_view text, ImFont* f, float size_px, ImU32 colour, float max_width_px) {
    TextLayout out;
    out.font = f;
    out.size_px = size_px;
    out.colour = colour;
    out.text = display_text(text);
    auto measure = [&](std::string_view s) {
        return f->CalcTextSizeA(size_px, FLT_MAX, 0.0f, s.data(), s.data() + s.size());
    };
    out.size = measure(out.text);
    if (max_width_px < 0.0f || out.size.x <= max_width_px) return out;
    // Longest prefix (whole code points) that fits together with the ellipsis.
    const std::string full = out.text;
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i < full.size(); ++i)
        if ((static_cast<unsigned char>(full[i]) & 0xC0) != 0x80) cuts.push_back(i);
    std::size_t lo = 0, hi = cuts.size();  // prefixes of cuts[k] bytes; k = 0 is empty
    auto fits = [&](std::size_t k) { return measure(full.substr(0, cuts[k]) + "…").x <= max_width_px; };
    while (lo + 1 < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid;
    }
    out.text = full.substr(0, cuts.empty() ? 0 : cuts[lo]) + "…";
    out.size = measure(out.text);
    out.elided = true;
    return out;
}

void draw_layout(const TextLayout& layout) {
    if (!layout.font) return;
    text_block(layout.font, layout.size_px, layout.colour, layout.text, false);
}

}  // namespace qm::ui
