/*
 * Compares two groups of pure helpers with fixed results: integer lists written as text, and
 * arithmetic on packed colours. No ImGui context is needed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "ui/colours.hpp"
#include "ui/text_format.hpp"

namespace qm::ui {
namespace {

TEST(FormatIntList, Table) {
    // The minimum has no literal of its own: 9223372036854775808 is already too large for int64
    // before the minus applies.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::vector<std::int64_t> in;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "[]"},
        {{7}, "[7]"},
        {{-1, 0, 1}, "[-1, 0, 1]"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "[1, 2, 3, 4, 5, 6, 7, 8]"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, "[1, 2, 3, 4, 5, 6, 7, 8, …]"},
        {{kMin, 9223372036854775807}, "[-9223372036854775808, 9223372036854775807]"},
    };
    // Eight values are written in full; from the ninth on, an ellipsis takes their place.
    for (const Case& c : cases) EXPECT_EQ(format_int_list(c.in), c.expected) << c.expected;
}

TEST(Colours, PremultipliedBecomeStraightAlpha) {
    // The translucent card outlines are the success and failure colours at 60 %.
    EXPECT_EQ(palette::tinted_good, IM_COL32(67, 160, 72, 153));
    EXPECT_EQ(palette::tinted_bad, IM_COL32(223, 62, 58, 153));
    // Each channel is divided by alpha/255 and rounded: 76 * 255 / 153 = 126.7 gives 127, and 116
    // * 255 / 153 = 193.3 gives 193.
    EXPECT_EQ(premultiplied(76, 52, 116, 153), IM_COL32(127, 87, 193, 153));
    EXPECT_EQ(premultiplied(10, 20, 30, 255), IM_COL32(10, 20, 30, 255));
    EXPECT_EQ(premultiplied(10, 20, 30, 0), IM_COL32(0, 0, 0, 0));
    EXPECT_EQ(premultiplied(200, 0, 0, 100), IM_COL32(255, 0, 0, 100));  // out of range clamps
    // Fading every channel keeps the colour (up to rounding) and scales its alpha.
    EXPECT_EQ(faded(IM_COL32(200, 100, 50, 255), 0.5), IM_COL32(199, 100, 50, 128));
    EXPECT_EQ(faded(IM_COL32(200, 100, 50, 255), 1.0), IM_COL32(200, 100, 50, 255));
    // 255 * 0.15 = 38.25, rounded to 38.
    EXPECT_EQ(faded(IM_COL32(67, 160, 71, 255), 0.15) >> IM_COL32_A_SHIFT, 38u);
    EXPECT_EQ(with_alpha(IM_COL32(1, 2, 3, 255), 7), IM_COL32(1, 2, 3, 7));
}

}  // namespace
}  // namespace qm::ui
