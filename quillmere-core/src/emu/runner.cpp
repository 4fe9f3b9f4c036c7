/*
 * Turns hex text into key words and blocks, prepares a key once, and runs program entries on
 * single blocks. prepare_key stores the memory as it stands after setup, and each block starts
 * from that memory, so what one block writes never reaches the next. run_loaded is the shared
 * path: block to registers, run, registers back to block. Failures travel up as Result messages.
 */
#include "emu/runner.hpp"

#include <fmt/format.h>
#include <limits>

#include "common/text.hpp"

namespace qm::emu {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string clean_hex(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t at = pos;
        auto c = next_code_point(text, pos);
        // Bytes that don't decode are kept, so the parsers' digit check refuses them instead of
        // losing them silently; moving on by one byte keeps the loop advancing.
        if (!c) {
            out += text[at];
            pos = at + 1;
            continue;
        }
        if (*c == '_' || is_white_space(*c)) continue;
        out.append(text.substr(at, pos - at));
    }
    // The prefix is looked for after the removal, so "0 x1f" also loses it.
    if (out.size() >= 2 && out[0] == '0' && (out[1] == 'x' || out[1] == 'X')) out.erase(0, 2);
    return out;
}

Result<std::vector<std::uint32_t>> parse_emu_key_hex(std::string_view text, std::uint32_t key_bits) {
    std::string s = clean_hex(text);
    for (char c : s) {
        if (hex_value(c) < 0) return fail("key must be hexadecimal");
    }
    std::size_t digits = key_bits / 4;
    if (s.size() > digits) {
        return fail(fmt::format("key has {} hex digits but .key is {} bits ({} digits)", s.size(), key_bits, digits));
    }
    // Short keys are padded on the left, so they read as numbers: with 64 key bits, "1f" becomes
    // 16 digits and the words 0 and 0x1f. The length check above keeps the subtraction from
    // wrapping.
    s.insert(0, digits - s.size(), '0');
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i + 8 <= s.size(); i += 8) {
        std::uint32_t w = 0;
        for (std::size_t j = 0; j < 8; ++j) w = (w << 4) | static_cast<std::uint32_t>(hex_value(s[i + j]));
        words.push_back(w);
    }
    return words;
}

Result<Block> parse_block_hex(std::string_view text, std::uint32_t block_bits) {
    std::string s = clean_hex(text);
    std::size_t digits = block_bits / 4;
    // Unlike a key, an empty block is refused.
    if (s.empty() || s.size() > digits) return fail(fmt::format("block must be 1–{} hex digits", digits));
    Block v = 0;
    for (char c : s) {
        int d = hex_value(c);
        if (d < 0) return fail("block must be hexadecimal");
        v = (v << 4) | static_cast<Block>(d);
    }
    return v;
}

Result<PreparedKey> prepare_key(const Program& program, const std::vector<std::uint32_t>& key_words,
                                std::uint64_t budget) {
    PreparedKey pk;
    pk.program = program;
    pk.memory = program.memory;
    // The key overwrites words 0..7 of the program's memory; missing words become 0 and words past
    // the eighth are ignored.
    for (std::size_t i = 0; i < 8; ++i) pk.memory[i] = i < key_words.size() ? key_words[i] : 0;
    pk.budget = budget;
    if (program.setup) {
        Machine m;
        m.memory = pk.memory;
        start_machine(m, *program.setup, {});
        // Setup gets ten times the block budget, so 200000 gives 2000000 steps; a product that
        // would overflow becomes the largest value instead of wrapping to a small limit.
        std::uint64_t limit = budget > std::numeric_limits<std::uint64_t>::max() / SETUP_BUDGET_FACTOR
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : budget * SETUP_BUDGET_FACTOR;
        auto r = run_until(m, pk.program, limit);
        if (!r) return fail("setup: " + r.error());
        // Whatever setup wrote is now the starting memory for each block; its registers are
        // dropped with the machine.
        pk.memory = m.memory;
        pk.setup_steps = m.steps;
    }
    return pk;
}

Block block_mask(std::uint32_t bits) {
    // Shifting a 128-bit value by 128 is undefined, so the full width has its own case.
    return bits >= 128 ? ~static_cast<Block>(0) : ((static_cast<Block>(1) << bits) - 1);
}

// With n = 2, 0x1122334455667788 gives 0x11223344, then 0x55667788; words_to_block reverses this.
// Entries from n on stay 0.
std::array<std::uint32_t, 4> block_to_words(Block block, std::size_t n) {
    std::array<std::uint32_t, 4> w{};
    for (std::size_t i = 0; i < n && i < 4; ++i) {
        w[n - 1 - i] = static_cast<std::uint32_t>(block >> (32 * i));
    }
    return w;
}

Block words_to_block(std::span<const std::uint32_t> words) {
    Block v = 0;
    for (std::uint32_t w : words) v = (v << 32) | w;
    return v;
}

namespace {

// run_entry after the memory was loaded.
Result<BlockRun> run_loaded(const PreparedKey& prepared, Machine& machine, std::uint64_t entry, Block block) {
    // Input and output share registers: a 64-bit block enters in r0 and r1, and the result is read
    // from the same two once the run ends.
    std::size_t n = prepared.program.block_bits / 32;
    auto words = block_to_words(block & block_mask(prepared.program.block_bits), n);
    start_machine(machine, entry, std::span<const std::uint32_t>(words.data(), n));
    auto r = run_until(machine, prepared.program, prepared.budget);
    if (!r) return fail(r.error());
    return BlockRun{words_to_block(std::span<const std::uint32_t>(machine.regs.data(), n)), machine.steps};
}

}  // namespace

// Reuses the caller's machine and reloads its memory first, because run_loaded resets registers
// and stack but not memory.
Result<BlockRun> run_entry(const PreparedKey& prepared, Machine& machine, std::uint64_t entry, Block block) {
    machine.memory = prepared.memory;
    return run_loaded(prepared, machine, entry, block);
}

Result<Block> encrypt_block(const PreparedKey& prepared, Block block) {
    Machine m = new_machine(prepared);
    auto r = run_loaded(prepared, m, prepared.program.encrypt, block);
    if (!r) return fail(r.error());
    return r->output;
}

// The outer optional says whether the entry exists, the inner Result whether its run succeeded;
// callers must check both.
std::optional<Result<Block>> decrypt_block(const PreparedKey& prepared, Block block) {
    if (!prepared.program.decrypt) return std::nullopt;
    Machine m = new_machine(prepared);
    auto r = run_loaded(prepared, m, *prepared.program.decrypt, block);
    if (!r) return Result<Block>(fail(r.error()));
    return Result<Block>(r->output);
}

std::string format_block_hex(Block block, std::uint32_t bits) {
    std::size_t digits = bits / 4;
    std::string out(digits, '0');
    static constexpr char hex[] = "0123456789abcdef";
    // Digits are filled from the right, so block 0xab with 16 bits gives "00ab"; the limit of 32
    // keeps the shift below 128.
    for (std::size_t i = 0; i < digits && i < 32; ++i) {
        out[digits - 1 - i] = hex[static_cast<unsigned>(block >> (4 * i)) & 0xF];
    }
    return out;
}

}  // namespace qm::emu
