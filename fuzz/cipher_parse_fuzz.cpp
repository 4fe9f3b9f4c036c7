// The design panel's text inputs and the randomness tests over any bytes: the parsers never
// crash, a parsed key prints and parses back to itself, S-box entries stay 0..F, and every
// test row keeps a p-value in 0..1 that agrees with its verdict.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "cipher/analysis.hpp"
#include "cipher/randomness.hpp"
#include "common/panic.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm::cipher;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto key = parse_key_hex(text); key.ok()) {
        const auto again = parse_key_hex(fmt::format("{:016x}{:016x}", key.value().hi, key.value().lo));
        if (!again.ok() || again.value().hi != key.value().hi || again.value().lo != key.value().lo) {
            qm::panic("key does not read back");
        }
    }
    if (auto sbox = parse_sbox_hex(text); sbox.ok()) {
        for (std::uint8_t v : sbox.value()) {
            if (v > 15) qm::panic("S-box entry above F");
        }
        sbox_analysis(sbox.value());
    }

    const auto rows = randomness_tests(std::span<const std::uint8_t>(data, size));
    if (rows.size() != 4) qm::panic("not four rows");
    for (const auto& r : rows) {
        if (!(r.p_value >= 0.0 && r.p_value <= 1.0)) qm::panic("p-value outside 0..1");
        if (r.pass != (r.p_value >= 0.01)) qm::panic("verdict disagrees with p-value");
        if (std::isnan(r.statistic)) qm::panic("statistic is NaN");
    }
    const double h = shannon_entropy(std::span<const std::uint8_t>(data, size));
    if (!(h >= 0.0 && h <= 8.0 + 1e-9)) qm::panic("entropy outside 0..8");
    return 0;
}
