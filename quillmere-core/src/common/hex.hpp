#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qm {

// Two lowercase hex digits per byte, high nibble first; empty in, empty out.
std::string to_hex(std::span<const std::uint8_t> bytes);
std::string to_hex(std::string_view bytes);

}  // namespace qm
