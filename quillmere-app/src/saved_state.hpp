#pragma once
// The saved-work record and its compact text form (not JSON):
// (tab:"nt",dark:true,notebook_inputs:["a"],emulator:Some(("src","key","pt")),welcomed:false)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::app {

inline constexpr std::string_view SAVED_STATE_KEY = "quillmere-state-v1";

struct EmulatorSnapshot {
    std::string source;
    std::string key;
    std::string plaintext;
    bool operator==(const EmulatorSnapshot&) const = default;
};

struct SavedState {
    std::string tab;
    bool dark = false;
    std::vector<std::string> notebook_inputs;
    std::optional<EmulatorSnapshot> emulator;
    bool welcomed = false;
    bool operator==(const SavedState&) const = default;
};

std::string encode_saved_state(const SavedState& state);

// Tolerant reader: blanks and line ends between tokens, an optional "SavedState" before the
// parenthesis, fields in any order, unknown fields skipped, missing fields defaulted.
// Anything else that does not parse gives nullopt.
std::optional<SavedState> parse_saved_state(std::string_view text);

}  // namespace qm::app
