#include "cipher/sbox.hpp"

#include <bit>
#include <cstdlib>

#include "common/panic.hpp"

namespace qm::cipher {

SboxAnalysis sbox_analysis(const Sbox& s) {
    // The tables are indexed by S-box outputs: a value above F would write outside them.
    for (std::uint8_t v : s) {
        if (v > 15) qm::panic("S-box entry above F handed to the S-box analysis");
    }
    SboxAnalysis a;
    a.is_permutation = is_permutation(s);

    for (unsigned din = 0; din < 16; ++din) {
        for (unsigned x = 0; x < 16; ++x) ++a.ddt[din][s[x] ^ s[x ^ din]];
    }
    for (unsigned din = 1; din < 16; ++din) {
        for (unsigned dout = 0; dout < 16; ++dout) {
            if (a.ddt[din][dout] > a.differential_uniformity) a.differential_uniformity = a.ddt[din][dout];
        }
    }

    // Every pair but (0, 0) counts, also (0, b) which only a non-permutation can bias.
    for (unsigned m = 0; m < 16; ++m) {
        for (unsigned b = 0; b < 16; ++b) {
            unsigned agree = 0;
            for (unsigned x = 0; x < 16; ++x) {
                agree += (std::popcount(m & x) & 1) == (std::popcount(b & s[x]) & 1);
            }
            a.lat[m][b] = static_cast<std::uint8_t>(agree);
            if (m == 0 && b == 0) continue;
            const auto bias = static_cast<std::uint8_t>(std::abs(static_cast<int>(agree) - 8));
            if (bias > a.max_linear_bias) a.max_linear_bias = bias;
        }
    }
    a.nonlinearity = static_cast<std::uint8_t>(8 - a.max_linear_bias);

    for (unsigned x = 0; x < 16; ++x) a.fixed_points += s[x] == x;
    return a;
}

}  // namespace qm::cipher
