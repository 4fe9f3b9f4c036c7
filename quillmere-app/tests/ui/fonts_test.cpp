#include <gtest/gtest.h>

#include <string>

#include "common/text.hpp"
#include "headless.hpp"
#include "ui/fonts.hpp"

namespace qm::ui {
namespace {

TEST(DisplayText, MovesAstralSymbolsToStandIns) {
    struct Case {
        const char* name;
        std::string in;
        std::u32string expected;
    };
    const Case cases[] = {
        {"plain ASCII", "Threat Map", U"Threat Map"},
        {"BMP symbols untouched", "⏱ ✔ ✖ ⚠ 〰", U"⏱ ✔ ✖ ⚠ 〰"},
        {"shield", "🛡 Threat Map", std::u32string{astral_stand_in(0x1F6E1)} + U" Threat Map"},
        {"all six", "𝒪🎲🏆🔐🔒🛡",
         {astral_stand_in(0x1D4AA), astral_stand_in(0x1F3B2), astral_stand_in(0x1F3C6), astral_stand_in(0x1F510),
          astral_stand_in(0x1F512), astral_stand_in(0x1F6E1)}},
        {"unknown astral becomes U+FFFD", "a😀b", U"a\uFFFDb"},
        {"empty", "", U""},
    };
    for (const Case& c : cases) {
        const std::string out = display_text(c.in);
        ASSERT_TRUE(is_valid_utf8(out)) << c.name;
        std::u32string cps;
        std::size_t pos = 0;
        while (auto cp = next_code_point(out, pos)) cps.push_back(*cp);
        EXPECT_EQ(cps, c.expected) << c.name;
        // ImGui looks glyphs up by ImWchar, 16 bits wide by default, so a larger code point could
        // not be found in the font.
        for (char32_t cp : cps) EXPECT_LE(cp, 0xFFFFu) << c.name;
    }
}

TEST(DisplayText, StandInsArePrivateUseAndDistinct) {
    const char32_t astral[] = {0x1D4AA, 0x1F3B2, 0x1F3C6, 0x1F510, 0x1F512, 0x1F6E1};
    std::u32string seen;
    for (char32_t c : astral) {
        const char32_t s = astral_stand_in(c);
        EXPECT_GE(s, 0xE000u);
        EXPECT_LE(s, 0xF8FFu);
        EXPECT_EQ(seen.find(s), std::u32string::npos);
        seen.push_back(s);
    }
    EXPECT_EQ(astral_stand_in(U'A'), 0u);
}

TEST(DisplayText, InvalidBytesPassThrough) {
    // The explicit length gives eight bytes: the four of U+1F6E1, then space, x, space and a lone
    // 0xFF, a byte that cannot occur in UTF-8.
    const std::string in = std::string("\xF0\x9F\x9B\xA1 x \xFF", 8);
    const std::string out = display_text(in);
    EXPECT_EQ(out.back(), '\xFF');  // left for ImGui's own replacement character
}

using Fonts = test::Headless;

TEST_F(Fonts, EveryStyleAndSizeIsBakedWithTheSymbols) {
    ASSERT_NE(font(FontStyle::regular, 14), nullptr);
    // Every size a tab asks for is baked as it is, not replaced by a neighbour.
    struct Use {
        FontStyle style;
        float size;
        const char* where;
    };
    const Use uses[] = {
        {FontStyle::regular, 11, "chart ticks, threat axes"},    {FontStyle::regular, 11.5f, "threat legend"},
        {FontStyle::regular, 12, "tags, legends"},               {FontStyle::regular, 14, "body, tab buttons"},
        {FontStyle::regular, 16, "result lines"},                {FontStyle::regular, 20, "sandbox heading"},
        {FontStyle::regular, 26, "splash title"},                {FontStyle::bold, 15, "sub-headings"},
        {FontStyle::bold, 16, "section headings"},               {FontStyle::bold, 17, "threat target buttons"},
        {FontStyle::bold, 18, "product name"},                   {FontStyle::bold, 22, "tab titles"},
        {FontStyle::mono, 13, "monospace text"},                 {FontStyle::mono, 14, "risk numbers"},
        {FontStyle::mono, 16, "notebook prompt"},                {FontStyle::oblique, 14, "descriptions"},
    };
    for (const Use& u : uses) EXPECT_FLOAT_EQ(font(u.style, u.size)->FontSize, u.size) << u.where;
    EXPECT_FLOAT_EQ(font(FontStyle::regular, 100)->FontSize, 26.0f);  // nearest
    EXPECT_NE(font(FontStyle::bold, 14), font(FontStyle::regular, 14));
    EXPECT_EQ(ImGui::GetIO().FontDefault, font(FontStyle::regular, kBodySize));
    EXPECT_FLOAT_EQ(dpi_scale(), 1.0f);

    // DejaVu's own, Symbola's (⏱ ⏸ ⛏ ⏭) and our own wavy dash (〰), in every style.
    const char32_t needed[] = {U'∑', U'»', U'⚙', U'▶', U'⊞', U'◎', U'∿', U'⏱', U'⏸', U'⏭', U'⛏', U'〰',
                               U'✔', U'✖', U'⚠', U'☀', U'☾', U'…', U'—', U'ℓ', U'⟲', U'≫'};
    // The lookup without fallback returns null for a missing glyph; the ordinary one would return
    // the replacement glyph and hide the gap.
    for (FontStyle style : {FontStyle::regular, FontStyle::bold, FontStyle::oblique, FontStyle::mono}) {
        const ImFont* f = font(style, 14);
        for (char32_t c : needed)
            EXPECT_NE(f->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                << "style " << static_cast<int>(style) << " lacks U+" << std::hex << static_cast<unsigned>(c);
    }
}

TEST_F(Fonts, AstralGlyphsAreRasterisedIntoTheAtlas) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // One byte per pixel, row by row, so pixel (x, y) is at y * w + x.
    ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_LE(w, 4096);
    EXPECT_LE(h, 4096);
    for (float size : {11.0f, 14.0f, 26.0f}) {
        const ImFont* f = font(FontStyle::bold, size);
        const ImFontGlyph* g = f->FindGlyphNoFallback(static_cast<ImWchar>(astral_stand_in(0x1F6E1)));
        ASSERT_NE(g, nullptr) << size;
        EXPECT_GT(g->AdvanceX, size * 0.5f);
        // The glyph sits on the baseline row: inside the line, not above it.
        EXPECT_GE(g->Y0, -1.0f);
        EXPECT_LE(g->Y1, f->FontSize + 2.0f);
        int inked = 0;
        // U and V are fractions of the atlas size; multiplied by w and h they give the glyph's box
        // in pixels.
        const int x0 = static_cast<int>(g->U0 * w), x1 = static_cast<int>(g->U1 * w);
        const int y0 = static_cast<int>(g->V0 * h), y1 = static_cast<int>(g->V1 * h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) inked += pixels[y * w + x] > 64;
        // A glyph entry can exist with an empty box, so the test also asks for at least one pixel
        // clearly above background.
        EXPECT_GT(inked, 0) << size;
    }
}

}  // namespace
}  // namespace qm::ui
