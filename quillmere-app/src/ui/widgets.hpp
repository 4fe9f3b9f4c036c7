#pragma once
// Small builders every tab draws with, so results, errors, headings and cards look alike.
// Each draws into the current ImGui window at the cursor and keeps nothing between frames.
// Texts may hold any UTF-8 (astral symbols included); they are never used as format strings.
#include <imgui.h>

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/colours.hpp"
#include "ui/fonts.hpp"

namespace qm::ui {

// [SECTION] Values

// The last outcome of an operation: a success text or an error text.
struct TextOutcome {
    bool ok = true;
    std::string text{};
};
using ResultText = std::optional<TextOutcome>;
inline ResultText ok_text(std::string t) { return TextOutcome{true, std::move(t)}; }
inline ResultText err_text(std::string t) { return TextOutcome{false, std::move(t)}; }

// A text with its look. size_pt 0 keeps the current size; strong picks the bold face.
struct RichText {
    RichText() = default;
    explicit RichText(std::string t) : text(std::move(t)) {}

    std::string text{};
    std::optional<ImU32> colour{};
    float size_pt = 0.0f;
    bool strong = false;
    bool mono = false;
    bool italic = false;
    bool small = false;  // the small text style, when size_pt is 0

    RichText& coloured(ImU32 c) { colour = c; return *this; }
    RichText& sized(float s) { size_pt = s; return *this; }
    RichText& bold() { strong = true; return *this; }
    RichText& monospace() { mono = true; return *this; }
    RichText& oblique() { italic = true; return *this; }
    RichText& small_style() { small = true; return *this; }
};

// The value that labels, buttons and headers take.
using WidgetText = RichText;
WidgetText text_widget(std::string_view text);
WidgetText rich_text_widget(RichText text);

struct Image {
    ImTextureID texture = nullptr;
    ImVec2 size{0, 0};  // points
    std::string alt{};
};
Image image_widget(Image image);
void image(const Image& image);

// The font, pixel size and colour a rich text draws with.
ImFont* font_of(const RichText& t);
float pixel_size_of(const RichText& t);

// What happened to a widget this frame.
struct Response {
    bool hovered = false;
    bool clicked = false;
    bool changed = false;
    bool lost_focus = false;  // a text field that had the keyboard focus gave it up
    ImVec2 min{0, 0}, max{0, 0};
};
Response last_item_response();

// [SECTION] Labels

// One label (wrapping at the window edge when wrap is set). Draws only what is visible,
// so texts of any length are safe.
void label(const RichText& t, bool wrap = false);
void label(std::string_view text);
// A button/selectable with a rich caption; clicked this frame.
bool button(const WidgetText& caption);
bool selectable(const WidgetText& caption, bool selected);

void verdict_label(const ResultText& r);          // "✔ {}" / "✖ {}" in the theme's colours
void error_line(std::string_view message);        // "✖ {}" in rgb(224,62,58)
RichText pass_fail_text(bool pass, std::string_view pass_text, std::string_view fail_text);
void section_heading(std::string_view title);     // 6 pt space, strong 16 pt
void tab_header(std::string_view title, std::string_view intro);
void weak_label(std::string_view text);           // monospace, wraps, "\n" breaks lines
void owned_label(std::string text);
void note_label(std::string_view text);           // busy spinner, then the text, in one row
void spinner();                                   // the busy spinner alone
void label_lines(std::span<const std::string> texts);  // strong labels; ends a table row
void label_lines(std::initializer_list<std::string_view> texts);
Response response_label(std::string_view text);   // a label that reports hover and clicks
// A label, then in the same row a one-line text field of that width bound to buffer.
Response response_label(std::string_view label_text, std::string& buffer, float width_pt);
Response text_field_row(std::string_view label_text, std::string& buffer, float width_pt);
void tick_label(std::string_view text);           // "✔ {}" in rgb(67,160,71)
void ok_label_body(std::string_view text);        // the same, as a card body
void grey_note_label(std::string_view text);      // rgb(135,143,153)
void grey_label_body(std::string_view text);
void experimental_notice();                       // strong amber "⚠ EXPERIMENTAL — …"
void experimental_banner();                       // the notice in its amber frame

inline constexpr std::string_view kExperimentalText =
    "EXPERIMENTAL — educational only, not for production.";

// [SECTION] Frames

struct FrameStyle {
    ImU32 fill = 0;           // 0: the theme's window fill
    ImU32 outline = 0;        // alpha 0: none
    float outline_width = 1.0f;
    float margin = 8.0f;      // inner margin, points
    float rounding = 6.0f;
    bool full_width = false;  // as wide as the available width
    float space_after = 0.0f;
};
FrameStyle framed_box_style();
FrameStyle card_frame_style();
FrameStyle success_frame_style();
FrameStyle tinted_card_style(bool good);
FrameStyle experimental_frame_style();

// Draws the frame behind whatever is drawn between construction and destruction.
class FrameScope {
public:
    explicit FrameScope(const FrameStyle& style);
    ~FrameScope();
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    FrameStyle style_;
    ImDrawListSplitter splitter_;
    ImDrawList* draw_list_;
    ImVec2 start_{};
    float wrap_width_;
};

template <std::invocable F>
decltype(auto) with_frame(const FrameStyle& style, F&& body) {
    FrameScope scope(style);
    return std::forward<F>(body)();
}
template <std::invocable F>
decltype(auto) framed_box(F&& body) { return with_frame(framed_box_style(), std::forward<F>(body)); }
template <std::invocable F>
decltype(auto) card_frame(F&& body) { return with_frame(card_frame_style(), std::forward<F>(body)); }
template <std::invocable F>
decltype(auto) success_frame(F&& body) { return with_frame(success_frame_style(), std::forward<F>(body)); }
template <std::invocable F>
decltype(auto) tinted_card(bool good, F&& body) { return with_frame(tinted_card_style(good), std::forward<F>(body)); }

void framed_box(std::string_view text);     // the text, wrapped, in grey
void success_frame(std::string_view text);  // "✔ {}" in green
void vetted_note(std::string_view text);    // the same frame and label
// A full-width card: the title in strong blue above the detail in the monospace style.
void card_frame(std::string_view title, std::string_view detail);

// [SECTION] Layout

// The tab body in a vertical scroll area over the rest of the panel. Give each tab its own
// id so that each keeps its own scroll position.
template <class F>
void tab_scroll_area(F&& body, const char* id = "tab_scroll") {
    ImGui::BeginChild(id, ImVec2(0, 0), false, ImGuiWindowFlags_None);
    std::forward<F>(body)();
    ImGui::EndChild();
}

// Rows of equal height, drawing only those in view: row(i) draws row i.
template <class F>
void clipped_rows(int count, float row_height_px, F&& row) {
    ImGuiListClipper clipper;
    clipper.Begin(count, row_height_px);
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) row(i);
}

// A one-row text layout: the text, cut to max_width_px with "…" when it does not fit.
struct TextLayout {
    std::string text;  // as drawn (display form), possibly cut
    ImFont* font = nullptr;
    float size_px = 0.0f;
    ImU32 colour = 0;
    ImVec2 size{0, 0};
    bool elided = false;
};
TextLayout elided_text(std::string_view text, ImFont* font, float size_px, ImU32 colour,
                       float max_width_px = -1.0f);
void draw_layout(const TextLayout& layout);  // as a label at the cursor

}  // namespace qm::ui
