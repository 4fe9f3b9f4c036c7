#pragma once
// Hex texts in, prepared keys, and one entry of a program run on one block.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emu/machine.hpp"
#include "emu/program.hpp"
#include "emu/result.hpp"

namespace qm::emu {

// Only the low block_bits bits are used; r0 is the most significant word.
using Block = unsigned __int128;

inline constexpr std::uint64_t STEP_BUDGET = 200000;
inline constexpr std::uint64_t SETUP_BUDGET_FACTOR = 10;

struct PreparedKey {
    Program program;
    Memory memory{};  // after the key was placed and setup: ran
    std::uint64_t budget = STEP_BUDGET;
    std::uint64_t setup_steps = 0;
};

struct BlockRun {
    Block output = 0;
    std::uint64_t steps = 0;
};

// Without white space and '_', and without one leading "0x"/"0X".
std::string clean_hex(std::string_view text);
// key_bits / 32 words, most significant first.
Result<std::vector<std::uint32_t>> parse_emu_key_hex(std::string_view text, std::uint32_t key_bits);
Result<Block> parse_block_hex(std::string_view text, std::uint32_t block_bits);

Result<PreparedKey> prepare_key(const Program& program, const std::vector<std::uint32_t>& key_words,
                                std::uint64_t budget);
// Fresh memory from the prepared key for every block.
Result<BlockRun> run_entry(const PreparedKey& prepared, Machine& machine, std::uint64_t entry, Block block);
Result<Block> encrypt_block(const PreparedKey& prepared, Block block);
// nullopt when the program has no decrypt: entry.
std::optional<Result<Block>> decrypt_block(const PreparedKey& prepared, Block block);

Block block_mask(std::uint32_t bits);
// n words, most significant first.
std::array<std::uint32_t, 4> block_to_words(Block block, std::size_t n);
Block words_to_block(std::span<const std::uint32_t> words);

// Lowercase, zero-padded to bits / 4 digits.
std::string format_block_hex(Block block, std::uint32_t bits);

}  // namespace qm::emu
