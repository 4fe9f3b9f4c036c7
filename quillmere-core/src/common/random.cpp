/*
 * Produces random numbers from a ChaCha12 keystream, keyed by the operating system or by a 64-bit
 * seed. A generator holds sixteen input words, a buffer of finished blocks and a read index. A
 * refill computes eight blocks at once with vector arithmetic, moves the block counter past them
 * and rewinds the index; the number and byte draws then use up words in order. Each thread gets
 * its own shared-use generator, so drawing from it needs no lock.
 */
#include "common/random.hpp"

// The 256-bit vector helpers are inlined into the block function, never passed across objects.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/panic.hpp"

namespace qm {

// Every step can be undone, so different inputs always give different outputs; 0 maps to 0.
std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

// n must lie in 1 to 31: with 0 the right shift would be by 32, which is undefined.
constexpr std::uint32_t rotl(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

void quarter(std::uint32_t* x, int a, int b, int c, int d) {
    x[a] += x[b]; x[d] = rotl(x[d] ^ x[a], 16);
    x[c] += x[d]; x[b] = rotl(x[b] ^ x[c], 12);
    x[a] += x[b]; x[d] = rotl(x[d] ^ x[a], 8);
    x[c] += x[d]; x[b] = rotl(x[b] ^ x[c], 7);
}

// Assembled byte by byte, so the result is the same on any processor: 01 02 03 04 gives
// 0x04030201.
std::uint32_t load_le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

void chacha_block(const std::uint32_t in[16], std::uint32_t out[16], int rounds) {
    std::uint32_t x[16];
    std::memcpy(x, in, sizeof x);
    // One pass is two rounds, four column quarters and then four diagonal ones, so rounds should
    // be even; 11 would run 12.
    for (int i = 0; i < rounds; i += 2) {
        quarter(x, 0, 4, 8, 12);
        quarter(x, 1, 5, 9, 13);
        quarter(x, 2, 6, 10, 14);
        quarter(x, 3, 7, 11, 15);
        quarter(x, 0, 5, 10, 15);
        quarter(x, 1, 6, 11, 12);
        quarter(x, 2, 7, 8, 13);
        quarter(x, 3, 4, 9, 14);
    }
    // Without adding the input back, the rounds could be run in reverse from the output to recover
    // the key.
    for (int i = 0; i < 16; ++i) out[i] = x[i] + in[i];
}

ChaCha12::ChaCha12(const std::array<std::uint8_t, 32>& key) {
    input_[0] = 0x61707865;  // "expand 32-byte k"
    input_[1] = 0x3320646e;
    input_[2] = 0x79622d32;
    input_[3] = 0x6b206574;
    for (int i = 0; i < 8; ++i) input_[4 + i] = load_le32(key.data() + 4 * i);
    // Words 12-13: 64-bit block counter, 14-15: stream number; all start at zero.
}

// Stretches the seed into a key, one 32-bit word per state step, so equal seeds give equal
// streams.
ChaCha12 ChaCha12::from_u64(std::uint64_t seed) {
    std::array<std::uint8_t, 32> key{};
    std::uint64_t state = seed;
    for (int i = 0; i < 8; ++i) {
        state = state * 6364136223846793005ull + 11634580027462260723ull;
        const auto xorshifted = static_cast<std::uint32_t>(((state >> 18) ^ state) >> 27);
        const auto rot = static_cast<int>(state >> 59);
        // A rotation of 0 is handled apart because the left shift would then be by 32.
        const std::uint32_t word = rot == 0 ? xorshifted : (xorshifted >> rot) | (xorshifted << (32 - rot));
        // Low byte first, matching load_le32, so the constructor reads back exactly this word.
        for (int b = 0; b < 4; ++b) key[4 * i + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
    return ChaCha12(key);
}

ChaCha12 ChaCha12::from_os() {
    std::array<std::uint8_t, 32> key{};
    os_random_fill(key);
    ChaCha12 rng(key);
    std::memset(key.data(), 0, key.size());
    return rng;
}

namespace {

using Lanes = std::uint32_t __attribute__((vector_size(32)));

__attribute__((always_inline)) inline Lanes rotl_lanes(Lanes v, int n) { return (v << n) | (v >> (32 - n)); }

__attribute__((always_inline)) inline void quarter_lanes(Lanes* x, int a, int b, int c, int d) {
    x[a] += x[b]; x[d] = rotl_lanes(x[d] ^ x[a], 16);
    x[c] += x[d]; x[b] = rotl_lanes(x[b] ^ x[c], 12);
    x[a] += x[b]; x[d] = rotl_lanes(x[d] ^ x[a], 8);
    x[c] += x[d]; x[b] = rotl_lanes(x[b] ^ x[c], 7);
}

// Eight consecutive ChaCha12 blocks, one per vector lane, block after block in out.
// Built for AVX2 where the processor has it.
__attribute__((target_clones("avx2", "default"))) void chacha12_eight_blocks(const std::uint32_t* input, std::uint32_t* out) {
    // Each vector holds the same word position of all eight blocks, so one vector operation
    // advances every block.
    Lanes x[16], start[16];
    for (int j = 0; j < 16; ++j) {
        const std::uint32_t w = input[j];
        start[j] = Lanes{w, w, w, w, w, w, w, w};
    }
    const std::uint64_t counter = std::uint64_t{input[12]} | (std::uint64_t{input[13]} << 32);
    for (int lane = 0; lane < 8; ++lane) {
        // Added in 64 bits so the carry reaches word 13: from a low word of 0xFFFFFFFF, lane 1
        // gets low word 0 and a high word one larger.
        const std::uint64_t c = counter + static_cast<std::uint64_t>(lane);
        start[12][lane] = static_cast<std::uint32_t>(c);
        start[13][lane] = static_cast<std::uint32_t>(c >> 32);
    }
    for (int j = 0; j < 16; ++j) x[j] = start[j];
    for (int i = 0; i < 12; i += 2) {
        quarter_lanes(x, 0, 4, 8, 12);
        quarter_lanes(x, 1, 5, 9, 13);
        quarter_lanes(x, 2, 6, 10, 14);
        quarter_lanes(x, 3, 7, 11, 15);
        quarter_lanes(x, 0, 5, 10, 15);
        quarter_lanes(x, 1, 6, 11, 12);
        quarter_lanes(x, 2, 7, 8, 13);
        quarter_lanes(x, 3, 4, 9, 14);
    }
    std::uint32_t word_major[16 * 8];
    for (int j = 0; j < 16; ++j) {
        const Lanes sum = x[j] + start[j];
        std::memcpy(word_major + j * 8, &sum, sizeof sum);
    }
    // Regroups from word order to block order, so the stream equals eight blocks made one by one.
    // Word 3 of block 2 moves from index 26 to 35.
    for (int b = 0; b < 8; ++b)
        for (int j = 0; j < 16; ++j) out[b * 16 + j] = word_major[j * 8 + b];
}

}  // namespace

void ChaCha12::refill() {
    chacha12_eight_blocks(input_.data(), blocks_.data());
    std::uint64_t counter = std::uint64_t{input_[12]} | (std::uint64_t{input_[13]} << 32);
    // The step must equal the number of blocks just made; a smaller one would repeat keystream, a
    // larger one would skip some.
    counter += LANES;
    input_[12] = static_cast<std::uint32_t>(counter);
    input_[13] = static_cast<std::uint32_t>(counter >> 32);
    index_ = 0;
}

std::uint64_t ChaCha12::below(std::uint64_t bound) {
    if (bound == 0) panic("ChaCha12::below: empty range");
    return widening_below(bound, [this] { return next_u64(); });
}

double ChaCha12::unit_f64() {
    // The top 52 random bits become the fraction of a double in [1, 2). Subtracting 1 gives [0, 1)
    // in steps of 2^-52; with only the highest bit set, 1.5 becomes 0.5.
    const std::uint64_t bits = (next_u64() >> 12) | 0x3FF0000000000000ull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d - 1.0;
}

void ChaCha12::fill_bytes(std::span<std::uint8_t> out) {
    std::size_t i = 0;
    while (i < out.size()) {
        const std::uint32_t w = next_u32();
        // Unused bytes of the last word are dropped, so two 2-byte fills consume two words where
        // one 4-byte fill consumes one.
        for (int b = 0; b < 4 && i < out.size(); ++b) out[i++] = static_cast<std::uint8_t>(w >> (8 * b));
    }
}

ChaCha12& thread_rng() {
    // Seeded on a thread's first call, which can therefore panic. The reference belongs to the
    // calling thread and must not outlive it or be used from another.
    thread_local ChaCha12 rng = ChaCha12::from_os();
    return rng;
}

void os_random_fill(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // getrandom may deliver fewer bytes than asked, so the loop continues after the part
        // already filled. An interrupted call is simply repeated.
        const ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            panic(std::string("operating system random source failed: ") + std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace qm
