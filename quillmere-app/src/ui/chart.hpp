#pragma once
// Charts on ImGui's draw list: lines, markers, bars, polygons, arrows, text, reference lines,
// a legend whose entries hide their items, axis labels and ticks, pan/zoom/reset.
//
//   chart::PlotConfig cfg{.id = "pi_plot", .height = 220, .x_label = "x", .y_label = "count"};
//   chart::Plot plot(cfg);
//   plot.line({.name = "x / ln x", .points = est, .stroke = {palette::warning, 1.5f}});
//   chart::PlotResponse r = plot.show();
//
// The view (after a pan or zoom) and the hidden legend entries live in ImGui's storage of the
// current window under the plot's id, like any widget's memory.
#include <imgui.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/chart_model.hpp"

namespace qm::ui::chart {

enum class LineStyle { solid, dashed, dotted };

struct Stroke {
    ImU32 colour = IM_COL32(30, 136, 229, 255);
    float width = 1.0f;  // points
    LineStyle style = LineStyle::solid;
    float spacing = 10.0f;  // dash length, or distance between dots, in points
};

enum class Marker { circle, square, diamond, cross, plus, asterisk };
enum class Corner { left_top, right_top, left_bottom, right_bottom };
// Which point of the text box sits on the item's position.
enum class Anchor { centre, left_top, centre_top, right_top, left_centre, right_centre, left_bottom, centre_bottom, right_bottom };

struct Line {
    std::string name{};  // empty: no legend entry
    std::vector<PlotPoint> points{};
    Stroke stroke{};
};

struct Points {
    std::string name{};
    std::vector<PlotPoint> points{};
    ImU32 colour = IM_COL32(30, 136, 229, 255);
    Marker shape = Marker::circle;
    float radius = 3.0f;  // points
    bool filled = true;
};

struct Bar {
    double position = 0.0;  // centre along the category axis
    double value = 0.0;     // height (or length for horizontal bars), from base
    double width = 1.0;
    double base = 0.0;
    std::string name{};  // shown while the pointer is over the bar
    std::optional<ImU32> fill{};     // default: the chart's fill
    std::optional<ImU32> outline{};  // default: the chart's outline
};

struct BarChart {
    std::string name{};
    std::vector<Bar> bars{};
    ImU32 colour = IM_COL32(30, 136, 229, 255);  // outline and legend swatch
    // Fill: the colour faded to fill_strength (each channel and alpha scaled).
    double fill_strength = 0.2;
    bool horizontal = false;
};

struct Polygon {  // convex, corners in order
    std::string name{};
    std::vector<PlotPoint> corners{};
    ImU32 fill = 0;
    Stroke outline{};
};

struct Arrows {
    std::string name{};
    std::vector<PlotPoint> origins{};
    std::vector<PlotPoint> tips{};  // paired with origins
    ImU32 colour = IM_COL32(30, 136, 229, 255);
    float width = 1.5f;
    float head_length = 10.0f;  // points
};

struct HLine {  // across the whole frame
    std::string name{};
    double y = 0.0;
    Stroke stroke{};
};
struct VLine {
    std::string name{};
    double x = 0.0;
    Stroke stroke{};
};

struct TextItem {
    std::string name{};
    PlotPoint position{};
    std::string text{};
    std::optional<ImU32> colour{};  // default: the theme's text colour
    float size = 14.0f;  // points
    Anchor anchor = Anchor::centre;
    bool strong = false;
};

using Item = std::variant<Line, Points, BarChart, Polygon, Arrows, HLine, VLine, TextItem>;

struct PlotConfig {
    std::string id{};
    float width = 0.0f;  // points; 0 = the available width
    float height = 200.0f;
    bool legend = false;
    Corner legend_corner = Corner::right_top;
    std::string x_label{}, y_label{};
    TickFormatter x_formatter, y_formatter;  // default: default_tick_label
    GridMarks x_marks, y_marks;              // default: nice_ticks
    bool x_grid = true, y_grid = true;
    bool data_aspect_equal = false;
    // Fixed axis ranges: not fitted to the data (until the user pans or zooms).
    std::optional<std::pair<double, double>> x_range, y_range;
    // Points the fitted view always includes.
    std::vector<PlotPoint> include{};
    std::vector<double> include_x{}, include_y{};
    double margin_fraction = 0.05;
    bool allow_drag = true;
    bool allow_zoom = true;  // Ctrl + scroll wheel
    bool allow_scroll = false;  // scroll wheel pans (off: it scrolls the page)
    bool allow_double_click_reset = true;
};

struct PlotResponse {
    bool hovered = false;
    bool clicked = false;  // primary button pressed and released without a drag
    bool dragged = false;
    std::optional<ImVec2> pointer{};  // the latest pointer position, screen pixels
    Transform transform{};
    bool legend_hovered = false;
};

class Plot {
public:
    explicit Plot(PlotConfig config);

    void add(Item item);
    void line(Line l) { add(std::move(l)); }
    void points(Points p) { add(std::move(p)); }
    void bars(BarChart b) { add(std::move(b)); }
    void polygon(Polygon p) { add(std::move(p)); }
    void arrows(Arrows a) { add(std::move(a)); }
    void hline(HLine h) { add(std::move(h)); }
    void vline(VLine v) { add(std::move(v)); }
    void text(TextItem t) { add(std::move(t)); }

    const PlotConfig& config() const { return config_; }
    const std::vector<Item>& items() const { return items_; }

    // Lays out, handles input and draws the plot at the cursor.
    PlotResponse show();

private:
    PlotConfig config_;
    std::vector<Item> items_{};
};

const std::string& item_name(const Item& item);
// Bounds of an item's data (lines across the frame count on their one axis only).
Bounds item_bounds(const Item& item);
// The view that fits the visible items and the config's includes and fixed ranges.
Bounds fitted_bounds(const PlotConfig& config, std::span<const Item> items,
                     std::span<const std::string> hidden);

}  // namespace qm::ui::chart

namespace qm::ui {

// The pointer in plot coordinates while the plot is hovered.
std::optional<chart::PlotPoint> plot_pointer_pos(const chart::PlotResponse& response);

// An axis-aligned rectangle with corners (x, y) and (x + width, y + height): the colour at
// 15 % fill, outlined 1.5 points.
void plot_rect(chart::Plot& plot, std::string name, double x, double y, double width, double height,
               ImU32 colour);

// Corners origin, origin + u, origin + u + v, origin + v; fill is the colour faded to 15 %
// (every channel and alpha × 0.15, rounded), outline solid 1.5 points in the opaque colour.
chart::Polygon plot_parallelogram(std::string name, chart::PlotPoint origin, chart::PlotPoint u,
                                  chart::PlotPoint v, ImU32 colour);

// (i, 1.0) for i = 0 … n−1.
std::vector<chart::PlotPoint> unit_points(std::size_t n);

}  // namespace qm::ui
