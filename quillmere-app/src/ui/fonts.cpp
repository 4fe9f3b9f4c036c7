#include "ui/fonts.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/text.hpp"

namespace qm::ui {

// [SECTION] Tables

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kSymbola = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
// Neither DejaVu nor Symbola has the wavy dash; it is drawn as a glyph of our own.
constexpr char32_t kWavyDash = 0x3030;

struct Face {
    FontStyle style;
    const char* file;
    std::array<float, 13> sizes;  // points, ascending
    std::size_t count;
};

// The sizes the tabs ask for; font() picks the nearest.
constexpr std::array<Face, 4> kFaces{{
    {FontStyle::regular, "DejaVuSans.ttf", {11, 11.5f, 12, 13, 14, 15, 16, 17, 18, 20, 22, 26}, 12},
    {FontStyle::bold, "DejaVuSans-Bold.ttf", {11, 11.5f, 12, 13, 14, 15, 16, 17, 18, 20, 22, 26}, 12},
    {FontStyle::oblique, "DejaVuSans-Oblique.ttf", {12, 14}, 2},
    {FontStyle::mono, "DejaVuSansMono.ttf", {11, 12, 13, 14, 16}, 5},
}};

// Symbols beyond Latin and Greek that the program's texts use, baked into every font.
constexpr std::string_view kSymbols =
    "–—‖•…′″‹›€ℓℝℕℤℚ←↑→↓↔↕↺↻⇄⇒⇐⇔∀∃∅∈∉∑∏−∓√∛∝∞∟∠∧∨∩∪∫∿≈≠≡≤≥≪≫⊂⊆⊕⊗⊞⊥⋅⋯⌈⌉⌊⌋⌘⏩⏪⏭⏮⏯⏱⏳⏸⏹"
    "■□▪▫▲△▶▷▸▼▽◀◁◆◇○◎●◯◻◼☀☐☑☒★☆☾♠♣♥♦⚑⚙⚠⚡⛏⛔✅✎✓✔✕✖✗✘✚✦❌❓❗⟨⟩⟲⟳〰"
    "⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻⁼⁽⁾ⁿ₀₁₂₃₄₅₆₇₈₉₊₋₌₍₎ₐₑₒₓₖₙ"
    "ᵀᵢᵣᵥ░▒▓█▀▄│─┌┐└┘├┤┬┴┼\uFFFD";

// Characters above U+FFFF and the private-use code points that stand in for them.
struct StandIn {
    char32_t code_point;
    char32_t stand_in;
};
constexpr std::array<StandIn, 6> kStandIns{{
    {0x1D4AA, 0xE000},  // 𝒪 script capital O
    {0x1F3B2, 0xE001},  // 🎲
    {0x1F3C6, 0xE002},  // 🏆
    {0x1F510, 0xE003},  // 🔐
    {0x1F512, 0xE004},  // 🔒
    {0x1F6E1, 0xE005},  // 🛡
}};

std::vector<ImWchar> glyph_ranges(bool with_latin) {
    std::vector<char32_t> cps;
    std::size_t pos = 0;
    while (auto c = next_code_point(kSymbols, pos)) cps.push_back(*c);
    if (with_latin) {
        for (char32_t c = 0x20; c <= 0x17F; ++c) cps.push_back(c);  // Latin-1 and Extended-A
        for (char32_t c = 0x370; c <= 0x3FF; ++c) cps.push_back(c);
    }
    std::sort(cps.begin(), cps.end());
    cps.erase(std::unique(cps.begin(), cps.end()), cps.end());
    std::vector<ImWchar> ranges;
    for (std::size_t i = 0; i < cps.size();) {
        std::size_t j = i;
        while (j + 1 < cps.size() && cps[j + 1] == cps[j] + 1) ++j;
        ranges.push_back(static_cast<ImWchar>(cps[i]));
        ranges.push_back(static_cast<ImWchar>(cps[j]));
        i = j + 1;
    }
    ranges.push_back(0);
    return ranges;
}

std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::size_t font_index(FontStyle style, std::size_t size_index) {
    std::size_t index = 0;
    for (const Face& f : kFaces) {
        if (f.style == style) return index + size_index;
        index += f.count;
    }
    return index;
}

std::size_t font_count() {
    std::size_t n = 0;
    for (const Face& f : kFaces) n += f.count;
    return n;
}

// A glyph rasterised by us into a custom atlas rectangle: a Symbola glyph (astral stand-ins)
// or, with glyph 0, the wavy dash.
struct PendingGlyph {
    ImFont* font;
    int rect;
    char32_t code_point;
    int glyph;
    float scale;
    float px;
    int y0;  // top of the bitmap relative to the baseline
};

// Symbola's pixel height at which its em matches the primary face's em at px: its ascent and
// descent span more of the em, so at equal pixel heights its symbols came out smaller.
float matched_height(const stbtt_fontinfo& primary, const stbtt_fontinfo& other, float px) {
    int a1, d1, g1, a2, d2, g2;
    stbtt_GetFontVMetrics(&primary, &a1, &d1, &g1);
    stbtt_GetFontVMetrics(&other, &a2, &d2, &g2);
    const float em_px = px * stbtt_ScaleForPixelHeight(&primary, 1.0f) / stbtt_ScaleForMappingEmToPixels(&primary, 1.0f);
    return em_px * static_cast<float>(a2 - d2) * stbtt_ScaleForMappingEmToPixels(&other, 1.0f);
}

// Two periods of a sine, anti-aliased by vertical distance, stroke about px/14 thick.
void draw_wave(unsigned char* out, int w, int h, int stride, float px) {
    const float half = std::max(0.6f, px / 28.0f);
    const float amp = h * 0.5f - half - 0.5f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float t = (x + 0.5f) / static_cast<float>(w);
            const float cy = h * 0.5f - amp * std::sin(t * 4.0f * static_cast<float>(M_PI));
            const float slope = amp * 4.0f * static_cast<float>(M_PI) / w * std::cos(t * 4.0f * static_cast<float>(M_PI));
            const float dist = std::fabs(y + 0.5f - cy) / std::sqrt(1.0f + slope * slope);
            const float a = std::clamp(half + 0.5f - dist, 0.0f, 1.0f);
            out[y * stride + x] = static_cast<unsigned char>(std::lround(a * 255.0f));
        }
}

}  // namespace

// [SECTION] Text

char32_t astral_stand_in(char32_t c) {
    for (const StandIn& s : kStandIns)
        if (s.code_point == c) return s.stand_in;
    return 0;
}

std::string display_text(std::string_view utf8) {
    // Fast path: no 4-byte sequence, nothing to change.
    if (std::none_of(utf8.begin(), utf8.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xF8) == 0xF0; }))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t start = pos;
        auto c = next_code_point(utf8, pos);
        if (!c) {  // invalid byte: ImGui shows its own replacement
            out.push_back(utf8[pos]);
            ++pos;
            continue;
        }
        if (*c > 0xFFFF) {
            char32_t s = astral_stand_in(*c);
            append_utf8(out, s ? s : U'\uFFFD');
        } else {
            out.append(utf8.substr(start, pos - start));
        }
    }
    return out;
}

// [SECTION] Atlas

float dpi_scale() {
    if (!ImGui::GetCurrentContext()) return 1.0f;
    const ImGuiIO& io = ImGui::GetIO();
    if (io.Fonts->Fonts.Size != static_cast<int>(font_count()) || !io.FontDefault) return 1.0f;
    return io.FontDefault->FontSize / kBodySize;
}

ImFont* font(FontStyle style, float size_pt) {
    ImGuiIO& io = ImGui::GetIO();
    if (io.Fonts->Fonts.Size != static_cast<int>(font_count())) return ImGui::GetFont();
    for (const Face& f : kFaces) {
        if (f.style != style) continue;
        std::size_t best = 0;
        for (std::size_t i = 1; i < f.count; ++i)
            if (std::fabs(f.sizes[i] - size_pt) < std::fabs(f.sizes[best] - size_pt)) best = i;
        return io.Fonts->Fonts[static_cast<int>(font_index(style, best))];
    }
    return ImGui::GetFont();
}

void load_fonts(float scale) {
    if (!(scale > 0.25f && scale < 8.0f)) scale = 1.0f;
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas* atlas = io.Fonts;
    atlas->Clear();
    atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;

    // Files are read once and shared by every size; the atlas does not own them, so they must
    // outlive Build(), after which the input data is dropped.
    std::array<std::vector<unsigned char>, 4> face_data;
    for (std::size_t i = 0; i < kFaces.size(); ++i) face_data[i] = read_file(std::string(kDejaVu) + kFaces[i].file);
    std::vector<unsigned char> symbola = read_file(kSymbola);
    const std::vector<ImWchar> text_ranges = glyph_ranges(true);
    const std::vector<ImWchar> symbol_ranges = glyph_ranges(false);

    stbtt_fontinfo symbola_info{};
    const bool have_symbola =
        !symbola.empty() && stbtt_InitFont(&symbola_info, symbola.data(), stbtt_GetFontOffsetForIndex(symbola.data(), 0));

    stbtt_fontinfo regular_info{};
    const bool have_regular = !face_data[0].empty() && stbtt_InitFont(&regular_info, face_data[0].data(), 0);

    auto add = [&](std::vector<unsigned char>& data, float px, const ImWchar* ranges, bool merge, const char* name) {
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = false;
        cfg.MergeMode = merge;
        cfg.OversampleH = px < 16.0f ? 2 : 1;  // large text needs no sub-pixel positions
        cfg.OversampleV = 1;
        std::snprintf(cfg.Name, sizeof cfg.Name, "%s", name);
        return atlas->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), px, &cfg, ranges);
    };

    std::vector<PendingGlyph> pending;
    for (std::size_t fi = 0; fi < kFaces.size(); ++fi) {
        const Face& face = kFaces[fi];
        // A missing face borrows the regular one; with no DejaVu at all ImGui's own font stands in.
        std::vector<unsigned char>* primary = !face_data[fi].empty() ? &face_data[fi] : &face_data[0];
        for (std::size_t si = 0; si < face.count; ++si) {
            const float size = face.sizes[si];
            const float px = std::round(size * scale * 2.0f) / 2.0f;
            char name[40];
            std::snprintf(name, sizeof name, "qm %d %.1f", static_cast<int>(face.style), static_cast<double>(size));
            ImFont* f = nullptr;
            if (!primary->empty()) {
                f = add(*primary, px, text_ranges.data(), false, name);
                if (face.style == FontStyle::mono && !face_data[0].empty())
                    add(face_data[0], px, symbol_ranges.data(), true, name);
                if (have_symbola)
                    add(symbola, have_regular ? matched_height(regular_info, symbola_info, px) : px,
                        symbol_ranges.data(), true, name);
            } else {
                ImFontConfig cfg;
                cfg.SizePixels = px;
                f = atlas->AddFontDefault(&cfg);
            }
            if (!f) continue;
            {
                const int w = std::max(2, static_cast<int>(std::lround(px * 0.9f)));
                const int h = std::max(2, static_cast<int>(std::lround(px * 0.3f)));
                const int rect = atlas->AddCustomRectFontGlyph(f, static_cast<ImWchar>(kWavyDash), w, h,
                                                               static_cast<float>(w) + std::round(px * 0.1f),
                                                               ImVec2(std::round(px * 0.05f), 0));
                // Centred on the height of the minus sign.
                pending.push_back({f, rect, kWavyDash, 0, 0.0f, px, -static_cast<int>(std::lround(px * 0.3f + h * 0.5f))});
            }
            if (!have_symbola) continue;
            const float glyph_scale =
                stbtt_ScaleForPixelHeight(&symbola_info, have_regular ? matched_height(regular_info, symbola_info, px) : px);
            for (const StandIn& s : kStandIns) {
                int g = stbtt_FindGlyphIndex(&symbola_info, static_cast<int>(s.code_point));
                if (g == 0) continue;
                int x0, y0, x1, y1, advance, lsb;
                stbtt_GetGlyphBitmapBox(&symbola_info, g, glyph_scale, glyph_scale, &x0, &y0, &x1, &y1);
                stbtt_GetGlyphHMetrics(&symbola_info, g, &advance, &lsb);
                const int w = std::max(1, x1 - x0), h = std::max(1, y1 - y0);
                int rect = atlas->AddCustomRectFontGlyph(f, static_cast<ImWchar>(s.stand_in), w, h,
                                                         std::round(advance * glyph_scale), ImVec2(float(x0), 0));
                pending.push_back({f, rect, s.stand_in, g, glyph_scale, px, y0});
            }
        }
    }
    atlas->Build();

    // Rasterise the stand-in glyphs into their rectangles and hang them from the baseline.
    unsigned char* pixels = nullptr;
    int tex_w = 0, tex_h = 0;
    atlas->GetTexDataAsAlpha8(&pixels, &tex_w, &tex_h);
    for (const PendingGlyph& p : pending) {
        const ImFontAtlasCustomRect* r = atlas->GetCustomRectByIndex(p.rect);
        if (!r->IsPacked() || !pixels) continue;
        unsigned char* dst = pixels + r->Y * tex_w + r->X;
        if (p.glyph == 0)
            draw_wave(dst, r->Width, r->Height, tex_w, p.px);
        else
            stbtt_MakeGlyphBitmap(&symbola_info, dst, r->Width, r->Height, tex_w, p.scale, p.scale, p.glyph);
        for (ImFontGlyph& g : p.font->Glyphs) {
            if (g.Codepoint != p.code_point) continue;
            const float top = std::round(p.font->Ascent) + static_cast<float>(p.y0);
            g.Y0 = top;
            g.Y1 = top + r->Height;
        }
    }
    atlas->ClearInputData();  // the file buffers die with this scope
    if (atlas->Fonts.Size == static_cast<int>(font_count()))
        io.FontDefault = font(FontStyle::regular, kBodySize);
}

}  // namespace qm::ui
