#pragma once
// Helpers shared by the chain tests.
#include "chain/blocks.hpp"
#include "chain/wallet.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qm::chain::testing {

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

// The three demonstration wallets, in the tab's order.
struct DemoWallets {
    Wallet mint = wallet_from_seed("Tolby Mint", DEMO_WALLET_NUMBER);
    Wallet momo = wallet_from_seed("Momo", DEMO_WALLET_NUMBER);
    Wallet pip = wallet_from_seed("Pip", DEMO_WALLET_NUMBER);
};

inline const DemoWallets& demo_wallets() {
    static const DemoWallets w;
    return w;
}

}  // namespace qm::chain::testing
