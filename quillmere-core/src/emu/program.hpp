#pragma once
// What the assembler produces and the machine runs.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm::emu {

inline constexpr std::size_t MEMORY_WORDS = 1024;
// Words 0..15 stay free for the key area K (0..7); the first table goes here.
inline constexpr std::uint32_t DATA_START = 16;

using Memory = std::array<std::uint32_t, MEMORY_WORDS>;

// The order is the kind number the emulator shows.
enum class InstrKind : std::uint8_t {
    Mov, Alu, Not, Swap, Ld, St, Sbox8, Sbox4, Jmp, Jz, Jnz, Jeq, Jlt, Loop, Call, Ret, Halt, Nop,
};

enum class AluOp : std::uint8_t { Add, Sub, Mul, Xor, And, Or, Shl, Shr, Rol, Ror };

// A register index or a 32-bit immediate.
struct Src {
    bool is_reg = false;
    std::uint32_t value = 0;
    bool operator==(const Src&) const = default;
};

struct MemOperand {
    std::uint8_t reg_count = 0;  // 0..2
    std::array<std::uint8_t, 2> regs{};
    std::uint32_t offset = 0;  // wrapping sum of the constant terms
    bool operator==(const MemOperand&) const = default;
};

// One instruction; fields a kind doesn't use stay at their defaults, so two
// instructions with the same operation compare equal field by field.
struct Instr {
    std::uint32_t line = 0;  // 1-based source line
    InstrKind kind = InstrKind::Nop;
    AluOp op = AluOp::Add;
    std::uint8_t rd = 0;  // rd, ra or the tested register r
    std::uint8_t rb = 0;  // swap's second register
    Src src;
    MemOperand mem;
    std::uint32_t table = 0;   // sbox table base
    std::uint64_t target = 0;  // jump target (instruction index)

    bool operator==(const Instr&) const = default;
    // Equal apart from the source line.
    bool same_operation(const Instr& other) const;
};

struct Symbol {
    std::string name;
    std::uint32_t addr = 0;
    std::uint32_t size = 0;
    bool operator==(const Symbol&) const = default;
};

struct Program {
    std::string name = "Untitled cipher";
    std::uint32_t block_bits = 64;
    std::uint32_t key_bits = 128;
    std::vector<Instr> instrs;
    Memory memory{};
    std::vector<Symbol> symbols;
    std::map<std::string, std::uint64_t> labels;
    std::map<std::string, std::uint32_t> consts;
    std::uint64_t encrypt = 0;
    std::optional<std::uint64_t> decrypt;
    std::optional<std::uint64_t> setup;
};

struct AsmError {
    std::uint64_t line = 0;
    std::string msg;
    bool operator==(const AsmError&) const = default;
};

// "line {}: {}"
std::string to_string(const AsmError& e);
// AsmError { line: 3, msg: "…" }
std::string debug_string(const AsmError& e);

}  // namespace qm::emu
