#pragma once
// Seedable generators shared across labs, and the operating system's random source.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qm {

inline constexpr std::uint64_t SPLITMIX_GAMMA = 0x9E3779B97F4A7C15ull;

// SplitMix64's output function.
std::uint64_t mix64(std::uint64_t z);

// Draw sequence of a seed s: the state starts at s + γ; each draw adds γ and returns
// mix64(state), so the first draw is mix64(s + 2γ).
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed + SPLITMIX_GAMMA) {}
    std::uint64_t next() {
        state_ += SPLITMIX_GAMMA;
        return mix64(state_);
    }

private:
    std::uint64_t state_;
};

// Uniform in [0, bound) from 64-bit draws by widening multiply: the high half of x·bound,
// plus one when the low half is within bound of overflowing and a second draw carries into it.
// No rejection loop: one or two draws. bound > 0.
template <class Draw64>
std::uint64_t widening_below(std::uint64_t bound, Draw64&& draw) {
    const unsigned __int128 m = static_cast<unsigned __int128>(draw()) * bound;
    std::uint64_t result = static_cast<std::uint64_t>(m >> 64);
    const auto low = static_cast<std::uint64_t>(m);
    if (low > 0 - bound) {
        const unsigned __int128 m2 = static_cast<unsigned __int128>(draw()) * bound;
        const auto high2 = static_cast<std::uint64_t>(m2 >> 64);
        if (low + high2 < low) ++result;
    }
    return result;
}

// The ChaCha block function: out = rounds of ChaCha over in, plus in.
void chacha_block(const std::uint32_t in[16], std::uint32_t out[16], int rounds);

// ChaCha12 as a stream of 32-bit words: constants, eight key words, a 64-bit block
// counter (low word first) from 0 and a 64-bit stream number of 0; the 16 words of
// each block in order.
class ChaCha12 {
public:
    explicit ChaCha12(const std::array<std::uint8_t, 32>& key);
    // Key from eight PCG32 outputs of the seed (the little-endian key words, in order).
    static ChaCha12 from_u64(std::uint64_t seed);
    // Key from the operating system's random source.
    static ChaCha12 from_os();

    std::uint32_t next_u32() {
        if (index_ >= blocks_.size()) refill();
        return blocks_[index_++];
    }
    std::uint64_t next_u64() {  // two words, the first as the low half
        if (index_ + 2 <= blocks_.size()) {
            const std::uint64_t v = std::uint64_t{blocks_[index_]} | (std::uint64_t{blocks_[index_ + 1]} << 32);
            index_ += 2;
            return v;
        }
        const std::uint64_t low = next_u32();
        return low | (std::uint64_t{next_u32()} << 32);
    }
    std::uint64_t below(std::uint64_t bound);  // uniform in [0, bound) by widening multiply; bound > 0
    double unit_f64();                         // top 52 bits of next_u64 as mantissa in [1, 2), minus 1
    void fill_bytes(std::span<std::uint8_t> out);  // little-endian bytes of successive words

private:
    static constexpr std::size_t LANES = 8;  // blocks made at once; the word order is unchanged
    void refill();
    std::array<std::uint32_t, 16> input_{};
    std::array<std::uint32_t, 16 * LANES> blocks_{};
    std::size_t index_ = 16 * LANES;
};

// The calling thread's own ChaCha12, seeded from the operating system on first use.
ChaCha12& thread_rng();

// Fills from the operating system's random source (getrandom); a failure is a panic.
void os_random_fill(std::span<std::uint8_t> out);

}  // namespace qm
