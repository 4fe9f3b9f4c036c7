/*
 * Interprets toy-machine programs, either one instruction at a time with a record of what changed
 * or at full speed up to a step limit. step and run_until share the same execute routine, whose
 * recorder type decides whether effects are noted, so the two cannot drift apart in meaning. A
 * machine gets its memory from a program or a prepared key, then start_machine sets the entry
 * point and argument registers. Status drives the rest: once it leaves Running, both drivers stop
 * executing, and a fault keeps its message there.
 */
#include "emu/machine.hpp"

#include <bit>
#include <fmt/format.h>

#include "emu/runner.hpp"

namespace qm::emu {

namespace {

// The fault texts name 1023 whatever the memory length.
constexpr std::uint32_t LAST_ADDRESS_SHOWN = 1023;

// Kept out of line and marked cold so that text formatting does not burden the inlined interpreter
// loop.
[[gnu::noinline, gnu::cold]] void set_fault(Machine& m, std::uint64_t line, const std::string& msg) {
    m.status.kind = MachineStatus::Fault;
    m.status.fault = fmt::format("line {}: {}", line, msg);
}

[[gnu::noinline, gnu::cold]] void address_fault(Machine& m, std::uint32_t line, const char* what,
                                                std::uint32_t addr) {
    set_fault(m, line, fmt::format("{} address {} is outside memory (0–{})", what, addr, LAST_ADDRESS_SHOWN));
}

// Arithmetic wraps modulo 2^32. Shifts by 32 or more give 0 through an explicit test, because C++
// leaves them undefined for a 32-bit value. Rotations use only the low five bits of b, so rotating
// by 33 is the same as rotating by 1.
[[gnu::always_inline]] inline std::uint32_t alu(AluOp op, std::uint32_t a, std::uint32_t b) {
    switch (op) {
        case AluOp::Add: return a + b;
        case AluOp::Sub: return a - b;
        case AluOp::Mul: return a * b;
        case AluOp::Xor: return a ^ b;
        case AluOp::And: return a & b;
        case AluOp::Or: return a | b;
        case AluOp::Shl: return b < 32 ? a << b : 0;
        case AluOp::Shr: return b < 32 ? a >> b : 0;
        case AluOp::Rol: return std::rotl(a, static_cast<int>(b & 31));
        case AluOp::Ror: return std::rotr(a, static_cast<int>(b & 31));
    }
    return a;
}

// What the interpreter loop records: nothing on the fast path, the effect for `step`.
struct NoRecord {
    void reg(std::uint8_t, std::uint32_t, std::uint32_t) {}
    void reg2(std::uint8_t, std::uint32_t, std::uint32_t) {}
    void mem(std::uint32_t, std::uint32_t, std::uint32_t) {}
};

// Holds a reference, so although execute takes the recorder by value, the effects land in the
// caller's StepEffect. A register write that leaves the value as it was is not recorded, whereas a
// memory write always is.
struct Record {
    StepEffect& e;
    void reg(std::uint8_t r, std::uint32_t o, std::uint32_t n) {
        if (o != n) e.reg = RegWrite{r, o, n};
    }
    void reg2(std::uint8_t r, std::uint32_t o, std::uint32_t n) {
        if (o != n) e.reg2 = RegWrite{r, o, n};
    }
    void mem(std::uint32_t a, std::uint32_t o, std::uint32_t n) { e.mem = MemWrite{a, o, n}; }
};

// Executes program.instrs[pc] (pc in range, status Running, steps already counted).
// On success pc holds the next pc; on a fault the machine is marked and false returned.
template <class Rec>
[[gnu::always_inline]] inline bool execute(Machine& m, const Instr& in, std::uint64_t& pc, Rec rec) {
    std::uint32_t* regs = m.regs.data();
    auto val = [regs](const Src& s) { return s.is_reg ? regs[s.value] : s.value; };
    // The sum wraps modulo 2^32, so a register can act as a negative index: offset 5 plus
    // 0xFFFFFFFF gives address 4. The range check is left to the load and store cases.
    auto address = [regs](const MemOperand& a) {
        std::uint32_t addr = a.offset;
        if (a.reg_count > 0) addr += regs[a.regs[0]];
        if (a.reg_count > 1) addr += regs[a.regs[1]];
        return addr;
    };
    // Collected apart from pc, which is written only at the very end. A fault or a halt returns
    // earlier and so leaves pc on the instruction that caused it.
    std::uint64_t next = pc + 1;
    switch (in.kind) {
        case InstrKind::Mov: {
            std::uint32_t v = val(in.src);
            rec.reg(in.rd, regs[in.rd], v);
            regs[in.rd] = v;
            break;
        }
        case InstrKind::Alu: {
            std::uint32_t v = alu(in.op, regs[in.rd], val(in.src));
            rec.reg(in.rd, regs[in.rd], v);
            regs[in.rd] = v;
            break;
        }
        case InstrKind::Not: {
            std::uint32_t v = ~regs[in.rd];
            rec.reg(in.rd, regs[in.rd], v);
            regs[in.rd] = v;
            break;
        }
        case InstrKind::Swap: {
            std::uint32_t a = regs[in.rd], b = regs[in.rb];
            // Swapping a register with itself changes nothing, so no effect is recorded.
            if (in.rd != in.rb) {
                rec.reg(in.rd, a, b);
                rec.reg2(in.rb, b, a);
            }
            regs[in.rd] = b;
            regs[in.rb] = a;
            break;
        }
        case InstrKind::Ld: {
            std::uint32_t a = address(in.mem);
            if (a >= MEMORY_WORDS) {
                address_fault(m, in.line, "load from", a);
                return false;
            }
            std::uint32_t v = m.memory[a];
            rec.reg(in.rd, regs[in.rd], v);
            regs[in.rd] = v;
            break;
        }
        case InstrKind::St: {
            std::uint32_t a = address(in.mem);
            if (a >= MEMORY_WORDS) {
                address_fault(m, in.line, "store to", a);
                return false;
            }
            std::uint32_t v = val(in.src);
            rec.mem(a, m.memory[a], v);
            m.memory[a] = v;
            break;
        }
        // Replaces each of the four bytes by the low 8 bits of a table word, lowest byte first.
        // With table = 100 and the register at 0x00000201, the words read are 101, 102, 100 and
        // 100. Only addresses really used are checked, and the register is written after the loop,
        // so a fault leaves it unchanged.
        case InstrKind::Sbox8: {
            std::uint32_t x = regs[in.rd], out = 0;
            for (int i = 0; i < 4; ++i) {
                std::uint32_t a = in.table + ((x >> (8 * i)) & 0xFF);
                if (a >= MEMORY_WORDS) {
                    address_fault(m, in.line, "S-box lookup at", a);
                    return false;
                }
                out |= (m.memory[a] & 0xFF) << (8 * i);
            }
            rec.reg(in.rd, x, out);
            regs[in.rd] = out;
            break;
        }
        // The same scheme for eight nibbles, with a table of 16 words of which only the low 4 bits
        // count.
        case InstrKind::Sbox4: {
            std::uint32_t x = regs[in.rd], out = 0;
            for (int i = 0; i < 8; ++i) {
                std::uint32_t a = in.table + ((x >> (4 * i)) & 0xF);
                if (a >= MEMORY_WORDS) {
                    address_fault(m, in.line, "S-box lookup at", a);
                    return false;
                }
                out |= (m.memory[a] & 0xF) << (4 * i);
            }
            rec.reg(in.rd, x, out);
            regs[in.rd] = out;
            break;
        }
        case InstrKind::Jmp: next = in.target; break;
        case InstrKind::Jz:
            if (regs[in.rd] == 0) next = in.target;
            break;
        case InstrKind::Jnz:
            if (regs[in.rd] != 0) next = in.target;
            break;
        case InstrKind::Jeq:
            if (regs[in.rd] == val(in.src)) next = in.target;
            break;
        // The comparison is unsigned: 0xFFFFFFFF is the largest value, not -1.
        case InstrKind::Jlt:
            if (regs[in.rd] < val(in.src)) next = in.target;
            break;
        // Decrements first and tests afterwards, so a counter of 3 jumps back twice and then falls
        // through. A counter of 0 wraps to 0xFFFFFFFF and jumps.
        case InstrKind::Loop: {
            std::uint32_t v = regs[in.rd] - 1;
            rec.reg(in.rd, regs[in.rd], v);
            regs[in.rd] = v;
            if (v != 0) next = in.target;
            break;
        }
        case InstrKind::Call:
            if (m.return_stack.full()) {
                set_fault(m, in.line, fmt::format("call stack overflow (depth {}) — runaway recursion?",
                                                  RETURN_STACK_DEPTH));
                return false;
            }
            // The return address is the instruction after the call. It may lie just past the end
            // of the program, which the drivers detect before the next fetch.
            m.return_stack.push(pc + 1);
            next = in.target;
            break;
        case InstrKind::Ret:
            if (m.return_stack.empty()) {
                set_fault(m, in.line, "'ret' with an empty call stack");
                return false;
            }
            next = m.return_stack.pop();
            break;
        case InstrKind::Halt:
            m.status.kind = MachineStatus::Halted;
            return true;
        case InstrKind::Nop: break;
    }
    pc = next;
    return true;
}

// Reads m.pc, so run_until must store its local copy first. The line named is that of the
// instruction before pc: with 10 instructions and pc = 10, it is the line of instruction 9. If
// there is none, the line is 0.
void ran_off_end(Machine& m, const Program& p) {
    std::uint64_t line = m.pc > 0 && m.pc - 1 < p.instrs.size() ? p.instrs[m.pc - 1].line : 0;
    set_fault(m, line, fmt::format("ran off the end of the program (pc = {}) — missing 'halt'?", m.pc));
}

}  // namespace

// Takes memory from the program itself, whereas new_machine takes it from the prepared key.
// Neither sets an entry point or arguments; start_machine does that.
Machine machine_from_program(const Program& program) {
    Machine m;
    m.memory = program.memory;
    return m;
}

Machine new_machine(const PreparedKey& prepared) {
    Machine m;
    m.memory = prepared.memory;
    return m;
}

// Up to four words go to r0 to r3; further words are ignored and the other registers are zero.
// Memory is not touched here, so whatever an earlier run stored stays in place. Clearing steps
// gives the new run its full budget.
void start_machine(Machine& m, std::uint64_t entry, std::span<const std::uint32_t> words) {
    m.regs.fill(0);
    for (std::size_t i = 0; i < words.size() && i < 4; ++i) m.regs[i] = words[i];
    m.pc = entry;
    m.steps = 0;
    m.return_stack.clear();
    m.status.kind = MachineStatus::Running;
    m.status.fault.clear();
}

StepEffect step(Machine& m, const Program& program) {
    StepEffect e;
    e.pc = m.pc;
    if (m.status.kind != MachineStatus::Running) return e;
    if (m.pc >= program.instrs.size()) {
        ran_off_end(m, program);
        // Picks the line as ran_off_end does, so the effect and the fault message name the same
        // one.
        e.line = m.pc > 0 && m.pc - 1 < program.instrs.size() ? program.instrs[m.pc - 1].line : 0;
        return e;
    }
    const Instr& in = program.instrs[m.pc];
    e.line = in.line;
    // Counted before execution, so an instruction that faults is included, as in run_until.
    ++m.steps;
    std::uint64_t pc = m.pc;
    if (execute(m, in, pc, Record{e})) m.pc = pc;
    return e;
}

// Works on local copies of pc and steps, which must be written back before anything reads them
// from the machine. The budget applies to the machine's total steps, so a machine already stepped
// by hand has only the remainder left.
Result<Done> run_until(Machine& m, const Program& program, std::uint64_t budget) {
    const Instr* code = program.instrs.data();
    const std::uint64_t count = program.instrs.size();
    std::uint64_t pc = m.pc;
    std::uint64_t steps = m.steps;
    while (m.status.kind == MachineStatus::Running) {
        // Tested before each fetch: a budget of 10 lets ten instructions run, and a halt as the
        // tenth still succeeds because the loop ends on the status first. Running off the end at
        // exactly that point is reported as the step limit.
        if (steps >= budget) {
            m.pc = pc;
            m.steps = steps;
            std::uint64_t line = pc < count ? code[pc].line : 0;
            set_fault(m, line, fmt::format("step limit of {} reached — infinite loop?", budget));
            break;
        }
        if (pc >= count) {
            m.pc = pc;
            m.steps = steps;
            ran_off_end(m, program);
            break;
        }
        ++steps;
        // The return value is not needed: a fault or halt changes the status, which ends the loop.
        execute(m, code[pc], pc, NoRecord{});
    }
    m.pc = pc;
    m.steps = steps;
    if (m.status.kind == MachineStatus::Fault) return fail(m.status.fault);
    return Done{};
}

}  // namespace qm::emu
