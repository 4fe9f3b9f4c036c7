#pragma once
// The seven stock cipher designs, and the stock sources the challenge checks compare against.
#include <array>
#include <cstddef>
#include <string_view>

namespace qm::emu {

struct Template {
    std::string_view name;       // display name
    std::string_view key_hex;
    std::string_view plaintext_hex;
    std::string_view source;
};

extern const std::array<Template, 7> TEMPLATES;

// Rows of TEMPLATES by position.
inline constexpr std::size_t TEMPLATE_TOY_FEISTEL = 0;
inline constexpr std::size_t TEMPLATE_XOR_ONLY = 1;
inline constexpr std::size_t TEMPLATE_TOY_SPN = 2;
inline constexpr std::size_t TEMPLATE_LINEAR_SPN = 3;
inline constexpr std::size_t TEMPLATE_SPECK = 4;
inline constexpr std::size_t TEMPLATE_XTEA = 5;
inline constexpr std::size_t TEMPLATE_BLANK = 6;

// The first row whose display name begins with `text`; 0 when none does.
std::size_t template_by_name(std::string_view text);

extern const std::string_view TOY_FEISTEL_SOURCE;
extern const std::string_view TOY_SPN_SOURCE;

struct StockCipher {
    std::string_view short_name;
    std::string_view source;
};
extern const std::array<StockCipher, 2> STOCK_CIPHERS;  // Speck64/128, XTEA

}  // namespace qm::emu
