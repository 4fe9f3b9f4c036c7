#pragma once
// Source text of a toy-machine cipher to a Program; every mistake is collected.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "emu/program.hpp"
#include "emu/result.hpp"

namespace qm::emu {

// The errors are never empty and sorted by line (errors of one line in the order found).
Result<Program, std::vector<AsmError>> assemble(std::string_view source);

// The part before the first ';' or '#' outside double quotes.
std::string_view strip_comment(std::string_view line);
// Decimal, 0x hex or 0b binary, '_' ignored, '-' negates modulo 2^32.
std::optional<std::uint32_t> parse_number(std::string_view text);
// r0..r15, any case, leading zeros and one '+' accepted.
std::optional<std::uint8_t> parse_register(std::string_view text);
bool is_identifier(std::string_view text);

}  // namespace qm::emu
