/*
 * Maps id words to tab numbers through a small table and tab numbers to shortcut digits. parse_tab
 * folds a copy of the word to lower case and compares it whole, so table words must be lower case.
 */
#include "tab.hpp"

#include <string>

namespace qm::app {

namespace {

struct TabWord {
    std::string_view word;
    Tab tab;
};

constexpr TabWord TAB_WORDS[] = {
    {"nt", 0},        {"number", 0},      {"numbertheory", 0}, {"number-theory", 0},
    {"notebook", 1},  {"nb", 1},
    {"cipher", 2},    {"sandbox", 2},
    {"emu", 3},       {"emulator", 3},    {"vm", 3},
    {"hash", 4},      {"hashlab", 4},     {"hash-lab", 4},     {"password", 4}, {"passwords", 4},
    {"bench", 5},     {"benchmark", 5},
    {"ec", 6},        {"elliptic", 6},    {"curves", 6},
    {"lattice", 7},   {"lwe", 7},
    {"threat", 8},    {"threats", 8},     {"threatmap", 8},
    {"coins", 9},     {"tolby", 9},       {"tolbycoins", 9},   {"tolby-coins", 9}, {"chain", 9},
    {"blockchain", 9},
};

}  // namespace

Tab parse_tab(std::string_view word) {
    if (word.empty()) return NO_TAB;
    std::string folded(word);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const TabWord& w : TAB_WORDS) {
        if (folded == w.word) return w.tab;
    }
    return NO_TAB;
}

// Tab 0 gives 1 and tab 8 gives 9, while the tenth tab wraps to 0; NO_TAB is not a valid argument.
int tab_shortcut_digit(Tab tab) { return tab == TAB_COINS ? 0 : tab + 1; }

}  // namespace qm::app
