#pragma once
// Random blocks of the analyses: one counter per measurement, so every figure is reproducible.
#include <cstdint>

#include "common/random.hpp"
#include "emu/runner.hpp"

namespace qm::emu {

class BlockDraws {
public:
    explicit BlockDraws(std::uint64_t seed) : counter_(seed) {}

    std::uint64_t next() {
        counter_ += 1;
        return mix64(counter_ + SPLITMIX_GAMMA);
    }
    // Two draws, the first for bits 64..127, then masked: narrow blocks use only the second.
    Block block(std::uint32_t bits) {
        Block hi = next();
        Block lo = next();
        return ((hi << 64) | lo) & block_mask(bits);
    }
    std::uint64_t counter() const { return counter_; }

private:
    std::uint64_t counter_;
};

inline unsigned popcount128(Block v) {
    return static_cast<unsigned>(__builtin_popcountll(static_cast<std::uint64_t>(v)) +
                                 __builtin_popcountll(static_cast<std::uint64_t>(v >> 64)));
}

}  // namespace qm::emu
