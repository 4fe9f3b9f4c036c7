#pragma once
// Unicode-aware text helpers (ICU). "White space" is Unicode White_Space throughout.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

bool is_white_space(char32_t c);
bool is_alphabetic(char32_t c);
bool is_numeric(char32_t c);  // general category N* (Nd, Nl, No)
bool is_alphanumeric(char32_t c);

bool is_valid_utf8(std::string_view bytes);

// Decodes one code point of valid UTF-8 at pos and advances pos; nullopt at the end
// or on an invalid sequence (pos then stays).
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos);
void append_utf8(std::string& out, char32_t c);
std::size_t code_point_count(std::string_view text);  // of valid UTF-8

// One U+FFFD per maximal invalid subpart.
std::string utf8_lossy(std::string_view bytes);

std::string_view trim_white_space(std::string_view text);
std::string_view trim_start_white_space(std::string_view text);
std::string_view trim_end_white_space(std::string_view text);
// Pieces between runs of white space, none empty.
std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace qm
