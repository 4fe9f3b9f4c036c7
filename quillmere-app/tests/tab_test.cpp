/*
 * Checks how a word is turned into a tab number and that ids, labels and hover texts use the same
 * numbering.
 */
#include <gtest/gtest.h>

#include "bars.hpp"
#include "tab.hpp"

using namespace qm::app;

TEST(ParseTab, WordsAndSpellings) {
    struct Case {
        const char* word;
        Tab tab;
    };
    // Letter case is ignored, but the whole word must match: spaces aren't trimmed, look-alike
    // letters aren't folded, and emulators is refused although emulator is known.
    const Case cases[] = {
        {"nt", 0}, {"number", 0}, {"numbertheory", 0}, {"number-theory", 0}, {"NT", 0},
        {"notebook", 1}, {"nb", 1}, {"cipher", 2}, {"sandbox", 2},
        {"emu", 3}, {"EMU", 3}, {"Emulator", 3}, {"vm", 3},
        {"hash", 4}, {"hashlab", 4}, {"hash-lab", 4}, {"password", 4}, {"passwords", 4},
        {"bench", 5}, {"benchmark", 5}, {"ec", 6}, {"elliptic", 6}, {"curves", 6},
        {"lattice", 7}, {"lwe", 7}, {"threat", 8}, {"threats", 8}, {"threatmap", 8},
        {"coins", 9}, {"tolby", 9}, {"tolbycoins", 9}, {"Tolby-Coins", 9}, {"chain", 9}, {"blockchain", 9},
        {"", NO_TAB}, {" nt", NO_TAB}, {"nt ", NO_TAB}, {"n t", NO_TAB}, {"ñt", NO_TAB},
        {"ΝΤ", NO_TAB},  // Greek capitals that look like N and T
        {"--tab", NO_TAB}, {"tab=nt", NO_TAB}, {"emulators", NO_TAB},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_tab(c.word), c.tab) << "word '" << c.word << "'";
}

TEST(ParseTab, IdWordsRoundTripAndHoverDigits) {
    for (Tab t = 0; t < TAB_COUNT; ++t) {
        EXPECT_EQ(parse_tab(TAB_IDS[t]), t) << TAB_IDS[t];
        // Digits follow the keyboard row: tab 0 shows Ctrl+1, tab 8 shows Ctrl+9, and tab 9 wraps
        // to Ctrl+0.
        EXPECT_EQ(tab_hover_text(t), "Ctrl+" + std::to_string(t == 9 ? 0 : t + 1)) << TAB_IDS[t];
    }
    EXPECT_EQ(TAB_LABELS[8], "🛡 Threat Map");
    EXPECT_EQ(TAB_LABELS[9], "◎ Tolby Coins");
}
