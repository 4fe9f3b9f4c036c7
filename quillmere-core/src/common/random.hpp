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

    std::uint32_t next_u32();
    std::uint64_t next_u64();                  // two words, the first as the low half
    std::uint64_t below(std::uint64_t bound);  // uniform in [0, bound) by widening multiply; bound > 0
    double unit_f64();                         // top 52 bits of next_u64 as mantissa in [1, 2), minus 1
    void fill_bytes(std::span<std::uint8_t> out);  // little-endian bytes of successive words

private:
    void refill();
    std::array<std::uint32_t, 16> input_{};
    std::array<std::uint32_t, 16> block_{};
    std::size_t index_ = 16;
};

// The calling thread's own ChaCha12, seeded from the operating system on first use.
ChaCha12& thread_rng();

// Fills from the operating system's random source (getrandom); a failure is a panic.
void os_random_fill(std::span<std::uint8_t> out);

}  // namespace qm
