/*
 * Writes bytes as hex text into a string sized up front, where byte i fills characters 2i and 2i +
 * 1.
 */
#include "common/hex.hpp"

namespace qm {

std::string to_hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.resize(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0x0F];
    }
    return out;
}

std::string to_hex(std::string_view bytes) {
    // Viewed as unsigned, bytes from 0x80 up give table indexes 8 to 15, never negative ones.
    return to_hex(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace qm
