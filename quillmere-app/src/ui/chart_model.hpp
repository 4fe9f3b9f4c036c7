#pragma once
// The chart's arithmetic, apart from any drawing: bounds, the plot-to-screen mapping, tick
// positions and labels, pan and zoom, and the reduction of long series to what a frame of
// pixels can show (one draw list holds at most 65,535 vertices).
#include <imgui.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qm::ui::chart {

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const PlotPoint&) const = default;
};

// An axis-aligned box in plot units. Empty until something extends it.
struct Bounds {
    double x_min = 0.0, x_max = 0.0, y_min = 0.0, y_max = 0.0;
    bool has_x = false, has_y = false;

    static Bounds of(double x_min, double x_max, double y_min, double y_max);
    bool valid() const { return has_x && has_y; }
    double width() const { return x_max - x_min; }
    double height() const { return y_max - y_min; }
    void extend_x(double x);  // non-finite values are ignored
    void extend_y(double y);
    void extend(PlotPoint p) { extend_x(p.x); extend_y(p.y); }
    void merge(const Bounds& b);
    bool operator==(const Bounds&) const = default;
};

// Widens each axis by fraction of its span on both sides; an axis of zero span (or none)
// becomes at least ±0.5 around its value (0 when there is no value).
Bounds with_margin(Bounds b, double fraction);

// Widens one axis on both sides so that one unit spans as many pixels on x as on y.
Bounds equal_aspect(Bounds b, float width_px, float height_px);

// Plot units ↔ screen pixels for one frame rectangle; y counts upwards.
struct Transform {
    Bounds bounds{};
    ImVec2 min{0, 0}, max{1, 1};  // the frame on screen

    double px_per_unit_x() const;
    double px_per_unit_y() const;
    ImVec2 to_screen(PlotPoint p) const;
    PlotPoint to_plot(ImVec2 s) const;
    bool contains(ImVec2 s) const;
};

// Bounds moved by a pointer drag of delta pixels (content follows the pointer).
Bounds panned(const Bounds& b, const Transform& t, ImVec2 delta_px);
// Bounds zoomed by factor (> 1 zooms in) around a fixed plot point.
Bounds zoomed(const Bounds& b, PlotPoint centre, double factor_x, double factor_y);

// Tick positions: multiples of a 1-2-5 step inside [min, max] giving at most max_count marks.
struct Ticks {
    double step = 0.0;
    std::vector<double> values{};
};
Ticks nice_ticks(double min, double max, int max_count);
// Default mark text: as many decimals as the step needs, no "-0".
std::string default_tick_label(double value, double step);

using TickFormatter = std::function<std::string(double value, double step)>;
using GridMarks = std::function<std::vector<double>(double min, double max)>;

// Screen points of a polyline, reduced so that no more than a few points fall in one pixel
// column: inside each run of points whose x moves one way, every column keeps its first,
// lowest, highest and last point in their order. The shape drawn stays the same. Columns
// beyond the frame's sides collapse into one; non-finite points are skipped. At most
// kMaxLinePoints come out.
inline constexpr std::size_t kMaxLinePoints = 6000;
std::vector<ImVec2> reduce_polyline(std::span<const PlotPoint> points, const Transform& t);
// At most max_points of the points, evenly spaced along the list, first and last kept; none
// when max_points is below 2.
std::vector<ImVec2> thin_evenly(std::span<const ImVec2> points, std::size_t max_points);
// Screen centres of markers inside the frame (grown by margin_px), one per pixel cell.
std::vector<ImVec2> visible_markers(std::span<const PlotPoint> points, const Transform& t,
                                    float margin_px);

// Pieces of a dashed or dotted polyline: the dash segments along it (dash and gap each
// `length` pixels), or the dot centres `spacing` pixels apart. Capped by max_pieces.
std::vector<std::pair<ImVec2, ImVec2>> dash_segments(std::span<const ImVec2> line, float length,
                                                     std::size_t max_pieces);
std::vector<ImVec2> dot_positions(std::span<const ImVec2> line, float spacing, std::size_t max_pieces);

// A bar or any filled box on screen; min is the top-left corner.
struct ScreenRect {
    ImVec2 min{}, max{};
    std::size_t source = 0;  // index of the bar it came from (the first, when merged)
};
// Rectangles narrower than a pixel merged per pixel column (per row when horizontal): one
// box from the lowest to the highest edge of the rectangles centred in it. Rectangles at
// least a pixel wide come back unchanged.
std::vector<ScreenRect> merge_thin_rects(std::span<const ScreenRect> rects, bool horizontal);

// Legend names in order of first appearance, empty names left out.
std::vector<std::string> legend_names(std::span<const std::string> item_names);

}  // namespace qm::ui::chart
