#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ui/chart.hpp"
#include "ui/chart_model.hpp"

namespace qm::ui::chart {
namespace {

Transform frame(Bounds b, float x0 = 100, float y0 = 50, float w = 400, float h = 200) {
    return Transform{b, ImVec2(x0, y0), ImVec2(x0 + w, y0 + h)};
}

TEST(ChartBounds, ExtendMarginAndFixedRanges) {
    Bounds b;
    EXPECT_FALSE(b.valid());
    b.extend(PlotPoint{1, 2});
    b.extend(PlotPoint{NAN, 5});  // x ignored, y counts
    b.extend(PlotPoint{3, INFINITY});
    EXPECT_EQ(b, Bounds::of(1, 3, 2, 5));

    // 5 % of each span on both sides.
    const Bounds m = with_margin(Bounds::of(0, 10, -1, 1), 0.05);
    EXPECT_DOUBLE_EQ(m.x_min, -0.5);
    EXPECT_DOUBLE_EQ(m.x_max, 10.5);
    EXPECT_DOUBLE_EQ(m.y_min, -1.1);
    EXPECT_DOUBLE_EQ(m.y_max, 1.1);
    // A single point and an empty box still give a usable view.
    const Bounds one = with_margin(Bounds::of(3, 3, 7, 7), 0.05);
    EXPECT_DOUBLE_EQ(one.x_min, 2.5);
    EXPECT_DOUBLE_EQ(one.y_max, 7.5);
    const Bounds none = with_margin(Bounds{}, 0.05);
    EXPECT_TRUE(none.valid());
    EXPECT_GT(none.width(), 0);
}

TEST(ChartBounds, FittedViewHonoursIncludesHiddenItemsAndFixedAxes) {
    PlotConfig cfg;
    cfg.margin_fraction = 0;
    cfg.include = {{-0.5, -0.5}};
    cfg.include_y = {0.0};
    std::vector<Item> items;
    items.push_back(Line{"a", {{1, 1}, {4, 9}}, {}});
    items.push_back(Points{"far", {{100, 100}}});
    items.push_back(HLine{"h", 12, {}});
    const std::vector<std::string> hidden{"far"};
    EXPECT_EQ(fitted_bounds(cfg, items, hidden), Bounds::of(-0.5, 4, -0.5, 12));
    // Hidden items leave the view; unnamed ones can't be hidden.
    EXPECT_EQ(fitted_bounds(cfg, items, {}), Bounds::of(-0.5, 100, -0.5, 100));
    cfg.x_range = std::pair{-0.6, 9.4};
    const Bounds fixed = fitted_bounds(cfg, items, hidden);
    EXPECT_DOUBLE_EQ(fixed.x_min, -0.6);
    EXPECT_DOUBLE_EQ(fixed.x_max, 9.4);
    EXPECT_DOUBLE_EQ(fixed.y_max, 12);

    BarChart bars;
    bars.bars.push_back(Bar{.position = 2.0, .value = 5.0, .width = 0.8});
    EXPECT_EQ(item_bounds(bars), Bounds::of(1.6, 2.4, 0, 5));
    bars.horizontal = true;
    EXPECT_EQ(item_bounds(bars), Bounds::of(0, 5, 1.6, 2.4));
}

TEST(ChartBounds, EqualAspectWidensOneAxis) {
    // A 400 × 200 frame over a 10 × 10 box: x must widen to 20 units.
    Bounds b = equal_aspect(Bounds::of(0, 10, 0, 10), 400, 200);
    EXPECT_DOUBLE_EQ(b.x_min, -5);
    EXPECT_DOUBLE_EQ(b.x_max, 15);
    EXPECT_DOUBLE_EQ(b.y_min, 0);
    const Transform t = frame(b);
    EXPECT_DOUBLE_EQ(t.px_per_unit_x(), t.px_per_unit_y());
    // A tall frame widens y instead.
    b = equal_aspect(Bounds::of(0, 10, 0, 10), 100, 300);
    EXPECT_DOUBLE_EQ(b.y_min, -10);
    EXPECT_DOUBLE_EQ(b.y_max, 20);
}

TEST(ChartTransform, MapsBothWaysWithYUpwards) {
    const Transform t = frame(Bounds::of(-2, 2, 0, 10));
    EXPECT_EQ(t.to_screen({-2, 0}).x, 100);
    EXPECT_EQ(t.to_screen({-2, 0}).y, 250);  // bottom edge
    EXPECT_EQ(t.to_screen({2, 10}).y, 50);   // top edge
    EXPECT_EQ(t.to_screen({0, 5}).x, 300);
    // Pointer conversion: subtract the frame origin, divide by points per unit, add the minimum.
    const PlotPoint p = t.to_plot(ImVec2(200, 150));
    EXPECT_DOUBLE_EQ(p.x, -1.0);
    EXPECT_DOUBLE_EQ(p.y, 5.0);
    EXPECT_FALSE(t.contains(ImVec2(99, 100)));

    PlotResponse r;
    r.transform = t;
    r.pointer = ImVec2(200, 150);
    EXPECT_FALSE(plot_pointer_pos(r).has_value());  // not hovered
    r.hovered = true;
    ASSERT_TRUE(plot_pointer_pos(r).has_value());
    EXPECT_EQ(*plot_pointer_pos(r), (PlotPoint{-1.0, 5.0}));
    r.pointer.reset();
    EXPECT_FALSE(plot_pointer_pos(r).has_value());
}

TEST(ChartTransform, PanFollowsThePointerAndZoomKeepsTheCentre) {
    const Bounds b = Bounds::of(0, 4, 0, 2);
    const Transform t = frame(b);  // 100 px per unit on both axes
    const Bounds p = panned(b, t, ImVec2(100, -100));  // drag right and up
    EXPECT_EQ(p, Bounds::of(-1, 3, -1, 1));
    const Bounds z = zoomed(b, {1, 1}, 2, 2);
    EXPECT_EQ(z, Bounds::of(0.5, 2.5, 0.5, 1.5));
}

TEST(ChartTicks, NiceStepsAndLabels) {
    struct Case {
        double lo, hi;
        int count;
        double step;
        std::vector<double> values;
    };
    const Case cases[] = {
        {0, 10, 5, 2, {0, 2, 4, 6, 8, 10}},
        {-0.55, 0.55, 4, 0.5, {-0.5, 0, 0.5}},
        {0.3, 0.9, 10, 0.1, {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
        {1, 1e6, 5, 200000, {200000, 400000, 600000, 800000, 1e6}},
    };
    for (const Case& c : cases) {
        const Ticks t = nice_ticks(c.lo, c.hi, c.count);
        EXPECT_DOUBLE_EQ(t.step, c.step) << c.lo << ".." << c.hi;
        ASSERT_EQ(t.values.size(), c.values.size()) << c.lo << ".." << c.hi;
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(t.values[i], c.values[i], 1e-12);
    }
    EXPECT_TRUE(nice_ticks(1, 1, 5).values.empty());
    EXPECT_TRUE(nice_ticks(0, NAN, 5).values.empty());

    EXPECT_EQ(default_tick_label(4, 2), "4");
    EXPECT_EQ(default_tick_label(0.5, 0.5), "0.5");
    EXPECT_EQ(default_tick_label(0.30000000000000004, 0.1), "0.3");
    EXPECT_EQ(default_tick_label(-1e-17, 0.1), "0.0");  // never "-0.0"
    EXPECT_EQ(default_tick_label(250, 50), "250");
}

TEST(ChartReduction, KeepsEveryColumnsExtremesOfALongSeries) {
    // 20,000 points of a fast sine across a 400-pixel frame.
    std::vector<PlotPoint> pts;
    for (int i = 0; i < 20000; ++i) pts.push_back({i * 0.001, std::sin(i * 0.05)});
    const Transform t = frame(Bounds::of(0, 20, -1, 1));
    const std::vector<ImVec2> out = reduce_polyline(pts, t);
    EXPECT_LE(out.size(), 4u * 402);
    // Every pixel column holds the same lowest and highest y as the full series.
    std::map<long, std::pair<float, float>> full, reduced;
    auto add = [](auto& m, ImVec2 s) {
        auto [it, fresh] = m.try_emplace(std::lround(std::floor(s.x)), s.y, s.y);
        it->second.first = std::min(it->second.first, s.y);
        it->second.second = std::max(it->second.second, s.y);
    };
    for (const PlotPoint& p : pts) add(full, t.to_screen(p));
    for (const ImVec2& s : out) add(reduced, s);
    EXPECT_EQ(full, reduced);
    // The ends stay where they were.
    EXPECT_EQ(out.front().x, t.to_screen(pts.front()).x);
    EXPECT_EQ(out.back().y, t.to_screen(pts.back()).y);
}

TEST(ChartReduction, ShortAndTurningLinesKeepTheirPoints) {
    const Transform t = frame(Bounds::of(0, 10, 0, 10));
    // A closed triangle: x goes up, then back: all corners stay.
    const std::vector<PlotPoint> tri{{1, 1}, {9, 1}, {5, 9}, {1, 1}};
    const std::vector<ImVec2> out = reduce_polyline(tri, t);
    ASSERT_EQ(out.size(), 4u);
    for (std::size_t i = 0; i < tri.size(); ++i) EXPECT_EQ(out[i].x, t.to_screen(tri[i]).x);
    // Points far outside the frame collapse to the segment entering it.
    std::vector<PlotPoint> wide;
    for (int i = -100000; i <= 100000; ++i) wide.push_back({i * 0.01, 5});
    EXPECT_LE(reduce_polyline(wide, t).size(), 2u * 402 + 8);
    // Non-finite points are skipped.
    EXPECT_EQ(reduce_polyline(std::vector<PlotPoint>{{1, 1}, {NAN, 2}, {2, 2}}, t).size(), 2u);
    // A zig-zag that turns at every point is thinned to the cap.
    std::vector<PlotPoint> zig;
    for (int i = 0; i < 30000; ++i) zig.push_back({(i % 2) ? 9.0 : 1.0, i * 0.0003});
    EXPECT_EQ(reduce_polyline(zig, t).size(), kMaxLinePoints);
    // Thinning to the room left keeps both ends; below two points nothing is left to draw.
    std::vector<ImVec2> row;
    for (int i = 0; i < 1001; ++i) row.emplace_back(static_cast<float>(i), 0.0f);
    const std::vector<ImVec2> thin = thin_evenly(row, 11);
    ASSERT_EQ(thin.size(), 11u);
    EXPECT_EQ(thin.front().x, 0.0f);
    EXPECT_EQ(thin[5].x, 500.0f);
    EXPECT_EQ(thin.back().x, 1000.0f);
    EXPECT_EQ(thin_evenly(row, 2000).size(), row.size());
    EXPECT_TRUE(thin_evenly(row, 1).empty());
}

TEST(ChartReduction, MarkersOnePerPixelInsideTheFrame) {
    const Transform t = frame(Bounds::of(0, 4, 0, 2));
    std::vector<PlotPoint> pts;
    for (int i = 0; i < 5000; ++i) pts.push_back({1.0 + (i % 10) * 1e-4, 1.0});  // all in one pixel
    pts.push_back({3, 1});
    pts.push_back({30, 1});  // outside
    EXPECT_EQ(visible_markers(pts, t, 4).size(), 2u);
    EXPECT_EQ(visible_markers(std::vector<PlotPoint>{{1, 1}, {1, 1}}, t, 4).size(), 2u);  // few: drawn as given
}

TEST(ChartReduction, ThinBarsMergePerPixelColumn) {
    std::vector<ScreenRect> rects;
    rects.push_back({ImVec2(0, 10), ImVec2(5, 50), 0});  // wide: kept as it is
    for (std::size_t i = 0; i < 1000; ++i) {
        const float x = 100.0f + static_cast<float>(i) * 0.01f;  // 10 columns, 100 bars each
        rects.push_back({ImVec2(x, 50.0f - static_cast<float>(i % 37)), ImVec2(x + 0.005f, 50), i + 1});
    }
    const std::vector<ScreenRect> out = merge_thin_rects(rects, false);
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(out[0].max.x, 5);
    for (std::size_t c = 0; c < 10; ++c) {
        const ScreenRect& m = out[c + 1];
        EXPECT_EQ(m.min.x, 100.0f + c) << c;
        EXPECT_EQ(m.max.x, 101.0f + c) << c;
        EXPECT_EQ(m.min.y, 14.0f) << c;  // the tallest bar of the column (36 high)
        EXPECT_EQ(m.max.y, 50.0f) << c;
        EXPECT_EQ(m.source, c * 100 + 1) << c;
    }
    // Horizontal bars merge per row.
    const std::vector<ScreenRect> rows{{ImVec2(0, 3.1f), ImVec2(10, 3.2f), 0}, {ImVec2(0, 3.5f), ImVec2(20, 3.6f), 1}};
    const auto merged = merge_thin_rects(rows, true);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].max.x, 20);
}

TEST(ChartStrokes, DashesAndDots) {
    const std::vector<ImVec2> line{ImVec2(0, 0), ImVec2(100, 0)};
    const auto dashes = dash_segments(line, 10, 1000);
    ASSERT_EQ(dashes.size(), 5u);
    EXPECT_EQ(dashes[1].first.x, 20);
    EXPECT_EQ(dashes[1].second.x, 30);
    // A dash carries on round a corner, in two pieces.
    const std::vector<ImVec2> corner{ImVec2(0, 0), ImVec2(5, 0), ImVec2(5, 5)};
    const auto bent = dash_segments(corner, 10, 1000);
    ASSERT_EQ(bent.size(), 2u);
    EXPECT_EQ(bent[0].second.y, 0);
    EXPECT_EQ(bent[1].second.y, 5);
    const auto dots = dot_positions(line, 5, 1000);
    EXPECT_EQ(dots.size(), 21u);
    EXPECT_EQ(dots[3].x, 15);
    EXPECT_LE(dash_segments(std::vector<ImVec2>{ImVec2(0, 0), ImVec2(1e6, 0)}, 1, 500).size(), 500u);
}

TEST(ChartLegend, SharedNamesListedOnceInOrder) {
    const std::vector<std::string> names{"accumulator path", "", "E(F_p)", "accumulator path", "G"};
    EXPECT_EQ(legend_names(names), (std::vector<std::string>{"accumulator path", "E(F_p)", "G"}));
}

TEST(ChartHelpers, RectParallelogramAndUnitPoints) {
    const ImU32 green = IM_COL32(67, 160, 71, 255);
    const Polygon p = plot_parallelogram("good basis B", {1, 2}, {3, 0}, {1, 2}, green);
    EXPECT_EQ(p.corners, (std::vector<PlotPoint>{{1, 2}, {4, 2}, {5, 4}, {2, 4}}));
    // 15 % of every channel, alpha included: alpha 38; the colour itself in straight alpha.
    EXPECT_EQ((p.fill >> IM_COL32_A_SHIFT) & 0xFF, 38u);
    EXPECT_NEAR(static_cast<int>((p.fill >> IM_COL32_R_SHIFT) & 0xFF), 67, 4);
    EXPECT_NEAR(static_cast<int>((p.fill >> IM_COL32_G_SHIFT) & 0xFF), 160, 4);
    EXPECT_EQ(p.outline.colour, green);
    EXPECT_FLOAT_EQ(p.outline.width, 1.5f);

    PlotConfig cfg;
    cfg.id = "t";
    Plot plot(cfg);
    plot_rect(plot, "r", 1, 2, 3, 4, green);
    ASSERT_EQ(plot.items().size(), 1u);
    const Polygon& r = std::get<Polygon>(plot.items()[0]);
    EXPECT_EQ(r.corners, (std::vector<PlotPoint>{{1, 2}, {4, 2}, {4, 6}, {1, 6}}));
    EXPECT_EQ(r.fill, IM_COL32(67, 160, 71, 38));

    EXPECT_TRUE(unit_points(0).empty());
    EXPECT_EQ(unit_points(3), (std::vector<PlotPoint>{{0, 1}, {1, 1}, {2, 1}}));
}

}  // namespace
}  // namespace qm::ui::chart
