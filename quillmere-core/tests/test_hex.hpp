#pragma once
// Hex test vectors as bytes, for the test tables of several modules.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qm::testing {

inline std::vector<std::uint8_t> unhex(std::string_view h) {
    std::vector<std::uint8_t> out;
    auto nib = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(std::uint8_t(nib(h[i]) * 16 + nib(h[i + 1])));
    return out;
}

template <std::size_t N>
std::array<std::uint8_t, N> unhex_array(std::string_view h) {
    auto v = unhex(h);
    std::array<std::uint8_t, N> out{};
    std::copy(v.begin(), v.end(), out.begin());
    return out;
}

}  // namespace qm::testing
