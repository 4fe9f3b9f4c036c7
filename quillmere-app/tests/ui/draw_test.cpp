// Widgets and charts drawn in a headless ImGui context: what only drawing can show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "headless.hpp"
#include "ui/chart.hpp"
#include "ui/text_block.hpp"
#include "ui/widgets.hpp"

namespace qm::ui {
namespace {

using Draw = test::Headless;

std::string long_text(std::size_t n) {
    std::string s;
    const char* words[] = {"modulus ", "prime ", "généré ", "∑ ", "ciphertext\n", "0x1f2e3d4c ", "🛡 "};
    for (std::size_t i = 0; s.size() < n; ++i) s += words[i % 7];
    s.resize(n);
    return s;
}

bool has_colour(const ImDrawData* d, ImU32 col) {
    for (int i = 0; i < d->CmdListsCount; ++i)
        for (const ImDrawVert& v : d->CmdLists[i]->VtxBuffer)
            if (v.col == col) return true;
    return false;
}

// One draw list must stay below 65,536 vertices: the OpenGL 2.1 renderer draws with 16-bit
// indices and no vertex offsets.
TEST_F(Draw, LongWrappedTextAndLongLineFitOneDrawList) {
    const std::string text = long_text(100000);
    std::vector<chart::PlotPoint> pts;
    for (int i = 0; i < 20000; ++i) pts.push_back({i * 1.0, std::sin(i * 0.01) * 100 + (i % 7)});
    for (float scroll : {0.0f, 20000.0f, 1e9f}) {
        ImDrawData* d = frame([&] {
            ImGui::SetScrollY(scroll);
            chart::PlotConfig cfg;
            cfg.id = "long_line";
            cfg.height = 220;
            cfg.legend = true;
            chart::Plot plot(cfg);
            plot.line({.name = "20k", .points = pts, .stroke = {IM_COL32(30, 136, 229, 255), 2.0f}});
            plot.line({.name = "dashed", .points = pts, .stroke = {IM_COL32(217, 119, 6, 255), 1.5f, chart::LineStyle::dashed, 5}});
            plot.points({.name = "dots", .points = pts, .radius = 3});
            plot.show();
            chart::PlotConfig bar_cfg;
            bar_cfg.id = "many_bars";
            chart::Plot bars(bar_cfg);
            chart::BarChart bc{.name = "100k bars"};
            for (int i = 0; i < 100000; ++i) bc.bars.push_back({.position = i * 1.0, .value = (i * 7919) % 1000 * 1.0, .width = 0.8});
            bars.bars(std::move(bc));
            bars.show();
            weak_label(text);
            label(RichText(text), true);
            framed_box(text);
            label(text);  // unwrapped: one very long row per line break
            label(std::string(100000, 'x'));  // one row far wider than the window
            clipped_rows(100000, ImGui::GetTextLineHeightWithSpacing(), [](int i) { label(std::to_string(i)); });
        });
        EXPECT_LT(max_vertices_per_list(d), 65535) << "scroll " << scroll;
        EXPECT_GT(d->TotalVtxCount, 1000) << "scroll " << scroll;
    }
}

// On a large screen even the visible part of a dense text holds more glyphs than one draw list
// without vertex offsets can index: the text stops before that, the window stays drawable.
TEST_F(Draw, DenseTextOnALargeScreenFitsOneDrawList) {
    ImGui::GetIO().DisplaySize = ImVec2(3840, 2160);
    const std::string dense(400000, '#');
    ImDrawData* d = frame([&] {
        weak_label(dense);
        label(RichText(dense).small_style(), true);
        error_line("after the text");
    });
    EXPECT_LT(max_vertices_per_list(d), 65535);
    EXPECT_GT(d->TotalVtxCount, 30000);
}

// A chart that comes after other content (text, earlier charts) gets only the room that is left:
// a long line drawn at the edge of the budget must not push the window past 65,535 vertices.
TEST_F(Draw, ALongLineFitsWhateverTheWindowAlreadyHolds) {
    std::vector<chart::PlotPoint> scribble;  // turns back at every point: the most a line can keep
    for (int i = 0; i < 20000; ++i) scribble.push_back({static_cast<double>((i * 7919) % 1000), static_cast<double>((i * 104729) % 997)});
    for (int before : {0, 20000, 40000, 44000, 47000, 50000}) {
        int after_fill = 0, after_plot = 0;
        ImDrawData* d = frame([&] {
            ImDrawList* dl = ImGui::GetWindowDrawList();
            while (dl->VtxBuffer.Size < before) dl->AddRectFilled(ImVec2(0, 0), ImVec2(1, 1), IM_COL32(1, 2, 3, 255));
            after_fill = dl->VtxBuffer.Size;
            chart::PlotConfig cfg;
            cfg.id = "scribble";
            chart::Plot plot(cfg);
            plot.line({.name = "a", .points = scribble, .stroke = {IM_COL32(30, 136, 229, 255), 1.5f}});
            plot.polygon({.name = "b", .corners = {{0, 0}, {999, 0}, {999, 996}, {0, 996}}, .fill = IM_COL32(30, 136, 229, 38)});
            plot.show();
            after_plot = dl->VtxBuffer.Size;
        });
        EXPECT_LT(max_vertices_per_list(d), 65535) << "window held " << before;
        if (before <= 20000) {
            EXPECT_GT(after_plot - after_fill, 20000) << "room enough: the line is drawn whole, " << before;
        }
    }
}

TEST_F(Draw, HundredThousandBarsDrawAsPixelColumns) {
    ImDrawData* d = frame([] {
        chart::PlotConfig cfg;
        cfg.id = "nb_plot";
        chart::Plot plot(cfg);
        chart::BarChart bc{.name = "bar"};
        for (int i = 0; i < 100000; ++i) bc.bars.push_back({.position = i * 1.0, .value = (i * 7919) % 1000 * 1.0, .width = 0.8});
        plot.bars(std::move(bc));
        plot.show();
    });
    // Well under the budget at which a chart stops drawing: every column is there.
    EXPECT_LT(d->TotalVtxCount, 16000);
    EXPECT_GT(d->TotalVtxCount, 4000);
}

TEST_F(Draw, LayoutLinesWrapWithinTheWidth) {
    const ImFont* f = font(FontStyle::regular, 14);
    const std::string text = "alpha beta gamma\n\nsupercalifragilisticexpialidocious delta";
    const auto lines = layout_lines(f, 14, text, 60);
    ASSERT_GE(lines.size(), 5u);
    std::string joined;
    for (const TextLine& l : lines) {
        EXPECT_LE(l.width, 60.5f) << text.substr(l.begin, l.end - l.begin);
        joined += text.substr(l.begin, l.end - l.begin);
    }
    auto strip = [](std::string s) {
        std::erase_if(s, [](char c) { return c == ' ' || c == '\n'; });
        return s;
    };
    EXPECT_EQ(strip(joined), strip(text));  // nothing lost, only blanks at breaks
    EXPECT_EQ(layout_lines(f, 14, "", 60).size(), 1u);
    EXPECT_EQ(layout_lines(f, 14, "a\nb\n", 0).size(), 3u);
    // Narrower than one character: one code point per line, never a split sequence.
    for (const TextLine& l : layout_lines(f, 14, "∑∑∑", 1)) EXPECT_EQ(l.end - l.begin, 3u);
}

TEST_F(Draw, VerdictFollowsTheThemeAndNoneDrawsNothing) {
    float before = 0, after = 0;
    frame([&] {
        before = ImGui::GetCursorPosY();
        verdict_label(std::nullopt);
        after = ImGui::GetCursorPosY();
    });
    EXPECT_EQ(before, after);

    ImDrawData* d = frame([] {
        verdict_label(ok_text("p is prime"));
        verdict_label(err_text("modulus must be > 0"));
    });
    EXPECT_TRUE(has_colour(d, palette::success_dark));
    EXPECT_TRUE(has_colour(d, palette::failure_dark));
    ImGui::StyleColorsLight();  // the theme switch, as apply_theme does it
    d = frame([] {
        verdict_label(ok_text("p is prime"));
        verdict_label(err_text("modulus must be > 0"));
        error_line("fixed red");
    });
    EXPECT_TRUE(has_colour(d, palette::success_light));
    EXPECT_TRUE(has_colour(d, palette::failure_light));
    EXPECT_TRUE(has_colour(d, palette::failure_dark));  // error_line keeps its red
}

TEST_F(Draw, FramesWrapTheirBodyAndCardsTakeTheWidth) {
    ImVec2 box_min, box_max, card_min, card_max;
    int answer = 0;
    frame([&] {
        framed_box("short");
        box_min = ImGui::GetItemRectMin();
        box_max = ImGui::GetItemRectMax();
        card_frame([&] {
            tinted_card(true, [] { experimental_banner(); });  // nested frames
            label("inside");
        });
        card_min = ImGui::GetItemRectMin();
        card_max = ImGui::GetItemRectMax();
        answer = success_frame([] { return 42; });
        vetted_note("X25519");
        card_frame("Step 1", "a = 5\nb = 7");
        label_lines({"n", "p", "q"});
        if (ImGui::BeginTable("grid", 3)) {
            label_lines({"n", "p", "q"});
            ImGui::EndTable();
        }
        section_heading("Heading");
        tab_header("🛡 Threat Map", "intro");
        note_label("solving…");
        tick_label("ok");
        grey_note_label("note");
    });
    EXPECT_EQ(answer, 42);
    const float avail = ImGui::GetIO().DisplaySize.x - 2 * ImGui::GetStyle().WindowPadding.x;
    EXPECT_LT(box_max.x - box_min.x, avail / 2);  // fits its text
    EXPECT_NEAR(card_max.x - card_min.x, avail, 1.0f);
    EXPECT_GT(card_max.y - card_min.y, 40.0f);
}

// The extra space before a heading and around a tab header comes on top of the usual item
// spacing, once: no empty item that brings its own spacing too.
TEST_F(Draw, HeadingsAddTheirSpaceOnceOnTopOfItemSpacing) {
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    float above_heading = 0, heading_height = 0, header_height = 0;
    frame([&] {
        label("before");
        float prev = ImGui::GetItemRectMax().y;
        section_heading("Heading");
        above_heading = ImGui::GetItemRectMin().y - prev;
        heading_height = ImGui::GetItemRectSize().y;
        prev = ImGui::GetItemRectMax().y;
        tab_header("Title", "intro");
        header_height = ImGui::GetItemRectMin().y - prev;  // down to the separator
    });
    EXPECT_FLOAT_EQ(above_heading, spacing + 6);
    EXPECT_FLOAT_EQ(heading_height, 16);
    // 4 points, the 22-point title, the 14-point intro, 4 points, then the separator.
    EXPECT_FLOAT_EQ(header_height, spacing + 4 + 22 + spacing + 14 + spacing + 4);
}

TEST_F(Draw, ElidedTextCutsWithAnEllipsis) {
    ImFont* f = font(FontStyle::regular, 14);
    const TextLayout whole = elided_text("Phone", f, 14, IM_COL32_WHITE, 200);
    EXPECT_EQ(whole.text, "Phone");
    EXPECT_FALSE(whole.elided);
    const TextLayout cut = elided_text("Account takeover through SIM swapping and SMS codes", f, 14, IM_COL32_WHITE, 120);
    EXPECT_TRUE(cut.elided);
    EXPECT_LE(cut.size.x, 120.0f);
    EXPECT_EQ(cut.text.substr(cut.text.size() - 3), "…");
    EXPECT_EQ(cut.text.rfind("Account", 0), 0u);
    EXPECT_GT(elided_text("Account takeover", f, 14, IM_COL32_WHITE).size.x, 50.0f);  // no limit: measured
    const TextLayout tiny = elided_text("∑∑∑∑", f, 14, IM_COL32_WHITE, 1);
    EXPECT_EQ(tiny.text, "…");
}

// [SECTION] Chart interaction

class PlotInput : public test::Headless {
protected:
    chart::PlotResponse show(ImVec2 mouse, bool down, std::vector<chart::Item> extra = {}) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        chart::PlotResponse r;
        frame([&] {
            ImGui::SetCursorScreenPos(ImVec2(20, 20));
            chart::PlotConfig cfg;
            cfg.id = "interactive";
            cfg.width = 400;
            cfg.height = 300;
            cfg.legend = true;
            cfg.legend_corner = chart::Corner::left_top;
            cfg.margin_fraction = 0;
            chart::Plot plot(cfg);
            plot.points({.name = "near", .points = {{0, 0}, {10, 10}}});
            plot.points({.name = "far", .points = {{100, 100}}});
            for (auto& it : extra) plot.add(std::move(it));
            r = plot.show();
        });
        return r;
    }
    static ImVec2 centre(const chart::PlotResponse& r) {
        return ImVec2((r.transform.min.x + r.transform.max.x) / 2, (r.transform.min.y + r.transform.max.y) / 2);
    }
};

TEST_F(PlotInput, HoverReportsThePointerInPlotUnits) {
    chart::PlotResponse r = show(ImVec2(-100, -100), false);
    EXPECT_FALSE(r.hovered);
    EXPECT_FALSE(plot_pointer_pos(r).has_value());
    const ImVec2 c = centre(r);
    r = show(c, false);
    r = show(c, false);
    ASSERT_TRUE(r.hovered);
    const auto p = plot_pointer_pos(r);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 50, 1.0);
    EXPECT_NEAR(p->y, 50, 1.0);
}

TEST_F(PlotInput, ClickIsNotADragAndDragPansUntilDoubleClick) {
    ImGui::GetIO().MouseDoubleClickTime = 0.0f;  // single clicks only, until the end
    chart::PlotResponse r = show(ImVec2(-100, -100), false);
    const ImVec2 c = centre(r);
    const chart::Bounds fitted = r.transform.bounds;
    show(c, false);
    show(c, true);
    r = show(c, false);
    EXPECT_TRUE(r.clicked);
    EXPECT_FALSE(r.dragged);

    // Press, move 60 px right over a few frames, release: a drag, no click, the view moved left.
    show(c, true);
    for (int i = 1; i <= 6; ++i) r = show(ImVec2(c.x + 10 * i, c.y), true);
    EXPECT_TRUE(r.dragged);
    r = show(ImVec2(c.x + 60, c.y), false);
    EXPECT_FALSE(r.clicked);
    EXPECT_LT(r.transform.bounds.x_min, fitted.x_min - 1.0);
    // The moved view is remembered...
    r = show(c, false);
    EXPECT_LT(r.transform.bounds.x_min, fitted.x_min - 1.0);
    // ...until a double click fits the data again.
    ImGui::GetIO().MouseDoubleClickTime = 10.0f;
    show(c, true);
    show(c, false);
    show(c, true);
    r = show(c, false);
    EXPECT_NEAR(r.transform.bounds.x_min, fitted.x_min, 1e-9);
}

TEST_F(PlotInput, LegendClickHidesEveryItemOfThatName) {
    chart::PlotResponse r = show(ImVec2(-100, -100), false);
    EXPECT_NEAR(r.transform.bounds.x_max, 100, 1e-9);
    // The second legend row ("far"), top-left corner of the frame.
    const float row = 12.0f + 3.0f;
    const ImVec2 far(r.transform.min.x + 4 + 4 + 20, r.transform.min.y + 4 + 4 + row * 1.5f);
    show(far, false);
    show(far, true);
    r = show(far, false);
    EXPECT_FALSE(r.clicked);  // the click went to the legend
    r = show(ImVec2(-100, -100), false);
    EXPECT_NEAR(r.transform.bounds.x_max, 10, 1e-9);  // "far" left the fitted view
    // Clicking again shows it.
    show(far, false);
    show(far, true);
    show(far, false);
    r = show(ImVec2(-100, -100), false);
    EXPECT_NEAR(r.transform.bounds.x_max, 100, 1e-9);
}

// A text item given no colour is drawn in the theme's text colour, readable in both themes.
TEST_F(Draw, PlotTextFollowsTheTheme) {
    for (bool light : {false, true}) {
        if (light) ImGui::StyleColorsLight();
        ImDrawData* d = frame([] {
            chart::PlotConfig cfg;
            cfg.id = "labels";
            chart::Plot plot(cfg);
            plot.text({.position = {1, 1}, .text = "P+Q", .size = 15});
            plot.text({.position = {2, 2}, .text = "2P", .colour = palette::warning});
            plot.show();
        });
        EXPECT_TRUE(has_colour(d, ImGui::GetColorU32(ImGuiCol_Text))) << (light ? "light" : "dark");
        EXPECT_TRUE(has_colour(d, palette::warning)) << (light ? "light" : "dark");
    }
}

TEST_F(Draw, EveryItemKindDraws) {
    ImDrawData* d = frame([] {
        chart::PlotConfig cfg;
        cfg.id = "kinds";
        cfg.legend = true;
        cfg.x_label = "x";
        cfg.y_label = "g^x mod p";
        cfg.data_aspect_equal = true;
        cfg.x_formatter = [](double v, double) { return std::abs(v - std::round(v)) < 1e-6 ? "1e" + std::to_string(int(std::round(v))) : ""; };
        cfg.y_marks = [](double lo, double hi) {
            std::vector<double> m;
            for (double v = std::ceil(lo); v <= hi; ++v) m.push_back(v);
            return m;
        };
        chart::Plot plot(cfg);
        for (chart::Marker m : {chart::Marker::circle, chart::Marker::square, chart::Marker::diamond, chart::Marker::cross,
                                chart::Marker::plus, chart::Marker::asterisk})
            for (bool filled : {true, false})
                plot.points({.name = "m", .points = {{static_cast<double>(m), filled ? 1.0 : 2.0}}, .shape = m, .radius = 6, .filled = filled});
        plot.bars({.name = "bars", .bars = {{.position = 1, .value = 3, .width = 0.8, .name = "first"}}});
        plot.bars({.name = "h", .bars = {{.position = 2, .value = 4, .width = 0.6}}, .horizontal = true});
        plot.polygon(plot_parallelogram("cell", {0, 0}, {2, 0}, {1, 1}, palette::success_dark));
        plot_rect(plot, "rect", 3, 3, 1, 2, palette::warning);
        plot.arrows({.name = "basis", .origins = {{0, 0}}, .tips = {{3, 1}}});
        plot.hline({.name = "√(2ⁿ)", .y = 2, .stroke = {palette::success_dark, 1, chart::LineStyle::dashed, 10}});
        plot.vline({.name = "q/2", .x = 4, .stroke = {palette::warning, 1, chart::LineStyle::dotted, 5}});
        plot.text({.position = {1, 1}, .text = "P+Q", .size = 15});
        plot.show();
    });
    EXPECT_GT(d->TotalVtxCount, 500);
    EXPECT_LT(max_vertices_per_list(d), 65535);
}

}  // namespace
}  // namespace qm::ui
