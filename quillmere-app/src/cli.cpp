/*
 * Turns the argument list and one environment value into a StartRequest, and stores the chosen
 * flags in a single 32-bit word. parse_command_line fills the CreatorFlags, pack turns them into
 * the word that run_program hands to the window's creator, and unpack reads the same layout back.
 * The two share that bit layout, so they must change together.
 */
#include "cli.hpp"

#include <algorithm>

#include "common/text.hpp"

namespace qm::app {

const std::string_view HELP_TEXT =
    "Quillmere — a hands-on lab for security & cryptography (educational)\n"
    "\n"
    "USAGE:\n"
    "    quillmere-app [--tab <TAB>] [--reset]\n"
    "\n"
    "OPTIONS:\n"
    "    --tab <TAB>   open on a tab: nt, notebook, cipher, emu, hash, bench, ec, lattice, threat, coins\n"
    "    --reset       start fresh and erase saved work (tab, theme, Notebook history, Emulator program)\n"
    "    --light       start in the light theme (--dark for dark)\n"
    "    --version     print the version\n"
    "    --help        print this help\n"
    "\n"
    "ENVIRONMENT:\n"
    "    QUILLMERE_NO_PERSIST=1   don't load or save your work (used for screenshots and tests);\n"
    "                             window size and the toolkit's UI memory may still be saved.";

// Bit 0 holds reset, bit 8 persist, bits 16 to 23 the theme and bits 24 to 31 the tab. Persist
// with THEME_DARK and no reset gives 0x00010100 below the tab byte.
std::uint32_t CreatorFlags::pack() const {
    return (reset ? 1u : 0u) | (persist ? 1u << 8 : 0u) | (std::uint32_t{theme} << 16) |
           (std::uint32_t{tab} << 24);
}

CreatorFlags CreatorFlags::unpack(std::uint32_t word) {
    CreatorFlags f;
    f.reset = (word & 1u) != 0;
    f.persist = (word & (1u << 8)) != 0;
    f.theme = static_cast<std::uint8_t>((word >> 16) & 0xFF);
    f.tab = static_cast<Tab>((word >> 24) & 0xFF);
    return f;
}

bool persistence_switched_off(const char* value) {
    if (value == nullptr) return false;
    std::string_view v(value);
    // Only the exact text "0" keeps saving on, so "false" or "00" also switches it off.
    return qm::is_valid_utf8(v) && !v.empty() && v != "0";
}

StartRequest parse_command_line(const std::vector<std::string>& args, const char* no_persist_value) {
    auto has = [&](std::string_view flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    StartRequest req;
    // Help is tested before version, so it wins whatever the order of the arguments.
    if (has("-h") || has("--help")) {
        req.kind = StartRequest::Kind::Help;
        return req;
    }
    if (has("-V") || has("--version")) {
        req.kind = StartRequest::Kind::Version;
        return req;
    }
    auto tab_flag = std::find(args.begin(), args.end(), "--tab");
    // The first --tab counts, and one at the very end, with no value after it, is ignored.
    if (tab_flag != args.end() && tab_flag + 1 != args.end()) req.flags.tab = parse_tab(*(tab_flag + 1));
    const bool no_persist = persistence_switched_off(no_persist_value);
    req.flags.persist = !no_persist;
    // When both are given, --light wins over --dark.
    req.flags.theme = has("--light") ? THEME_LIGHT : has("--dark") ? THEME_DARK : THEME_NONE;
    // Switching persistence off also forces a reset, so persist and reset are never both false
    // here.
    req.flags.reset = no_persist || has("--reset");
    req.gpu_fallback = has("--gpu-fallback");
    return req;
}

std::vector<std::string> fallback_restart_args(const std::vector<std::string>& args) {
    std::vector<std::string> out = args;
    out.emplace_back("--gpu-fallback");
    return out;
}

}  // namespace qm::app
