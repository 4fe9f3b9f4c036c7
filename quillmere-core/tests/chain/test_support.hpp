#pragma once
// Helpers shared by the chain tests.
#include "test_hex.hpp"
#include "chain/blocks.hpp"
#include "chain/wallet.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qm::chain::testing {

using qm::testing::unhex;
using qm::testing::unhex_array;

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
