#pragma once
// The ten tabs, their id words and their button labels.
#include <array>
#include <cstdint>
#include <string_view>

namespace qm::app {

using Tab = std::uint8_t;  // 0..9
inline constexpr Tab NO_TAB = 255;
inline constexpr int TAB_COUNT = 10;

enum TabId : Tab {
    TAB_NUMBER_THEORY = 0,
    TAB_NOTEBOOK = 1,
    TAB_CIPHER = 2,
    TAB_EMULATOR = 3,
    TAB_HASH = 4,
    TAB_BENCH = 5,
    TAB_ELLIPTIC = 6,
    TAB_LATTICE = 7,
    TAB_THREAT = 8,
    TAB_COINS = 9,
};

inline constexpr std::array<std::string_view, TAB_COUNT> TAB_IDS = {
    "nt", "notebook", "cipher", "emu", "hash", "bench", "ec", "lattice", "threat", "coins",
};

inline constexpr std::array<std::string_view, TAB_COUNT> TAB_LABELS = {
    "∑ Number Theory", "» Notebook",     "⚙ Cipher Sandbox",    "▶ Emulator",     "# Hash Lab",
    "⏱ Benchmark",     "∿ Elliptic Curves", "⊞ Lattice Lab", "🛡 Threat Map", "◎ Tolby Coins",
};

// Id words and their further spellings; ASCII capitals fold, nothing else does.
Tab parse_tab(std::string_view word);

// The digit of the Ctrl shortcut that selects a tab: 1..9, then 0 for the tenth.
int tab_shortcut_digit(Tab tab);

}  // namespace qm::app
