/*
 * Turns a list of plot items into ImGui draw calls and handles pan, zoom, reset and legend clicks
 * in the same pass. A call of show reserves the widget's area, takes the stored user view or a fit
 * to the visible items as bounds, lays out frame and legend, applies the input, and then draws
 * grid, items and legend through one transform. The user view and the hidden names live in ImGui's
 * window storage, so a plot can be rebuilt for each frame without losing them. Drawing keeps an
 * eye on a vertex budget that counts everything in the window's draw list, not just this plot.
 * show must run inside an ImGui window, after the items have been added.
 */
#include "ui/chart.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/colours.hpp"
#include "ui/fonts.hpp"

namespace qm::ui::chart {

namespace {

// Past this many vertices in the window's draw list the remaining items are left out, so
// that no data can make ImGui overflow its 16-bit indices.
constexpr int kVertexBudget = 48000;
// Font sizes here are in points; show passes them through pt() before measuring or drawing.
constexpr float kTickFontPt = 11.0f;
// Tested between primitives, so the last one may end a little past the budget. 16-bit indices
// reach 65536 vertices, which leaves 17536 above the budget for that overshoot and for what is
// drawn afterwards.
bool over_budget(const ImDrawList* dl) { return dl->VtxBuffer.Size > kVertexBudget; }
// Vertices the window's draw list can still take within the budget.
std::size_t room(const ImDrawList* dl) { return static_cast<std::size_t>(std::max(0, kVertexBudget - dl->VtxBuffer.Size)); }
// The most vertices ImGui emits per point of a path: a thick anti-aliased polyline.
constexpr std::size_t kVerticesPerPathPoint = 4;
constexpr float kAxisFontPt = 12.0f;
constexpr float kLegendFontPt = 12.0f;

// [SECTION] Memory (ImGui storage of the current window)

struct Memory {
    ImGuiStorage* storage;
    // Seeds the keys below, so that plots with different ids in one window keep separate settings.
    ImGuiID base;

    ImGuiID key(const char* what) const { return ImHashStr(what, 0, base); }

    // ImGui's storage has no slot for a double, so its 64 bits are kept as two ints. 1.0 has the
    // bits 0x3FF0000000000000 and is stored as 0 under k and 0x3FF00000 under k + 1.
    void set_double(const char* what, double v) const {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        const ImGuiID k = key(what);
        storage->SetInt(k, static_cast<int>(static_cast<std::uint32_t>(bits)));
        storage->SetInt(k + 1, static_cast<int>(static_cast<std::uint32_t>(bits >> 32)));
    }
    double get_double(const char* what) const {
        const ImGuiID k = key(what);
        // The cast to unsigned must come before the widening: a negative int would otherwise
        // extend its sign into the upper 32 bits and spoil the high half when the two are joined.
        const std::uint64_t lo = static_cast<std::uint32_t>(storage->GetInt(k));
        const std::uint64_t hi = static_cast<std::uint32_t>(storage->GetInt(k + 1));
        const std::uint64_t bits = lo | (hi << 32);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    // The flag decides whether the four numbers mean anything. Storage answers false for an
    // unknown key, so a plot drawn for the first time has no user view.
    std::optional<Bounds> user_view() const {
        if (!storage->GetBool(key("user_view"))) return std::nullopt;
        return Bounds::of(get_double("x_min"), get_double("x_max"), get_double("y_min"), get_double("y_max"));
    }
    void set_user_view(const Bounds& b) const {
        // A view that is empty, reversed or infinite is dropped and the previous one stays, since
        // no scale to the frame can be made from it. Writing the test as !(width > 0) also turns
        // away NaN, which width <= 0 would let through.
        if (!b.valid() || !(b.width() > 0) || !(b.height() > 0) || !std::isfinite(b.width()) || !std::isfinite(b.height()))
            return;
        storage->SetBool(key("user_view"), true);
        set_double("x_min", b.x_min);
        set_double("x_max", b.x_max);
        set_double("y_min", b.y_min);
        set_double("y_max", b.y_max);
    }
    // Clearing the flag is enough: the old numbers stay in storage but are not read until
    // set_user_view overwrites them.
    void reset_view() const { storage->SetBool(key("user_view"), false); }

    // Series names are hashed under a seed of their own, which keeps a series called "x_min" apart
    // from the setting with that key.
    ImGuiID hidden_key(const std::string& name) const { return ImHashStr(name.c_str(), name.size(), key("hidden")); }
    bool hidden(const std::string& name) const { return storage->GetBool(hidden_key(name)); }
    void toggle(const std::string& name) const { storage->SetBool(hidden_key(name), !hidden(name)); }
};

// [SECTION] Items

ImU32 item_colour(const Item& item) {
    // Picks the one colour that stands for an item in the legend. A polygon gives its outline,
    // because its fill may be faint or absent, and text without a colour follows the theme.
    return std::visit(
        [](const auto& it) -> ImU32 {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, Line> || std::is_same_v<T, HLine> || std::is_same_v<T, VLine>)
                return it.stroke.colour;
            else if constexpr (std::is_same_v<T, Polygon>)
                return it.outline.colour;
            else if constexpr (std::is_same_v<T, TextItem>)
                return it.colour.value_or(ImGui::GetColorU32(ImGuiCol_Text));
            else
                return it.colour;
        },
        item);
}

// Two opposite corners describe a bar. Position 2, width 1, base 0 and value 5 give (1.5, 0) and
// (2.5, 5), or (0, 1.5) and (5, 2.5) when horizontal.
Bounds bar_bounds(const BarChart& b) {
    Bounds out;
    for (const Bar& bar : b.bars) {
        const double a = bar.position - bar.width / 2, z = bar.position + bar.width / 2;
        if (b.horizontal) {
            out.extend(PlotPoint{bar.base, a});
            out.extend(PlotPoint{bar.base + bar.value, z});
        } else {
            out.extend(PlotPoint{a, bar.base});
            out.extend(PlotPoint{z, bar.base + bar.value});
        }
    }
    return out;
}

void stroke_polyline(ImDrawList* dl, std::span<const ImVec2> pts, const Stroke& s, bool closed) {
    if (pts.size() < 2) return;
    const float w = pt(s.width);
    // Declared at function level because pts may be made to point into it and is read until the
    // end.
    std::vector<ImVec2> loop;
    // AddPolyline closes a path by a flag, but dashes and dots are computed from the points
    // themselves, so the closing edge exists for them only if the first point is repeated.
    if (closed && s.style != LineStyle::solid) {
        loop.assign(pts.begin(), pts.end());
        loop.push_back(pts.front());
        pts = loop;
    }
    switch (s.style) {
        case LineStyle::solid: {
            // A long line after other content gets only the room left, thinned evenly to fit.
            std::vector<ImVec2> fitted;
            // With 40000 vertices already in the list the room is 8000, which allows 2000 points
            // at four vertices a point.
            if (pts.size() * kVerticesPerPathPoint > room(dl)) {
                fitted = thin_evenly(pts, room(dl) / kVerticesPerPathPoint);
                pts = fitted;
                // A nearly full list can leave room for no point or a single one, and neither
                // makes a line.
                if (pts.size() < 2) break;
            }
            dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), s.colour, closed ? ImDrawFlags_Closed : 0, w);
            break;
        }
        case LineStyle::dashed:
            for (const auto& [a, b] : dash_segments(pts, pt(s.spacing), 4000)) {
                if (over_budget(dl)) break;
                dl->AddLine(a, b, s.colour, w);
            }
            break;
        case LineStyle::dotted:
            for (const ImVec2& p : dot_positions(pts, pt(s.spacing), 4000)) {
                if (over_budget(dl)) break;
                // The lower limit keeps the dots of very thin lines visible; a width of 2 pixels
                // gives a radius of 1.5. Six segments keep the vertex cost of a dot small.
                dl->AddCircleFilled(p, std::max(0.75f, w * 0.75f), s.colour, 6);
            }
            break;
    }
}

// Draws one marker around c, with r as its reach in pixels. The filled flag matters for circle,
// square and diamond; cross, plus and asterisk consist of strokes and ignore it.
void draw_marker(ImDrawList* dl, ImVec2 c, const Points& p, float r, int segments) {
    const ImU32 col = p.colour;
    // The stroke grows with the marker but stays at least one pixel wide: radius 10 gives 2,
    // radius 3 gives 1.
    const float w = std::max(1.0f, r / 5.0f);
    switch (p.shape) {
        case Marker::circle:
            if (p.filled) dl->AddCircleFilled(c, r, col, segments);
            else dl->AddCircle(c, r, col, segments, w);
            break;
        case Marker::square: {
            // A half side of 0.8 r keeps the square from looking much larger than a circle of
            // radius r; a half side of r would put its corners at 1.41 r.
            const float h = r * 0.8f;
            if (p.filled) dl->AddRectFilled(ImVec2(c.x - h, c.y - h), ImVec2(c.x + h, c.y + h), col);
            else dl->AddRect(ImVec2(c.x - h, c.y - h), ImVec2(c.x + h, c.y + h), col, 0, 0, w);
            break;
        }
        case Marker::diamond: {
            const ImVec2 a(c.x, c.y - r), b(c.x + r, c.y), d(c.x, c.y + r), e(c.x - r, c.y);
            if (p.filled) dl->AddQuadFilled(a, b, d, e, col);
            else dl->AddQuad(a, b, d, e, col, w);
            break;
        }
        case Marker::cross: {
            // 0.7071 is the cosine of 45°, so the tips of the diagonal strokes lie at distance r
            // from the centre, as those of the plus do.
            const float h = r * 0.7071f;
            dl->AddLine(ImVec2(c.x - h, c.y - h), ImVec2(c.x + h, c.y + h), col, w * 1.5f);
            dl->AddLine(ImVec2(c.x - h, c.y + h), ImVec2(c.x + h, c.y - h), col, w * 1.5f);
            break;
        }
        case Marker::plus:
            dl->AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x + r, c.y), col, w * 1.5f);
            dl->AddLine(ImVec2(c.x, c.y - r), ImVec2(c.x, c.y + r), col, w * 1.5f);
            break;
        case Marker::asterisk:
            // Each stroke runs through the centre to both sides, so three of them 60° apart make
            // six arms.
            for (float a : {90.0f, 30.0f, 150.0f}) {
                const float rad = a * static_cast<float>(M_PI) / 180.0f;
                const ImVec2 d(std::cos(rad) * r, std::sin(rad) * r);
                dl->AddLine(ImVec2(c.x - d.x, c.y - d.y), ImVec2(c.x + d.x, c.y + d.y), col, w * 1.5f);
            }
            break;
    }
}

// Returns the top left corner that puts the named point of a text box at pos. For pos (100, 50)
// and size (40, 10), right_bottom gives (60, 40) and centre gives (80, 45). Rounding places the
// text on whole pixels, where glyphs stay sharp.
ImVec2 anchored(ImVec2 pos, ImVec2 size, Anchor a) {
    float fx = 0.5f, fy = 0.5f;
    switch (a) {
        case Anchor::centre: break;
        case Anchor::left_top: fx = 0, fy = 0; break;
        case Anchor::centre_top: fy = 0; break;
        case Anchor::right_top: fx = 1, fy = 0; break;
        case Anchor::left_centre: fx = 0; break;
        case Anchor::right_centre: fx = 1; break;
        case Anchor::left_bottom: fx = 0, fy = 1; break;
        case Anchor::centre_bottom: fy = 1; break;
        case Anchor::right_bottom: fx = 1, fy = 1; break;
    }
    return ImVec2(std::round(pos.x - size.x * fx), std::round(pos.y - size.y * fy));
}

// The plotting area in screen pixels, without the tick labels and axis titles around it.
struct Frame {
    ImVec2 min, max;
};

// Draws one item through the transform. The pointer is empty when hovering must not count, and
// bar_tip is written only when the pointer lies in a named bar, so the caller can show the tooltip
// after the drawing is done.
void draw_item(ImDrawList* dl, const Item& item, const Transform& t, std::optional<ImVec2> pointer,
               std::string& bar_tip) {
    std::visit(
        [&](const auto& it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, Line>) {
                const std::vector<ImVec2> pts = reduce_polyline(it.points, t);
                stroke_polyline(dl, pts, it.stroke, false);
            } else if constexpr (std::is_same_v<T, Points>) {
                const float r = pt(it.radius);
                std::vector<ImVec2> centres = visible_markers(it.points, t, r + 2);
                // Zero lets ImGui choose the number of segments from the radius; beyond 800
                // markers six are used to save vertices. The count is taken before the thinning
                // below.
                const int segments = centres.size() > 800 ? 6 : 0;
                // Thin evenly to what the draw list can still take (about 32 vertices a marker).
                const std::size_t room = static_cast<std::size_t>(std::max(0, kVertexBudget - dl->VtxBuffer.Size)) / 32;
                // With no room left the stride would divide by zero, so thinning is skipped and
                // the budget test in the drawing loop ends the work instead.
                if (centres.size() > room && room > 0) {
                    std::vector<ImVec2> thin;
                    // With 35200 vertices in the list the room is 400 markers. 1000 centres then
                    // give a stride of 2.5 and the indices 0, 2, 5, 7 and so on up to 997, so the
                    // index stays below the size.
                    const double stride = static_cast<double>(centres.size()) / static_cast<double>(room);
                    for (std::size_t k = 0; k < room; ++k) thin.push_back(centres[static_cast<std::size_t>(k * stride)]);
                    centres.swap(thin);
                }
                for (const ImVec2& c : centres) {
                    if (over_budget(dl)) break;
                    draw_marker(dl, c, it, r, segments);
                }
            } else if constexpr (std::is_same_v<T, BarChart>) {
                const ImU32 default_fill = faded(it.colour, it.fill_strength);
                std::vector<ScreenRect> rects;
                for (std::size_t i = 0; i < it.bars.size(); ++i) {
                    const Bar& bar = it.bars[i];
                    PlotPoint a, b;
                    if (it.horizontal) {
                        a = {bar.base, bar.position - bar.width / 2};
                        b = {bar.base + bar.value, bar.position + bar.width / 2};
                    } else {
                        a = {bar.position - bar.width / 2, bar.base};
                        b = {bar.position + bar.width / 2, bar.base + bar.value};
                    }
                    const ImVec2 sa = t.to_screen(a), sb = t.to_screen(b);
                    // Sorting the corners is needed because a negative bar value swaps them and
                    // screen y runs downwards; the overlap and thickness tests below rely on lo
                    // being the smaller one.
                    const ImVec2 lo(std::min(sa.x, sb.x), std::min(sa.y, sb.y)), hi(std::max(sa.x, sb.x), std::max(sa.y, sb.y));
                    if (hi.x < t.min.x || lo.x > t.max.x || hi.y < t.min.y || lo.y > t.max.y) continue;
                    // The bar's index travels with its rectangle, because after culling and
                    // merging the position in rects no longer tells which bar it came from.
                    rects.push_back({lo, hi, i});
                }
                // Bars thinner than a pixel (thousands of them) become one box per pixel column.
                const bool merged = rects.size() > 64;
                // Up to 64 visible bars skip the merge, so each keeps its own rectangle even when
                // it is thin.
                if (merged) rects = merge_thin_rects(rects, it.horizontal);
                for (const ScreenRect& r : rects) {
                    if (over_budget(dl)) break;
                    const Bar& bar = it.bars[r.source];
                    // Thickness is measured across the bar, along the position axis. At one pixel
                    // or less an outline would cover the fill, so a single box in the outline
                    // colour replaces both.
                    const bool thin = (it.horizontal ? r.max.y - r.min.y : r.max.x - r.min.x) <= 1.0f;
                    if (thin) {
                        dl->AddRectFilled(r.min, r.max, bar.outline.value_or(it.colour));
                        continue;
                    }
                    dl->AddRectFilled(r.min, r.max, bar.fill.value_or(default_fill));
                    dl->AddRect(r.min, r.max, bar.outline.value_or(it.colour), 0, 0, pt(1));
                    // Thin boxes have left the loop by now and give no tooltip. Where named bars
                    // overlap, the one drawn last, which is the one on top, supplies the text.
                    if (pointer && !bar.name.empty() && pointer->x >= r.min.x && pointer->x <= r.max.x && pointer->y >= r.min.y &&
                        pointer->y <= r.max.y)
                        bar_tip = bar.name;
                }
            } else if constexpr (std::is_same_v<T, Polygon>) {
                // Fill and outline together count six vertices a corner, so a room of 600 allows
                // 100 corners.
                std::vector<ImVec2> pts;
                for (const PlotPoint& p : it.corners) pts.push_back(t.to_screen(p));
                // Fill (2 vertices a corner) and outline must both fit; fewer corners of a convex
                // polygon still make a convex polygon.
                if (pts.size() * (2 + kVerticesPerPathPoint) > room(dl))
                    pts = thin_evenly(pts, room(dl) / (2 + kVerticesPerPathPoint));
                // Fewer than three corners have no area, and a fill with zero alpha would cost
                // vertices without showing anything.
                if (pts.size() >= 3 && (it.fill & IM_COL32_A_MASK)) dl->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), it.fill);
                // The outline comes after the fill so that it stays on top, and it is closed, so
                // the corner list need not repeat its first point.
                stroke_polyline(dl, pts, it.outline, true);
            } else if constexpr (std::is_same_v<T, Arrows>) {
                const float w = pt(it.width), head = pt(it.head_length);
                // Origins and tips are paired by index; what the longer list has beyond the
                // shorter one is not drawn.
                for (std::size_t i = 0; i < it.origins.size() && i < it.tips.size() && !over_budget(dl); ++i) {
                    const ImVec2 a = t.to_screen(it.origins[i]), b = t.to_screen(it.tips[i]);
                    dl->AddLine(a, b, it.colour, w);
                    const float len = std::hypot(b.x - a.x, b.y - a.y);
                    // A shaft under half a pixel has no usable direction, and dividing by its
                    // length could divide by zero.
                    if (len < 0.5f) continue;
                    const ImVec2 u((b.x - a.x) / len, (b.y - a.y) / len);
                    // Limits the head to the length of the shaft, so that a short arrow does not
                    // get a head reaching behind its origin.
                    const float h = std::min(head, len);
                    for (float sgn : {1.0f, -1.0f}) {
                        // 25° either side of the shaft
                        const float c = std::cos(0.436f), s = std::sin(0.436f) * sgn;
                        // Takes the reversed shaft direction and turns it by the angle. For an
                        // arrow pointing right with h = 10, the two strokes end about 9.1 pixels
                        // behind the tip and 4.2 above and below it.
                        const ImVec2 d(-(u.x * c - u.y * s) * h, -(u.x * s + u.y * c) * h);
                        dl->AddLine(b, ImVec2(b.x + d.x, b.y + d.y), it.colour, w);
                    }
                }
            } else if constexpr (std::is_same_v<T, HLine>) {
                const float y = t.to_screen({t.bounds.x_min, it.y}).y;
                // The ends come from the frame, not from the data, so the line crosses the whole
                // plot at any pan or zoom.
                const ImVec2 pts[2] = {ImVec2(t.min.x, y), ImVec2(t.max.x, y)};
                stroke_polyline(dl, pts, it.stroke, false);
            } else if constexpr (std::is_same_v<T, VLine>) {
                const float x = t.to_screen({it.x, t.bounds.y_min}).x;
                const ImVec2 pts[2] = {ImVec2(x, t.min.y), ImVec2(x, t.max.y)};
                stroke_polyline(dl, pts, it.stroke, false);
            } else if constexpr (std::is_same_v<T, TextItem>) {
                ImFont* f = font(it.strong ? FontStyle::bold : FontStyle::regular, it.size);
                const std::string text = display_text(it.text);
                const float px = pt(it.size);
                const ImVec2 size = f->CalcTextSizeA(px, FLT_MAX, 0.0f, text.c_str(), text.c_str() + text.size());
                // The size was measured with the same font and pixel size as used here; the anchor
                // would be off otherwise.
                dl->AddText(f, px, anchored(t.to_screen(it.position), size, it.anchor),
                            it.colour.value_or(ImGui::GetColorU32(ImGuiCol_Text)), text.c_str(),
                            text.c_str() + text.size());
            }
        },
        item);
}

// Returns the grid marks for a range and reports through step the spacing that the tick labels are
// formatted with.
std::vector<double> marks_for(const GridMarks& custom, double lo, double hi, int max_count, double& step) {
    const Ticks nice = nice_ticks(lo, hi, max_count);
    // The computed step stays in force when a custom function returns fewer than two marks. Marks
    // 0, 5, 10 set it to 5; a lone mark at 3 keeps the computed one. Uneven marks are judged by
    // their first two.
    step = nice.step;
    if (!custom) return nice.values;
    std::vector<double> m = custom(lo, hi);
    if (m.size() >= 2) step = std::fabs(m[1] - m[0]);
    return m;
}

// Text rotated a quarter turn anticlockwise (reading upwards), centred on c.
void vertical_text(ImDrawList* dl, ImFont* f, float px, ImVec2 c, ImU32 col, const std::string& text) {
    const ImVec2 size = f->CalcTextSizeA(px, FLT_MAX, 0.0f, text.c_str(), text.c_str() + text.size());
    // Remembers where the text's vertices begin, so that the loop turns these and leaves earlier
    // content of the draw list alone.
    const int first = dl->VtxBuffer.Size;
    const ImVec2 pos(c.x - size.x / 2, c.y - size.y / 2);
    // Culling against a wide rectangle: the text is only turned into place afterwards.
    f->RenderText(dl, px, pos, col, ImVec4(-1e6f, -1e6f, 1e6f, 1e6f), text.c_str(), text.c_str() + text.size());
    for (int i = first; i < dl->VtxBuffer.Size; ++i) {
        ImVec2& p = dl->VtxBuffer[i].pos;
        const ImVec2 d(p.x - c.x, p.y - c.y);
        // Maps an offset (dx, dy) to (dy, -dx). The right end of the text at (10, 0) moves to (0,
        // -10), which is above the centre because screen y runs downwards, so the text reads
        // upwards.
        p = ImVec2(c.x + d.y, c.y - d.x);
    }
}

}  // namespace

// [SECTION] Bounds of items

const std::string& item_name(const Item& item) {
    // The result refers into the item and lives as long as it does. The spelled-out return type
    // matters: without it the lambda would return a copy and the reference would dangle.
    return std::visit([](const auto& it) -> const std::string& { return it.name; }, item);
}

// Gives the part of the plot an item wants to see. Horizontal and vertical lines ask for one axis
// only, and text counts with its position alone, because its size is fixed in pixels and not in
// plot units.
Bounds item_bounds(const Item& item) {
    return std::visit(
        [](const auto& it) -> Bounds {
            using T = std::decay_t<decltype(it)>;
            Bounds b;
            if constexpr (std::is_same_v<T, Line> || std::is_same_v<T, Points>) {
                for (const PlotPoint& p : it.points) b.extend(p);
            } else if constexpr (std::is_same_v<T, BarChart>) {
                b = bar_bounds(it);
            } else if constexpr (std::is_same_v<T, Polygon>) {
                for (const PlotPoint& p : it.corners) b.extend(p);
            } else if constexpr (std::is_same_v<T, Arrows>) {
                for (const PlotPoint& p : it.origins) b.extend(p);
                for (const PlotPoint& p : it.tips) b.extend(p);
            } else if constexpr (std::is_same_v<T, HLine>) {
                b.extend_y(it.y);
            } else if constexpr (std::is_same_v<T, VLine>) {
                b.extend_x(it.x);
            } else if constexpr (std::is_same_v<T, TextItem>) {
                b.extend(it.position);
            }
            return b;
        },
        item);
}

// Computes the view used while the user has not moved the plot. Hidden items do not count, so the
// view can tighten around those left, while unnamed items cannot be hidden and are always
// included.
Bounds fitted_bounds(const PlotConfig& config, std::span<const Item> items, std::span<const std::string> hidden) {
    Bounds data;
    for (const Item& item : items) {
        const std::string& name = item_name(item);
        if (!name.empty() && std::find(hidden.begin(), hidden.end(), name) != hidden.end()) continue;
        data.merge(item_bounds(item));
    }
    // These extra points and values count even if every item is hidden, and they are added before
    // the margin so that they do not end up on the frame's edge.
    for (const PlotPoint& p : config.include) data.extend(p);
    for (double x : config.include_x) data.extend_x(x);
    for (double y : config.include_y) data.extend_y(y);
    Bounds b = with_margin(data, config.margin_fraction);
    // A fixed range replaces the result after the margin was added and is therefore kept exactly:
    // 0 to 10 stays 0 to 10, while an axis without one keeps its margin.
    if (config.x_range) {
        b.x_min = config.x_range->first;
        b.x_max = config.x_range->second;
    }
    if (config.y_range) {
        b.y_min = config.y_range->first;
        b.y_max = config.y_range->second;
    }
    return b;
}

// [SECTION] Plot

Plot::Plot(PlotConfig config) : config_(std::move(config)) {}

// The order of adding is the drawing order: later items cover earlier ones, and the first item of
// a name decides its legend swatch.
void Plot::add(Item item) { items_.push_back(std::move(item)); }

PlotResponse Plot::show() {
    PlotResponse response;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImGuiIO& io = ImGui::GetIO();
    // GetID mixes in ImGui's current id stack, so the same config id under another PushID has its
    // own view and hidden names.
    const Memory mem{ImGui::GetStateStorage(), ImGui::GetID(config_.id.c_str())};

    // A width of zero or less means the rest of the line, but at least 60 points, so a cramped
    // layout still gets a plot.
    const float width = config_.width > 0 ? pt(config_.width) : std::max(pt(60), ImGui::GetContentRegionAvail().x);
    const float height = std::max(pt(40), pt(config_.height));
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The button supplies the hover, active and release states used below and advances the layout.
    // It has to come before the early return, or the content below would jump whenever the plot
    // scrolls out of sight.
    ImGui::InvisibleButton(config_.id.c_str(), ImVec2(width, height));
    if (window->SkipItems || !ImGui::IsItemVisible()) return response;
    ImDrawList* dl = ImGui::GetWindowDrawList();

    std::vector<std::string> names;
    for (const Item& it : items_) names.push_back(item_name(it));
    const std::vector<std::string> legend = legend_names(names);
    std::vector<std::string> hidden;
    for (const std::string& n : legend)
        if (mem.hidden(n)) hidden.push_back(n);
    // Reads the list by reference, so a legend click handled further down already affects the
    // items drawn in this frame.
    auto is_hidden = [&](const std::string& n) {
        return !n.empty() && std::find(hidden.begin(), hidden.end(), n) != hidden.end();
    };

    // Layout: tick labels left of and below the frame, axis titles outside them.
    ImFont* tick_font = font(FontStyle::regular, kTickFontPt);
    ImFont* axis_font = font(FontStyle::regular, kAxisFontPt);
    const float tick_px = pt(kTickFontPt), axis_px = pt(kAxisFontPt);
    const std::optional<Bounds> user = mem.user_view();
    // A stored user view wins over the fit, so hiding a series leaves a panned or zoomed plot
    // where it is. Without one, a series toggled below changes the fitted range from the next
    // frame on.
    Bounds bounds = user ? *user : fitted_bounds(config_, items_, hidden);

    // The widest y label decides where the frame's left edge goes, so the labels are formatted and
    // measured before anything is drawn.
    auto y_label_width = [&](const Bounds& b, float frame_h) {
        double step = 0;
        float w = 0;
        // Allows about one label for 28 points of height, for example 10 for a frame of 280, and
        // asks for at least 2.
        for (double v : marks_for(config_.y_marks, b.y_min, b.y_max, std::max(2, static_cast<int>(frame_h / pt(28))), step)) {
            const std::string s = config_.y_formatter ? config_.y_formatter(v, step) : default_tick_label(v, step);
            w = std::max(w, tick_font->CalcTextSizeA(tick_px, FLT_MAX, 0.0f, s.c_str()).x);
        }
        return w;
    };
    const float bottom = tick_px + pt(4) + (config_.x_label.empty() ? 0.0f : axis_px + pt(2));
    const float title_w = config_.y_label.empty() ? 0.0f : axis_px + pt(4);
    const float frame_h0 = height - bottom;
    // Labels are measured on the bounds as they are before equal_aspect, because that step needs
    // the frame's size and the frame's size depends on the label width.
    float left = title_w + y_label_width(bounds, frame_h0) + pt(6);
    Frame frame{ImVec2(origin.x + left, origin.y + pt(2)), ImVec2(origin.x + width - pt(2), origin.y + height - bottom)};
    // Keeps the frame at least 20 points wide and high, if need be over the labels, so the sizes
    // below stay positive.
    if (frame.max.x - frame.min.x < pt(20)) frame.min.x = frame.max.x - pt(20);
    if (frame.max.y - frame.min.y < pt(20)) frame.max.y = frame.min.y + pt(20);
    const float fw = frame.max.x - frame.min.x, fh = frame.max.y - frame.min.y;
    if (config_.data_aspect_equal) bounds = equal_aspect(bounds, fw, fh);

    // Input: pan, zoom, reset, click; the legend takes clicks that begin on it.
    Transform t{bounds, frame.min, frame.max};
    const bool item_hovered = ImGui::IsItemHovered();
    const ImVec2 mouse = io.MousePos;
    const bool mouse_valid = ImGui::IsMousePosValid(&mouse);
    // The button also covers the tick labels and titles; hovering counts only inside the frame.
    response.hovered = item_hovered && mouse_valid && t.contains(mouse);
    if (response.hovered) response.pointer = mouse;

    // Legend layout.
    ImFont* legend_font = font(FontStyle::regular, kLegendFontPt);
    const float legend_px = pt(kLegendFontPt);
    const float row_h = legend_px + pt(3), swatch = pt(14), pad = pt(4);
    // Stays empty when there is no legend to show, which is what the rows.empty() tests below rely
    // on. Otherwise row i belongs to legend[i].
    std::vector<std::pair<ImVec2, ImVec2>> rows;
    ImVec2 legend_min, legend_max;
    if (config_.legend && !legend.empty()) {
        float lw = 0;
        for (const std::string& n : legend) {
            const std::string d = display_text(n);
            lw = std::max(lw, legend_font->CalcTextSizeA(legend_px, FLT_MAX, 0.0f, d.c_str()).x);
        }
        // With a scale of 1 and three names, a row is 15 high and the box 4 + 4 + 45 = 53.
        const ImVec2 size(pad * 2 + swatch + pt(4) + lw, pad * 2 + row_h * legend.size());
        const bool right = config_.legend_corner == Corner::right_top || config_.legend_corner == Corner::right_bottom;
        const bool top = config_.legend_corner == Corner::left_top || config_.legend_corner == Corner::right_top;
        legend_min = ImVec2(right ? frame.max.x - size.x - pt(4) : frame.min.x + pt(4),
                            top ? frame.min.y + pt(4) : frame.max.y - size.y - pt(4));
        legend_max = ImVec2(legend_min.x + size.x, legend_min.y + size.y);
        for (std::size_t i = 0; i < legend.size(); ++i) {
            const ImVec2 a(legend_min.x + pad, legend_min.y + pad + row_h * i);
            rows.emplace_back(a, ImVec2(legend_max.x - pad, a.y + row_h));
        }
    }
    auto in_rect = [](ImVec2 p, ImVec2 a, ImVec2 b) { return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y; };
    // Looks at where the button went down, not at where the pointer is now, so a drag that begins
    // on the legend does not start to pan once it leaves it.
    const bool press_on_legend = !rows.empty() && in_rect(io.MouseClickedPos[0], legend_min, legend_max);
    response.legend_hovered = response.hovered && !rows.empty() && in_rect(mouse, legend_min, legend_max);
    if (response.legend_hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (in_rect(mouse, rows[i].first, rows[i].second)) {
                mem.toggle(legend[i]);
                // The local list is changed along with the storage, because it was filled before
                // the click and drawing reads the list.
                if (is_hidden(legend[i])) hidden.erase(std::find(hidden.begin(), hidden.end(), legend[i]));
                else hidden.push_back(legend[i]);
            }

    // The item stays active while the button is held, so panning goes on when the pointer leaves
    // the frame.
    if (ImGui::IsItemActive() && !press_on_legend && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        // Reported even when allow_drag is off, so a caller can put the drag to its own use.
        response.dragged = true;
        if (config_.allow_drag && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0)) {
            bounds = panned(bounds, t, io.MouseDelta);
            mem.set_user_view(bounds);
        }
    }
    // Claims the wheel for the plot when it has a use for it, so that the window around it does
    // not scroll at the same time.
    if (response.hovered && ((config_.allow_zoom && io.KeyCtrl) || (config_.allow_scroll && !io.KeyCtrl)))
        ImGui::SetItemUsingMouseWheel();
    if (response.hovered && io.MouseWheel != 0.0f && config_.allow_zoom && io.KeyCtrl) {
        // The exponential makes steps undo each other: one notch up gives a factor of about 1.105,
        // one down about 0.905, and their product is 1. The point under the pointer is passed as
        // the centre.
        const double f = std::exp(io.MouseWheel * 0.1);
        bounds = zoomed(bounds, t.to_plot(mouse), f, f);
        mem.set_user_view(bounds);
    } else if (response.hovered && config_.allow_scroll && !io.KeyCtrl && (io.MouseWheel != 0.0f || io.MouseWheelH != 0.0f)) {
        // One wheel notch moves the view by 20 points on the screen, whatever the zoom.
        bounds = panned(bounds, t, ImVec2(io.MouseWheelH * pt(20), io.MouseWheel * pt(20)));
        mem.set_user_view(bounds);
    }
    if (response.hovered && !press_on_legend && config_.allow_double_click_reset && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        mem.reset_view();
        // The view was already chosen above, so the fit is repeated here to make the reset visible
        // in this frame.
        bounds = fitted_bounds(config_, items_, hidden);
        if (config_.data_aspect_equal) bounds = equal_aspect(bounds, fw, fh);
    }
    const float threshold = io.MouseDragThreshold;
    // A click is a release inside the frame after almost no movement, so the end of a pan is not
    // taken for one. The squared distance is compared: a threshold of 6 pixels means less than 36.
    response.clicked = ImGui::IsItemDeactivated() && response.hovered && !press_on_legend &&
                       io.MouseDragMaxDistanceSqr[0] < threshold * threshold;
    // The input may have changed the bounds since t was built. Without this line ticks would be
    // chosen for the new range but placed by the old one, and the caller would get an outdated
    // transform.
    t.bounds = bounds;
    response.transform = t;

    // Background, grid and ticks.
    const bool dark = dark_theme();
    dl->AddRectFilled(frame.min, frame.max, dark ? IM_COL32(14, 14, 16, 255) : IM_COL32(255, 255, 255, 255));
    // Derived from the text colour at low alpha, so the grid follows the theme and stays behind
    // the data.
    const ImU32 grid = with_alpha(ImGui::GetColorU32(ImGuiCol_Text), dark ? 28 : 40);
    const ImU32 tick_col = ImGui::GetColorU32(ImGuiCol_TextDisabled);
    double xstep = 0, ystep = 0;
    // Labels stand side by side on this axis and need more space than on the y axis: about 70
    // points each, so 10 for a frame of 700.
    const std::vector<double> xs =
        marks_for(config_.x_marks, bounds.x_min, bounds.x_max, std::max(2, static_cast<int>(fw / pt(70))), xstep);
    const std::vector<double> ys =
        marks_for(config_.y_marks, bounds.y_min, bounds.y_max, std::max(2, static_cast<int>(fh / pt(28))), ystep);
    for (double x : xs) {
        const float sx = std::round(t.to_screen({x, bounds.y_min}).x);
        // Marks outside the frame are skipped; the half pixel of tolerance keeps those that
        // rounding pushed just over the border.
        if (sx < frame.min.x - 0.5f || sx > frame.max.x + 0.5f) continue;
        if (config_.x_grid) dl->AddLine(ImVec2(sx, frame.min.y), ImVec2(sx, frame.max.y), grid);
        const std::string s = config_.x_formatter ? config_.x_formatter(x, xstep) : default_tick_label(x, xstep);
        // A formatter can return an empty string to keep the grid line and leave out its label.
        if (s.empty()) continue;
        const std::string d = display_text(s);
        const ImVec2 size = tick_font->CalcTextSizeA(tick_px, FLT_MAX, 0.0f, d.c_str());
        dl->AddText(tick_font, tick_px, ImVec2(std::round(sx - size.x / 2), frame.max.y + pt(2)), tick_col, d.c_str());
    }
    for (double y : ys) {
        const float sy = std::round(t.to_screen({bounds.x_min, y}).y);
        if (sy < frame.min.y - 0.5f || sy > frame.max.y + 0.5f) continue;
        if (config_.y_grid) dl->AddLine(ImVec2(frame.min.x, sy), ImVec2(frame.max.x, sy), grid);
        const std::string s = config_.y_formatter ? config_.y_formatter(y, ystep) : default_tick_label(y, ystep);
        if (s.empty()) continue;
        const std::string d = display_text(s);
        const ImVec2 size = tick_font->CalcTextSizeA(tick_px, FLT_MAX, 0.0f, d.c_str());
        // Right-aligned: each label ends 4 points left of the frame, whatever its width.
        dl->AddText(tick_font, tick_px, ImVec2(frame.min.x - pt(4) - size.x, std::round(sy - size.y / 2)), tick_col, d.c_str());
    }
    const ImU32 label_col = ImGui::GetColorU32(ImGuiCol_Text);
    if (!config_.x_label.empty()) {
        const std::string d = display_text(config_.x_label);
        const ImVec2 size = axis_font->CalcTextSizeA(axis_px, FLT_MAX, 0.0f, d.c_str());
        // Centred on the frame and not on the widget, which is wider by the y labels.
        dl->AddText(axis_font, axis_px, ImVec2(std::round((frame.min.x + frame.max.x - size.x) / 2), frame.max.y + tick_px + pt(5)),
                    label_col, d.c_str());
    }
    if (!config_.y_label.empty())
        vertical_text(dl, axis_font, axis_px, ImVec2(origin.x + axis_px / 2 + pt(1), (frame.min.y + frame.max.y) / 2), label_col,
                      display_text(config_.y_label));

    // Items, clipped to the frame.
    std::string bar_tip;
    // Intersects with the clip already in force, so the plot cannot draw outside a scrolled parent
    // window either.
    dl->PushClipRect(frame.min, frame.max, true);
    bool cut = false;
    for (const Item& item : items_) {
        if (is_hidden(item_name(item))) continue;
        // Items left out for lack of budget are announced by an ellipsis in the lower left corner,
        // so the reader can tell that the picture is incomplete.
        if (over_budget(dl)) {
            cut = true;
            break;
        }
        // The pointer is withheld while it is over the legend, so a bar covered by the legend
        // shows no tooltip.
        draw_item(dl, item, t, response.hovered && !response.legend_hovered ? response.pointer : std::nullopt, bar_tip);
    }
    if (cut) dl->AddText(tick_font, tick_px, ImVec2(frame.min.x + pt(4), frame.max.y - tick_px - pt(2)), tick_col, "…");

    // Legend on top.
    if (!rows.empty()) {
        // The background is slightly transparent, so data under the legend remains faintly
        // visible.
        dl->AddRectFilled(legend_min, legend_max, with_alpha(window_fill(), 220), pt(3));
        dl->AddRect(legend_min, legend_max, ImGui::GetColorU32(ImGuiCol_Border), pt(3));
        for (std::size_t i = 0; i < legend.size(); ++i) {
            const Item* first = nullptr;
            for (const Item& item : items_)
                if (item_name(item) == legend[i]) {
                    first = &item;
                    break;
                }
            // Full opacity makes the swatch readable even for a series drawn in a faint colour.
            const ImU32 col = first ? with_alpha(item_colour(*first), 255) : 0;
            const bool off = is_hidden(legend[i]);
            const ImVec2 a = rows[i].first;
            const ImVec2 c(a.x + swatch / 2, a.y + row_h / 2);
            // The swatch shows the kind of the first item of that name; hidden entries are faint.
            const ImU32 sw = off ? with_alpha(col, 90) : col;
            const bool line_like = first && (std::holds_alternative<Line>(*first) || std::holds_alternative<HLine>(*first) ||
                                             std::holds_alternative<VLine>(*first) || std::holds_alternative<Arrows>(*first));
            // What is neither line-like nor box-like, meaning points and text, gets the round
            // swatch.
            const bool box_like = first && (std::holds_alternative<BarChart>(*first) || std::holds_alternative<Polygon>(*first));
            if (line_like)
                dl->AddLine(ImVec2(c.x - swatch / 2, c.y), ImVec2(c.x + swatch / 2, c.y), sw, pt(2));
            else if (box_like)
                dl->AddRectFilled(ImVec2(c.x - pt(4), c.y - pt(4)), ImVec2(c.x + pt(4), c.y + pt(4)), sw);
            else
                dl->AddCircleFilled(c, pt(4), sw, 12);
            const std::string d = display_text(legend[i]);
            dl->AddText(legend_font, legend_px, ImVec2(a.x + swatch + pt(4), a.y + pt(1)),
                        off ? ImGui::GetColorU32(ImGuiCol_TextDisabled) : label_col, d.c_str());
        }
    }
    dl->PopClipRect();
    // Drawn after the clip is lifted and over the items, so that data reaching the edge does not
    // cover the border.
    dl->AddRect(frame.min, frame.max, ImGui::GetColorU32(ImGuiCol_Border));

    // The name goes through "%s" because SetTooltip takes a format string, and a percent sign in a
    // name would be read as a conversion.
    if (!bar_tip.empty()) ImGui::SetTooltip("%s", display_text(bar_tip).c_str());
    return response;
}

}  // namespace qm::ui::chart

namespace qm::ui {

// Gives the pointer in plot coordinates, or nothing outside the frame. The transform in the
// response already contains this frame's pan or zoom, so the result matches what is on the screen.
std::optional<chart::PlotPoint> plot_pointer_pos(const chart::PlotResponse& response) {
    if (!response.hovered || !response.pointer) return std::nullopt;
    return response.transform.to_plot(*response.pointer);
}

// Adds a rectangle from one corner and its extents in plot units, listing the corners in order
// round the edge so that the shape is convex. A fill alpha of 38 out of 255 is about 15 percent,
// which lets the grid show through.
void plot_rect(chart::Plot& plot, std::string name, double x, double y, double width, double height, ImU32 colour) {
    chart::Polygon p;
    p.name = std::move(name);
    p.corners = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    p.fill = with_alpha(colour, 38);
    p.outline = chart::Stroke{with_alpha(colour, 255), 1.5f};
    plot.polygon(std::move(p));
}

// u and v are offsets from o, not points. With o (1, 1), u (2, 0) and v (0, 3) the corners are (1,
// 1), (3, 1), (3, 4) and (1, 4). The polygon is returned and not added, so the caller can still
// change it.
chart::Polygon plot_parallelogram(std::string name, chart::PlotPoint o, chart::PlotPoint u, chart::PlotPoint v, ImU32 colour) {
    chart::Polygon p;
    p.name = std::move(name);
    p.corners = {o, {o.x + u.x, o.y + u.y}, {o.x + u.x + v.x, o.y + u.y + v.y}, {o.x + v.x, o.y + v.y}};
    p.fill = faded(colour, 0.15);
    p.outline = chart::Stroke{with_alpha(colour, 255), 1.5f};
    return p;
}

// Puts points at height 1 over 0, 1, 2 and so on: n = 3 gives (0, 1), (1, 1), (2, 1), and n = 0 an
// empty list.
std::vector<chart::PlotPoint> unit_points(std::size_t n) {
    std::vector<chart::PlotPoint> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back({static_cast<double>(i), 1.0});
    return out;
}

}  // namespace qm::ui
