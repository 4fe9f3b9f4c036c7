#pragma once
// Command line, environment switches and the flags word handed to the application creator.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tab.hpp"

namespace qm::app {

inline constexpr std::string_view VERSION = "0.4.2";
inline constexpr std::string_view VERSION_LINE = "quillmere 0.4.2";
extern const std::string_view HELP_TEXT;  // printed with one line end after it

inline constexpr std::uint8_t THEME_LIGHT = 0;
inline constexpr std::uint8_t THEME_DARK = 1;
inline constexpr std::uint8_t THEME_NONE = 2;

struct CreatorFlags {
    bool reset = false;
    bool persist = false;
    std::uint8_t theme = THEME_NONE;
    Tab tab = NO_TAB;

    std::uint32_t pack() const;
    static CreatorFlags unpack(std::uint32_t word);
};

struct StartRequest {
    enum class Kind { Help, Version, Run };
    Kind kind = Kind::Run;
    CreatorFlags flags;
    bool gpu_fallback = false;
};

// Present, valid UTF-8, not empty and not exactly "0".
bool persistence_switched_off(const char* no_persist_value);

// args: the arguments after the program path. no_persist_value: QUILLMERE_NO_PERSIST or null.
StartRequest parse_command_line(const std::vector<std::string>& args, const char* no_persist_value);

// The arguments a restart after a window failure runs with.
std::vector<std::string> fallback_restart_args(const std::vector<std::string>& args);

}  // namespace qm::app
