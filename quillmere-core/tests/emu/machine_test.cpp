// Instruction semantics and the fault texts of the toy machine.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "emu/machine.hpp"
#include "helpers.hpp"

namespace qm::emu {
namespace {

using testing::must_assemble;

// Runs `body` (instructions after encrypt:) with r0..r3 preset; returns the machine after the run.
Machine run_body(const std::string& prelude, const std::string& body, std::initializer_list<std::uint32_t> regs,
                 std::uint64_t budget = 1000) {
    Program p = must_assemble(".block 128\n" + prelude + "\nencrypt:\n" + body + "\nhalt\n");
    Machine m = machine_from_program(p);
    // Registers that get no value in `regs` start at zero, so a case that gives only r0 still
    // starts from a known state.
    start_machine(m, p.encrypt, regs);
    (void)run_until(m, p, budget);
    // The result of the run is dropped on purpose: a fault also shows in `m.status`, and callers
    // check that along with the registers.
    return m;
}

TEST(Machine, InstructionSemantics) {
    struct Case {
        const char* name;
        std::string body;
        std::uint32_t r0, r1;
        std::uint32_t want_r0;
    };
    // Traced samples: 0x10001 × 0x10001 is 0x100020001, of which the low 32 bits are 0x20001.
    // Shift counts of 32 and up give 0 and are not reduced modulo 32, so `shl 40` must not act as
    // `shl 8`. Rotate counts are reduced, so 33 acts as 1. `loop` decrements before it tests, so 0
    // wraps to 0xFFFFFFFF and jumps, while 1 becomes 0 and falls through. The memory case stores
    // to and loads from the same address: 5 + 10 + 3 = 18 and 10 + 6 - 3 + 5 = 18.
    const Case cases[] = {
        {"mov imm", "mov r0, 7", 1, 0, 7},
        {"mov reg", "mov r0, r1", 1, 9, 9},
        {"add wraps", "add r0, 1", 0xFFFFFFFF, 0, 0},
        {"sub wraps", "sub r0, 1", 0, 0, 0xFFFFFFFF},
        {"mul low 32", "mul r0, r1", 0x10001, 0x10001, 0x20001},
        {"xor", "xor r0, 0xF0F0", 0xFF00, 0, 0x0FF0},
        {"and", "and r0, r1", 0xFF00, 0x0FF0, 0x0F00},
        {"or", "or r0, r1", 0xFF00, 0x0FF0, 0xFFF0},
        {"shl 4", "shl r0, 4", 0x80000001, 0, 0x10},
        {"shl 31", "shl r0, 31", 3, 0, 0x80000000},
        {"shl 32", "shl r0, 32", 0xFFFFFFFF, 0, 0},
        {"shl 40", "shl r0, r1", 0xFFFFFFFF, 40, 0},
        {"shr 4", "shr r0, 4", 0x80000010, 0, 0x08000001},
        {"shr 32", "shr r0, 32", 0xFFFFFFFF, 0, 0},
        {"shr 40", "shr r0, 40", 0xFFFFFFFF, 0, 0},
        {"rol 8", "rol r0, 8", 0x12345678, 0, 0x34567812},
        {"rol 33 = rol 1", "rol r0, 33", 0x80000001, 0, 0x00000003},
        {"rol 0", "rol r0, 0", 0x12345678, 0, 0x12345678},
        {"ror 8", "ror r0, 8", 0x12345678, 0, 0x78123456},
        {"ror 33 = ror 1", "ror r0, r1", 0x00000003, 33, 0x80000001},
        {"not", "not r0", 0x0F0F0F0F, 0, 0xF0F0F0F0},
        {"swap", "swap r0, r1", 1, 2, 2},
        {"loop 0 wraps and jumps", "loop r0, skip\nmov r0, 5\nskip:", 0, 0, 0xFFFFFFFF},
        {"loop 1 falls through", "loop r0, skip\nmov r0, 5\nskip:", 1, 0, 5},
        {"jz taken", "jz r1, skip\nmov r0, 5\nskip:", 1, 0, 1},
        {"jz not taken", "jz r1, skip\nmov r0, 5\nskip:", 1, 3, 5},
        {"jnz taken", "jnz r1, skip\nmov r0, 5\nskip:", 1, 3, 1},
        {"jeq taken", "jeq r1, 3, skip\nmov r0, 5\nskip:", 1, 3, 1},
        {"jeq not taken", "jeq r1, r0, skip\nmov r0, 5\nskip:", 1, 3, 5},
        {"jlt unsigned", "jlt r1, 0xFFFFFFFF, skip\nmov r0, 5\nskip:", 1, 3, 1},
        {"jlt not taken when equal", "jlt r1, 3, skip\nmov r0, 5\nskip:", 1, 3, 5},
        {"jmp", "jmp skip\nmov r0, 5\nskip:", 1, 0, 1},
        {"call and ret", "call sub\njmp out\nsub:\nmov r0, 42\nret\nout:", 1, 0, 42},
        {"ld/st with two registers", "mov r2, 10\nst [K + r1 + r2 + 3], 77\nld r0, [r2 + 6 - 3 + r1]", 0, 5, 77},
        {"nop", "nop", 4, 0, 4},
    };
    for (const Case& c : cases) {
        Machine m = run_body("", c.body, {c.r0, c.r1});
        // The status comes first because a fault halfway could leave r0 at the wanted value by
        // chance; the fault text is added to the message to show why a body stopped.
        EXPECT_EQ(m.status.kind, MachineStatus::Halted) << c.name << ": " << m.status.fault;
        EXPECT_EQ(m.regs[0], c.want_r0) << c.name;
    }
}

// The table entries carry extra high bits that a lookup has to drop, 0xF0 for the nibble table and
// 0x100 for the byte table. If they were kept, they would spill into the neighbouring nibble or
// byte of the result.
TEST(Machine, SboxLookups) {
    // T4[n] = 0xF0 | (15 - n): only the low 4 bits count.
    std::string t4 = ".table T4";
    for (int n = 0; n < 16; ++n) t4 += fmt::format(" {}", 0xF0 | (15 - n));
    std::string t8 = ".table T8";
    for (int b = 0; b < 256; ++b) t8 += fmt::format(" {}", 0x100 | (b ^ 0x5A));
    // Every nibble n of r0 turns into 15 - n, so 0x01234567 gives 0xFEDCBA98. The bytes of r1 are
    // XORed with 0x5A one by one: 00, FF, 10, A5 become 5A, A5, 4A, FF.
    Machine m = run_body(t4 + "\n" + t8, "sbox4 r0, T4\nsbox8 r1, T8", {0x01234567, 0x00FF10A5});
    ASSERT_EQ(m.status.kind, MachineStatus::Halted) << m.status.fault;
    EXPECT_EQ(m.regs[0], 0xFEDCBA98u);
    EXPECT_EQ(m.regs[1], 0x5AA54AFFu);
}

// Pins the exact wording, since the text is the only thing that tells a user which source line
// failed and why. Addresses are 32-bit and wrap before the range check, so r0 - 1 with r0 = 0 is
// reported as 4294967295 and not as -1.
TEST(Machine, FaultTexts) {
    // A 256-word table ends at 1023 at the latest, so the late base is set by hand below.
    std::string table_at_end = ".space PAD 752\n.table T8";  // T8 at 768: 768 + 255 = 1023
    for (int b = 0; b < 256; ++b) table_at_end += fmt::format(" {}", b);
    struct Case {
        const char* name;
        std::string prelude, body;
        std::uint32_t r0;
        std::string want;  // empty: halts
    };
    std::string deep_calls = "mov r5, N\ncall rec\njmp out\nrec:\njz r5, base\nsub r5, 1\ncall rec\nbase:\nret\nout:";
    // The addresses sit right on the border: 1024 is the first one outside memory, and 24 + 1000
    // reaches it through a register. The line numbers follow from the wrapping in `run_body`, so a
    // prelude of more than one line would shift them.
    const Case cases[] = {
        {"load outside", "", "ld r1, [K + 1024]", 0,
         "line 4: load from address 1024 is outside memory (0–1023)"},
        {"load wraps to huge", "", "ld r1, [r0 - 1]", 0,
         "line 4: load from address 4294967295 is outside memory (0–1023)"},
        {"store outside", "", "st [r0 + 1000], 1", 24, "line 4: store to address 1024 is outside memory (0–1023)"},
        {"sbox8 in range", table_at_end, "sbox8 r0, T8", 0xFFFFFFFF, ""},
        {"ret empty", "", "ret", 0, "line 4: 'ret' with an empty call stack"},
        {"64 nested calls run", ".const N 63", deep_calls, 0, ""},
        {"65th nested call faults", ".const N 64", deep_calls, 0,
         "line 10: call stack overflow (depth 64) — runaway recursion?"},
        {"endless loop", "", "spin:\njmp spin", 0, "line 5: step limit of 1000 reached — infinite loop?"},
    };
    for (const Case& c : cases) {
        Machine m = run_body(c.prelude, c.body, {c.r0});
        if (c.want.empty()) {
            EXPECT_EQ(m.status.kind, MachineStatus::Halted) << c.name << ": " << m.status.fault;
        } else {
            EXPECT_EQ(m.status.kind, MachineStatus::Fault) << c.name;
            EXPECT_EQ(m.status.fault, c.want) << c.name;
        }
    }
}

// Checks that a lookup tests the address of each entry it reads, and not whether the whole table
// fits. A table that hangs over the end of memory is fine until an input picks an entry out there.
TEST(Machine, SboxPastTheEndFaultsOnlyWhenIndexed) {
    // Data starts at address 16, so PAD covers 16 to 751, T8 covers 752 to 1007 and T4 covers 1008
    // to 1023. Both tables are valid as assembled; the bases are changed afterwards because source
    // text can't produce a table that crosses the end.
    std::string src = ".space PAD 736\n.table T8";
    for (int b = 0; b < 256; ++b) src += fmt::format(" {}", b);
    src += "\n.table T4 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\nencrypt:\nsbox8 r0, T8\nsbox4 r1, T4\nhalt\n";
    Program p = must_assemble(src);
    p.instrs[0].table = 769;   // bytes up to 254 stay inside
    p.instrs[1].table = 1009;  // nibbles up to 14 stay inside
    struct Case {
        std::uint32_t r0, r1;
        std::string want;
    };
    // For T8, 769 + 0xFE = 1023 is the last valid word and 769 + 0xFF = 1024 faults. For T4, 1009
    // + 14 = 1023 passes and 1009 + 15 = 1024 faults. The offending FF or F stands at different
    // positions in the word, so all parts have to be checked and not just the lowest one.
    const Case cases[] = {
        {0x00FE0001, 0xEEEEEEEE, ""},
        {0x01FF00FF, 0, "line 5: S-box lookup at address 1024 is outside memory (0–1023)"},
        {0xFE00FFFE, 0, "line 5: S-box lookup at address 1024 is outside memory (0–1023)"},
        {0, 0xFEEEEEEE, "line 6: S-box lookup at address 1024 is outside memory (0–1023)"},
    };
    for (const Case& c : cases) {
        Machine m = machine_from_program(p);
        start_machine(m, p.encrypt, {c.r0, c.r1});
        // Success is mapped to an empty string, which lets one comparison cover both the halting
        // and the faulting rows.
        auto r = run_until(m, p, 100);
        EXPECT_EQ(r ? "" : r.error(), c.want) << std::hex << c.r0 << " " << c.r1;
        if (!r) {
            EXPECT_EQ(m.regs[c.want.starts_with("line 5") ? 0 : 1], c.want.starts_with("line 5") ? c.r0 : c.r1);
        }
    }
}

// A faulting instruction is counted as a step, but pc stays on it and registers and memory keep
// their values, so the state can be inspected at the point of failure.
TEST(Machine, FaultLeavesStateAndCountsTheStep) {
    Program p = must_assemble("encrypt:\nmov r1, 5\nst [r1 + 2000], r1\nhalt\n");
    Machine m = machine_from_program(p);
    start_machine(m, p.encrypt, {});
    step(m, p);
    // Copied after the first step, so the comparison covers the faulting store alone.
    Memory before = m.memory;
    StepEffect e = step(m, p);
    EXPECT_EQ(m.status.kind, MachineStatus::Fault);
    EXPECT_EQ(m.status.fault, "line 3: store to address 2005 is outside memory (0–1023)");
    EXPECT_EQ(m.pc, 1u);
    EXPECT_EQ(m.steps, 2u);
    EXPECT_EQ(m.regs[1], 5u);
    EXPECT_EQ(m.memory, before);
    EXPECT_EQ(e, (StepEffect{std::nullopt, std::nullopt, std::nullopt, 1, 3}));
    // A stopped machine doesn't move.
    StepEffect again = step(m, p);
    EXPECT_EQ(again, (StepEffect{std::nullopt, std::nullopt, std::nullopt, 1, 0}));
    EXPECT_EQ(m.steps, 2u);
}

TEST(Machine, RanOffTheEnd) {
    Program p = must_assemble("encrypt:\nmov r0, 1\n\n; tail\nadd r0, 2\n");
    Machine m = machine_from_program(p);
    start_machine(m, p.encrypt, {});
    auto r = run_until(m, p, 100);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "line 5: ran off the end of the program (pc = 2) — missing 'halt'?");
    EXPECT_EQ(m.pc, 2u);
    EXPECT_EQ(m.steps, 2u);

    // Through step: the effect names the last instruction's line, no steps counted.
    start_machine(m, p.encrypt, {});
    step(m, p);
    step(m, p);
    StepEffect e = step(m, p);
    EXPECT_EQ(e.pc, 2u);
    EXPECT_EQ(e.line, 5u);
    EXPECT_EQ(m.steps, 2u);
    EXPECT_EQ(m.status.fault, "line 5: ran off the end of the program (pc = 2) — missing 'halt'?");

    // A label past the last instruction: running there faults with line of instruction pc − 1.
    Program q = must_assemble("encrypt:\njmp end\nhalt\nend:\n");
    Machine n = machine_from_program(q);
    start_machine(n, q.encrypt, {});
    EXPECT_EQ(run_until(n, q, 10).error(), "line 3: ran off the end of the program (pc = 2) — missing 'halt'?");
}

// A register write is recorded as register, old value, new value, and only when the value differs.
// A store is recorded even if it changes nothing. Code that replays or displays effects therefore
// can't take a missing register entry to mean that the instruction had no target.
TEST(Machine, StepEffectsRecordChangesOnly) {
    Program p = must_assemble(
        "encrypt:\nmov r1, 0\nmov r1, 7\nst [K + 20], 0\nst [K + 20], 9\nswap r1, r2\nswap r3, r4\nnot r5\n"
        "loop r6, next\nnext: halt\n");
    Machine m = machine_from_program(p);
    start_machine(m, p.encrypt, {});
    std::vector<StepEffect> effects;
    while (m.status.kind == MachineStatus::Running) effects.push_back(step(m, p));
    // The `halt` produces an effect too, which makes nine for nine instructions. This is an ASSERT
    // because the indexing below would run past the vector otherwise.
    ASSERT_EQ(effects.size(), 9u);
    EXPECT_EQ(effects[0], (StepEffect{std::nullopt, std::nullopt, std::nullopt, 0, 2}));  // same value
    EXPECT_EQ(effects[1].reg, (RegWrite{1, 0, 7}));
    EXPECT_EQ(effects[2].mem, (MemWrite{20, 0, 0}));  // unchanged store still recorded
    EXPECT_EQ(effects[3].mem, (MemWrite{20, 0, 9}));
    EXPECT_EQ(effects[4].reg, (RegWrite{1, 7, 0}));
    EXPECT_EQ(effects[4].reg2, (RegWrite{2, 0, 7}));
    EXPECT_FALSE(effects[5].reg);  // both zero
    EXPECT_FALSE(effects[5].reg2);
    EXPECT_EQ(effects[6].reg, (RegWrite{5, 0, 0xFFFFFFFF}));
    // r6 starts at 0 and wraps, so the loop jumps; its target is the next instruction, which keeps
    // the order of effects the same either way.
    EXPECT_EQ(effects[7].reg, (RegWrite{6, 0, 0xFFFFFFFF}));
    EXPECT_EQ(effects[8].pc, 8u);
    EXPECT_EQ(m.status.kind, MachineStatus::Halted);
    EXPECT_EQ(m.pc, 8u);  // stays on the halt
}

TEST(Machine, RunUntilBudget) {
    Program p = must_assemble("encrypt:\nnop\nnop\nhalt\n");
    Machine m = machine_from_program(p);
    start_machine(m, p.encrypt, {});
    EXPECT_EQ(run_until(m, p, 0).error(), "line 2: step limit of 0 reached — infinite loop?");

    start_machine(m, p.encrypt, {});
    EXPECT_TRUE(run_until(m, p, 3));  // the budget-th instruction is the halt
    EXPECT_EQ(m.steps, 3u);

    start_machine(m, p.encrypt, {});
    EXPECT_EQ(run_until(m, p, 2).error(), "line 4: step limit of 2 reached — infinite loop?");

    // The budget counts from the start, not from this call.
    start_machine(m, p.encrypt, {});
    // Two steps are already used up when `run_until` gets a limit of 2, so it fails without
    // running the `halt`.
    step(m, p);
    step(m, p);
    EXPECT_FALSE(run_until(m, p, 2));

    Machine fresh = machine_from_program(p);
    EXPECT_TRUE(run_until(fresh, p, 0));  // Ready: nothing to run
    EXPECT_EQ(fresh.status.kind, MachineStatus::Ready);
}

// The endless recursion is there to leave as much behind as possible: a fault, a full return
// stack, a moved pc and a step count. Register 9 and memory word 100 are then changed by hand,
// because the program touches neither.
TEST(Machine, StartMachineResets) {
    Program p = must_assemble("encrypt:\ncall f\nf: call f\n");
    Machine m = machine_from_program(p);
    start_machine(m, p.encrypt, {1, 2, 3, 4});
    EXPECT_FALSE(run_until(m, p, 1000));
    m.regs[9] = 99;
    m.memory[100] = 5;
    // Starts at instruction 1 instead of the entry, which shows that pc is taken from the
    // argument. Only r0 gets a value, so the 2 given to r1 in the earlier start has to be cleared.
    start_machine(m, 1, {7});
    EXPECT_EQ(m.status, (MachineStatus{MachineStatus::Running, ""}));
    EXPECT_EQ(m.regs[0], 7u);
    EXPECT_EQ(m.regs[1], 0u);
    EXPECT_EQ(m.regs[9], 0u);
    EXPECT_TRUE(m.return_stack.empty());
    EXPECT_EQ(m.pc, 1u);
    EXPECT_EQ(m.steps, 0u);
    EXPECT_EQ(m.memory[100], 5u);  // memory persists between starts
}

}  // namespace
}  // namespace qm::emu
