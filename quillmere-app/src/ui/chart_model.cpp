/*
 * Tracks the data range of a chart, maps it to screen pixels and cuts long series down to what
 * those pixels can show. A Bounds grows from the data, can be widened by with_margin or
 * equal_aspect, and serves as the plot side of a Transform. reduce_polyline and visible_markers
 * send their points through Transform::to_screen, and dash_segments and dot_positions walk along
 * lines already in screen points. Apart from the Bounds methods that grow the box in place, the
 * functions return new values and keep no state between calls.
 */
#include "ui/chart_model.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm::ui::chart {

// [SECTION] Bounds

Bounds Bounds::of(double x_min, double x_max, double y_min, double y_max) {
    // Going through extend sorts the ends, so x ends of 5 and 1 give 1 to 5, and a non-finite end
    // is dropped.
    Bounds b;
    b.extend_x(x_min);
    b.extend_x(x_max);
    b.extend_y(y_min);
    b.extend_y(y_max);
    return b;
}

void Bounds::extend_x(double x) {
    if (!std::isfinite(x)) return;
    // The first value sets both ends; otherwise the default 0 would join the range and data from 5
    // to 9 would span 0 to 9.
    if (!has_x) {
        x_min = x_max = x;
        has_x = true;
    } else {
        x_min = std::min(x_min, x);
        x_max = std::max(x_max, x);
    }
}

void Bounds::extend_y(double y) {
    if (!std::isfinite(y)) return;
    if (!has_y) {
        y_min = y_max = y;
        has_y = true;
    } else {
        y_min = std::min(y_min, y);
        y_max = std::max(y_max, y);
    }
}

void Bounds::merge(const Bounds& b) {
    // An axis without values still holds 0 at both ends, which must not be merged as data.
    if (b.has_x) {
        extend_x(b.x_min);
        extend_x(b.x_max);
    }
    if (b.has_y) {
        extend_y(b.y_min);
        extend_y(b.y_max);
    }
}

namespace {
void widen(double& lo, double& hi, bool& has, double fraction) {
    if (!has) {
        lo = -0.5;
        hi = 0.5;
        has = true;
        return;
    }
    const double span = hi - lo;
    // The negated test also catches NaN. The half width grows with the value, because 0.5 would
    // vanish in rounding beside a huge one: around 3 the axis becomes 2.5 to 3.5, around 1e12 it
    // gains 1000 on each side.
    if (!(span > 0.0) || !std::isfinite(span)) {
        const double half = std::max(0.5, std::fabs(lo) * 1e-9);
        lo -= half;
        hi += half;
        return;
    }
    lo -= span * fraction;
    hi += span * fraction;
}
}  // namespace

Bounds with_margin(Bounds b, double fraction) {
    widen(b.x_min, b.x_max, b.has_x, fraction);
    widen(b.y_min, b.y_max, b.has_y, fraction);
    return b;
}

Bounds equal_aspect(Bounds b, float width_px, float height_px) {
    if (!b.valid() || !(width_px > 0) || !(height_px > 0) || !(b.width() > 0) || !(b.height() > 0)) return b;
    const double w = width_px, h = height_px;
    // Only growing an axis means nothing already in the box is cut off. A 10 by 10 box in a 200 by
    // 100 frame gives grow = (10 * 200 / 100 - 10) / 2 = 5, after which both axes have 10 pixels
    // per unit.
    if (w / h > b.width() / b.height()) {
        const double grow = (b.height() * w / h - b.width()) / 2.0;
        b.x_min -= grow;
        b.x_max += grow;
    } else {
        const double grow = (b.width() * h / w - b.height()) / 2.0;
        b.y_min -= grow;
        b.y_max += grow;
    }
    return b;
}

// [SECTION] Transform

double Transform::px_per_unit_x() const {
    const double span = bounds.width();
    // The fallback of 1 keeps to_plot and panned from dividing by zero when the span is zero.
    return span > 0 ? (max.x - min.x) / span : 1.0;
}

double Transform::px_per_unit_y() const {
    const double span = bounds.height();
    return span > 0 ? (max.y - min.y) / span : 1.0;
}

ImVec2 Transform::to_screen(PlotPoint p) const {
    const double sx = min.x + (p.x - bounds.x_min) * px_per_unit_x();
    // Measured up from the bottom edge: with the frame from 100 to 300 and y from 0 to 10, 2.5
    // lands at 300 - 2.5 * 20 = 250.
    const double sy = max.y - (p.y - bounds.y_min) * px_per_unit_y();
    // Far-off points stay far off without overflowing a float.
    auto clampf = [](double v) { return static_cast<float>(std::clamp(std::isnan(v) ? 0.0 : v, -1e7, 1e7)); };
    return ImVec2(clampf(sx), clampf(sy));
}

PlotPoint Transform::to_plot(ImVec2 s) const {
    // Inverts to_screen, except for points that its clamp moved.
    return {bounds.x_min + (s.x - min.x) / px_per_unit_x(), bounds.y_min + (max.y - s.y) / px_per_unit_y()};
}

bool Transform::contains(ImVec2 s) const { return s.x >= min.x && s.x <= max.x && s.y >= min.y && s.y <= max.y; }

Bounds panned(const Bounds& b, const Transform& t, ImVec2 delta_px) {
    Bounds out = b;
    const double dx = delta_px.x / t.px_per_unit_x();
    const double dy = delta_px.y / t.px_per_unit_y();
    // The box moves against the pointer: 50 pixels to the right at 10 pixels per unit turn 0 to 10
    // into -5 to 5. y takes the opposite sign because screen y grows downwards.
    out.x_min -= dx;
    out.x_max -= dx;
    out.y_min += dy;
    out.y_max += dy;
    return out;
}

Bounds zoomed(const Bounds& b, PlotPoint c, double fx, double fy) {
    Bounds out = b;
    // A zero, negative or NaN factor leaves its axis alone. Otherwise c keeps its relative place:
    // 0 to 10 around 2 at factor 2 becomes 1 to 6, with 2 still a fifth of the way in.
    if (fx > 0) {
        out.x_min = c.x + (b.x_min - c.x) / fx;
        out.x_max = c.x + (b.x_max - c.x) / fx;
    }
    if (fy > 0) {
        out.y_min = c.y + (b.y_min - c.y) / fy;
        out.y_max = c.y + (b.y_max - c.y) / fy;
    }
    return out;
}

// [SECTION] Ticks

Ticks nice_ticks(double min, double max, int max_count) {
    Ticks t;
    if (!std::isfinite(min) || !std::isfinite(max) || !(max > min) || max_count < 1) return t;
    // The step is the first of 1, 2, 5 or 10 times mag that reaches raw. For 0 to 97 with
    // max_count 5, raw is 19.4, mag is 10 and the step is 20.
    const double raw = (max - min) / max_count;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag * 10;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (mag * m >= raw) {
            step = mag * m;
            break;
        }
    t.step = step;
    // The slack keeps a mark at an end that rounding put just off a multiple: 0.3 / 0.1 comes out
    // slightly below 3, and a bare floor would give 2.
    const double first = std::ceil(min / step - 1e-9);
    const double last = std::floor(max / step + 1e-9);
    // Beyond 1001 marks the caller gets the step but no values.
    if (last - first > 1000) return t;
    for (double k = first; k <= last; ++k) {
        double v = k * step;
        // With min at 0 the ceil above yields -0.0, which this turns into a plain 0.
        if (std::fabs(v) < step * 1e-9) v = 0.0;
        t.values.push_back(v);
    }
    return t;
}

std::string default_tick_label(double value, double step) {
    if (!std::isfinite(value)) return "";
    int decimals = 0;
    // Enough decimals for a step with one significant digit: 0.05 gives 2, 20 gives 0. The 1e-9
    // stops a log10 just under a whole number from adding a decimal.
    if (step > 0 && std::isfinite(step)) decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 12);
    if (step > 0 && std::fabs(value) < step * 1e-6) value = 0.0;  // rounding dust of a zero mark
    if (std::fabs(value) >= 1e15) return fmt::format("{:g}", value);
    std::string s = fmt::format("{:.{}f}", value, decimals);
    // For example, -0.004 at step 0.01 formats as "-0.00" and becomes "0.00".
    if (s.find_first_not_of("-0.") == std::string::npos && s.front() == '-') s.erase(0, 1);  // no "-0"
    return s;
}

// [SECTION] Reduction

std::vector<ImVec2> reduce_polyline(std::span<const PlotPoint> points, const Transform& t) {
    std::vector<ImVec2> out;
    out.reserve(std::min<std::size_t>(points.size(), 4096));
    // Column bucket of the current run: its first, lowest, highest and last point.
    bool open = false;
    long column = 0;
    ImVec2 first, lo, hi, last;
    bool lo_before_hi = true;
    int direction = 0;  // of x within the current run: +1, -1 or 0 (not yet known)
    // Writes at most four points per run. push drops a point equal to the one before it, so a run
    // of one point yields one point, not four.
    auto flush = [&] {
        if (!open) return;
        auto push = [&](ImVec2 p) {
            if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
        };
        push(first);
        if (lo_before_hi) {
            push(lo);
            push(hi);
        } else {
            push(hi);
            push(lo);
        }
        push(last);
        open = false;
    };
    // One column past each side; to_screen's clamp keeps the values well within range for lround.
    const long left_col = std::lround(std::floor(t.min.x)) - 1;
    const long right_col = std::lround(std::floor(t.max.x)) + 1;
    double prev_x = 0;
    bool have_prev = false;
    for (const PlotPoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {  // a gap ends the run; lines resume after it
            flush();
            have_prev = false;
            direction = 0;
            continue;
        }
        const ImVec2 s = t.to_screen(p);
        // Columns beyond the frame's sides gather into one each: only the segment that
        // enters the frame matters there.
        const long col = std::clamp(std::lround(std::floor(s.x)), left_col, right_col);
        int dir = 0;
        // Compares plot x, not columns, so a turn within a single pixel is noticed. Equal x leaves
        // the direction as it was.
        if (have_prev) dir = p.x > prev_x ? 1 : p.x < prev_x ? -1 : 0;
        if (dir != 0 && direction != 0 && dir != direction) {
            // x turned back: the run ends here and the next begins at its last point.
            const ImVec2 keep = last;
            flush();
            first = lo = hi = last = keep;
            column = std::clamp(std::lround(std::floor(keep.x)), left_col, right_col);
            open = true;
            lo_before_hi = true;
        }
        if (dir != 0) direction = dir;
        prev_x = p.x;
        have_prev = true;
        if (open && col == column) {
            if (s.y > lo.y) lo = s, lo_before_hi = false;  // screen y grows downwards: lowest value
            if (s.y < hi.y) hi = s, lo_before_hi = true;
            last = s;
            continue;
        }
        flush();
        first = lo = hi = last = s;
        column = col;
        open = true;
        lo_before_hi = true;
    }
    // The last run is still open when the loop ends.
    flush();
    // A line that keeps turning back on itself: thin it evenly, ends kept.
    if (out.size() > kMaxLinePoints) out = thin_evenly(out, kMaxLinePoints);
    return out;
}

std::vector<ImVec2> thin_evenly(std::span<const ImVec2> points, std::size_t max_points) {
    if (points.size() <= max_points) return {points.begin(), points.end()};
    // Also protects the stride, whose divisor would be 0 for max_points 1.
    if (max_points < 2) return {};
    std::vector<ImVec2> thin;
    thin.reserve(max_points);
    // Ten points cut to four give stride 3 and indices 0, 3, 6 and 9. The stride exceeds 1 here,
    // so no index repeats.
    const double stride = static_cast<double>(points.size() - 1) / static_cast<double>(max_points - 1);
    for (std::size_t k = 0; k < max_points; ++k) thin.push_back(points[static_cast<std::size_t>(std::llround(k * stride))]);
    return thin;
}

std::vector<ImVec2> visible_markers(std::span<const PlotPoint> points, const Transform& t, float margin_px) {
    std::vector<ImVec2> out;
    std::vector<std::pair<long, long>> cells;
    for (const PlotPoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        const ImVec2 s = t.to_screen(p);
        if (s.x < t.min.x - margin_px || s.x > t.max.x + margin_px || s.y < t.min.y - margin_px || s.y > t.max.y + margin_px)
            continue;
        out.push_back(s);
        cells.emplace_back(std::lround(s.x), std::lround(s.y));
    }
    // Short lists come back whole, even where markers share a pixel.
    if (out.size() < 256) return out;
    // Many markers: one per pixel, the last drawn on top as before.
    std::vector<std::size_t> order(out.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stability keeps markers of one cell in drawing order, so the last of each group is the
    // topmost.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cells[a] < cells[b]; });
    std::vector<bool> keep(out.size(), false);
    for (std::size_t i = 0; i < order.size(); ++i)
        if (i + 1 == order.size() || cells[order[i]] != cells[order[i + 1]]) keep[order[i]] = true;
    std::vector<ImVec2> unique;
    // Walking the original order restores the drawing order after the sort.
    for (std::size_t i = 0; i < out.size(); ++i)
        if (keep[i]) unique.push_back(out[i]);
    return unique;
}

std::vector<std::pair<ImVec2, ImVec2>> dash_segments(std::span<const ImVec2> line, float length, std::size_t max_pieces) {
    std::vector<std::pair<ImVec2, ImVec2>> out;
    if (line.size() < 2 || !(length > 0.5f)) return out;
    bool on = true;
    // Carried across corners along with on, so the pattern does not restart there. With length 5,
    // a 12 pixel segment gives a dash, a gap and a 2 pixel dash, leaving 3 for the next segment.
    float left = length;  // of the current dash or gap
    for (std::size_t i = 1; i < line.size() && out.size() < max_pieces; ++i) {
        ImVec2 a = line[i - 1];
        const ImVec2 b = line[i];
        float seg = std::hypot(b.x - a.x, b.y - a.y);
        while (seg > 0.0f && out.size() < max_pieces) {
            const float take = std::min(seg, left);
            const float f = take / seg;
            const ImVec2 m(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
            if (on) out.emplace_back(a, m);  // a dash round a corner is two pieces
            left -= take;
            seg -= take;
            a = m;
            if (left <= 0.0f) {
                on = !on;
                left = length;
            }
        }
    }
    return out;
}

std::vector<ImVec2> dot_positions(std::span<const ImVec2> line, float spacing, std::size_t max_pieces) {
    std::vector<ImVec2> out;
    if (line.empty() || !(spacing > 0.5f)) return out;
    out.push_back(line[0]);
    float to_next = spacing;
    for (std::size_t i = 1; i < line.size() && out.size() < max_pieces; ++i) {
        ImVec2 a = line[i - 1];
        const ImVec2 b = line[i];
        float seg = std::hypot(b.x - a.x, b.y - a.y);
        while (seg >= to_next && out.size() < max_pieces) {
            const float f = to_next / seg;
            a = ImVec2(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
            out.push_back(a);
            seg -= to_next;
            to_next = spacing;
        }
        // The unused distance carries over: at spacing 10, a first segment of 25 has dots at 0, 10
        // and 20, and the next falls 5 pixels into the following segment.
        to_next -= seg;
    }
    return out;
}

std::vector<ScreenRect> merge_thin_rects(std::span<const ScreenRect> rects, bool horizontal) {
    std::vector<ScreenRect> out;
    // Per column: the merged box, by column number, in order of first appearance.
    std::vector<std::pair<long, std::size_t>> columns;
    auto across = [&](const ScreenRect& r) { return horizontal ? r.max.y - r.min.y : r.max.x - r.min.x; };
    for (const ScreenRect& r : rects) {
        if (across(r) >= 1.0f) {
            out.push_back(r);
            continue;
        }
        const float centre = horizontal ? (r.min.y + r.max.y) / 2 : (r.min.x + r.max.x) / 2;
        const long col = std::lround(std::floor(centre));
        // columns stays sorted by column number for this search, while out keeps the order of
        // first appearance.
        auto it = std::lower_bound(columns.begin(), columns.end(), std::pair<long, std::size_t>{col, 0},
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
        if (it != columns.end() && it->first == col) {
            ScreenRect& m = out[it->second];
            m.min.x = std::min(m.min.x, r.min.x);
            m.min.y = std::min(m.min.y, r.min.y);
            m.max.x = std::max(m.max.x, r.max.x);
            m.max.y = std::max(m.max.y, r.max.y);
            continue;
        }
        ScreenRect m = r;
        if (horizontal) {
            // The first thin box is snapped to a full pixel, so one from 10.2 to 10.5 covers 10 to
            // 11.
            m.min.y = static_cast<float>(col);
            m.max.y = static_cast<float>(col + 1);
        } else {
            m.min.x = static_cast<float>(col);
            m.max.x = static_cast<float>(col + 1);
        }
        // Must precede the push_back, since out.size() is the index the box is about to take.
        columns.insert(it, {col, out.size()});
        out.push_back(m);
    }
    return out;
}

std::vector<std::string> legend_names(std::span<const std::string> item_names) {
    std::vector<std::string> out;
    for (const std::string& n : item_names)
        if (!n.empty() && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    return out;
}

}  // namespace qm::ui::chart
