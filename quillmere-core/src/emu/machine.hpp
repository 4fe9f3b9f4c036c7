#pragma once
// The toy 32-bit machine: 16 registers, 1024 words of memory, a 64-deep call stack.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "emu/program.hpp"
#include "emu/result.hpp"

namespace qm::emu {

inline constexpr std::size_t RETURN_STACK_DEPTH = 64;

struct PreparedKey;

struct MachineStatus {
    enum Kind : std::uint8_t { Ready, Running, Halted, Fault };
    Kind kind = Ready;
    std::string fault;  // "line {}: {}" when kind is Fault, else empty
    bool operator==(const MachineStatus&) const = default;
};

// Fixed capacity, so calls and returns never allocate.
class ReturnStack {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint64_t operator[](std::size_t i) const { return data_[i]; }
    const std::uint64_t* begin() const { return data_.data(); }
    const std::uint64_t* end() const { return data_.data() + size_; }
    bool full() const { return size_ == RETURN_STACK_DEPTH; }
    void push(std::uint64_t v) { data_[size_++] = v; }
    std::uint64_t pop() { return data_[--size_]; }
    void clear() { size_ = 0; }

private:
    std::array<std::uint64_t, RETURN_STACK_DEPTH> data_{};
    std::size_t size_ = 0;
};

struct Machine {
    Memory memory{};
    ReturnStack return_stack;
    MachineStatus status;
    std::array<std::uint32_t, 16> regs{};
    std::uint64_t pc = 0;
    std::uint64_t steps = 0;  // since the last start
};

struct RegWrite {
    std::uint8_t reg = 0;
    std::uint32_t old_value = 0;
    std::uint32_t new_value = 0;
    bool operator==(const RegWrite&) const = default;
};

struct MemWrite {
    std::uint32_t addr = 0;
    std::uint32_t old_value = 0;
    std::uint32_t new_value = 0;
    bool operator==(const MemWrite&) const = default;
};

struct StepEffect {
    std::optional<RegWrite> reg;   // only when the value changed
    std::optional<RegWrite> reg2;  // swap's second register
    std::optional<MemWrite> mem;   // every st, changed or not
    std::uint64_t pc = 0;          // the instruction executed
    std::uint32_t line = 0;        // its source line, 0 when none
    bool operator==(const StepEffect&) const = default;
};

Machine new_machine(const PreparedKey& prepared);
Machine machine_from_program(const Program& program);
// Fresh registers (r0.. from words), empty stack, pc = entry, status Running; memory kept.
void start_machine(Machine& m, std::uint64_t entry, std::span<const std::uint32_t> words);
inline void start_machine(Machine& m, std::uint64_t entry, std::initializer_list<std::uint32_t> words) {
    start_machine(m, entry, std::span<const std::uint32_t>(words.begin(), words.size()));
}
StepEffect step(Machine& m, const Program& program);
// Steps while Running; at most `budget` steps counted from the last start.
Result<Done> run_until(Machine& m, const Program& program, std::uint64_t budget);

}  // namespace qm::emu
