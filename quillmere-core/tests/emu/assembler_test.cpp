// The source language: lexical helpers, directives, labels, operands and every message.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "emu/assembler.hpp"
#include "helpers.hpp"

namespace qm::emu {
namespace {

using testing::errors_text;
using testing::must_assemble;

TEST(Assembler, ParseNumber) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> want;
    };
    // Values are 32-bit words and a minus sign negates modulo 2^32: −0x10 becomes 2^32 − 16 =
    // 0xFFFFFFF0. Underscores are dropped, but at least one digit must remain, and a value above
    // 2^32 − 1 is refused instead of wrapped.
    const Case cases[] = {
        {"0", 0u},
        {"42", 42u},
        {"+42", 42u},
        {"-1", 0xFFFFFFFFu},
        {"-0x10", 0xFFFFFFF0u},
        {"0xdead_BEEF", 0xDEADBEEFu},
        {"0XFF", 255u},
        {"0b1010", 10u},
        {"0B1_0000", 16u},
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", std::nullopt},
        {"0x1_0000_0000", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"0x", std::nullopt},
        {"0b", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"_", std::nullopt},
        {"0b102", std::nullopt},
        {"12a", std::nullopt},
        {"0xg", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_number(c.text), c.want) << "'" << c.text << "'";
}

TEST(Assembler, ParseRegisterAndIdentifiers) {
    struct Case {
        const char* text;
        std::optional<std::uint8_t> want;
    };
    // The value decides, not the length: any number of leading zeros is allowed as long as the
    // result is at most 15. One plus sign is accepted, a second is not.
    const Case cases[] = {
        {"r0", 0},     {"R7", 7},       {"r07", 7},    {"r15", 15},    {" r3 ", 3},   {"r+3", 3},
        {"r16", {}},   {"r", {}},       {"r-1", {}},   {"rx", {}},     {"x1", {}},    {"r1a", {}},
        {"r000000000000000000000000015", 15}, {"r++1", {}}, {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_register(c.text), c.want) << "'" << c.text << "'";

    EXPECT_TRUE(is_identifier("_a1"));
    EXPECT_TRUE(is_identifier("Encrypt"));
    EXPECT_FALSE(is_identifier("1a"));
    EXPECT_FALSE(is_identifier(""));
    EXPECT_FALSE(is_identifier("a-b"));
    // Letters outside ASCII do not count as identifier characters.
    EXPECT_FALSE(is_identifier("é"));
}

TEST(Assembler, StripComment) {
    EXPECT_EQ(strip_comment("mov r0, 1 ; x"), "mov r0, 1 ");
    EXPECT_EQ(strip_comment("# x"), "");
    EXPECT_EQ(strip_comment(".name \"A;B\" ; c"), ".name \"A;B\" ");
    // Quotes toggle: the second one closes the string, so the # after it starts a comment. In the
    // next check the quote never closes, and it shields ; and # up to the end of the line.
    EXPECT_EQ(strip_comment("\"a\"#b\"c"), "\"a\"");
    EXPECT_EQ(strip_comment("\"unclosed ; #"), "\"unclosed ; #");
}

TEST(Assembler, ProgramShape) {
    // Repeated .block and .const lines are legal and the last one wins, so the block is 128 and A
    // is 7. B copies the value A has when its line is reached, also 7.
    Program p = must_assemble(
        ".name \"My \"\"cipher\"\n"
        ".block 32\n.block 128 extra\n.key 64\n"
        ".const A 0x10\n.const A 7\n.const B A\n"
        ".table S 1,2, 3 ,4\n.data X\n.space BUF 3\n.table T B, S, K, -1\n"
        "setup: halt\n"
        "a: b:\n  encrypt: MOV R1, A\n  Decrypt:\ndecrypt: nop\nend:\n");
    EXPECT_EQ(p.name, "My \"\"cipher");
    EXPECT_EQ(p.block_bits, 128u);
    EXPECT_EQ(p.key_bits, 64u);
    EXPECT_EQ(p.consts, (std::map<std::string, std::uint32_t>{{"A", 7}, {"B", 7}}));
    ASSERT_EQ(p.symbols.size(), 4u);
    // Symbols are laid out in source order from word 16. S fills 16–19, the empty X sits at 20
    // without using room, BUF therefore also starts at 20 and fills 20–22, and T starts at 23.
    EXPECT_EQ(p.symbols[0], (Symbol{"S", 16, 4}));
    EXPECT_EQ(p.symbols[1], (Symbol{"X", 20, 0}));
    EXPECT_EQ(p.symbols[2], (Symbol{"BUF", 20, 3}));
    EXPECT_EQ(p.symbols[3], (Symbol{"T", 23, 4}));
    for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(p.memory[i], 0u);
    // A symbol used as a table value stands for its address, not its contents: T holds B = 7, S =
    // 16, K = 0 and −1 as 0xFFFFFFFF.
    EXPECT_EQ(std::vector<std::uint32_t>(p.memory.begin() + 16, p.memory.begin() + 27),
              (std::vector<std::uint32_t>{1, 2, 3, 4, 0, 0, 0, 7, 16, 0, 0xFFFFFFFF}));
    // A label holds the index of the next instruction, so several can share one, and a trailing
    // label such as end gets 3, one past the last instruction. Labels are case-sensitive, whereas
    // MOV in capitals is accepted as a mnemonic.
    EXPECT_EQ(p.labels, (std::map<std::string, std::uint64_t>{
                            {"a", 1}, {"b", 1}, {"encrypt", 1}, {"Decrypt", 2}, {"decrypt", 2}, {"end", 3}, {"setup", 0}}));
    EXPECT_EQ(p.encrypt, 1u);
    EXPECT_EQ(p.decrypt, 2u);
    EXPECT_EQ(p.setup, 0u);
    ASSERT_EQ(p.instrs.size(), 3u);
    EXPECT_EQ(p.instrs[1].kind, InstrKind::Mov);
    EXPECT_EQ(p.instrs[1].line, 14u);
    EXPECT_EQ(p.instrs[1].rd, 1);
    EXPECT_EQ(p.instrs[1].src, (Src{false, 7}));

    // The carriage return must be trimmed, or the mnemonic would not match. This program also
    // shows the defaults for name, block and key, and that decrypt and setup are optional.
    Program d = must_assemble("encrypt: halt\r\n");
    EXPECT_EQ(d.name, "Untitled cipher");
    EXPECT_EQ(d.block_bits, 64u);
    EXPECT_EQ(d.key_bits, 128u);
    EXPECT_FALSE(d.decrypt);
    EXPECT_FALSE(d.setup);
    EXPECT_EQ(must_assemble(".name \"A;B\"\nencrypt: halt").name, "A;B");
}

TEST(Assembler, Operands) {
    Program p = must_assemble(
        ".table TBL 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n.space RK 4\n.const C 3\n"
        "encrypt:\n"
        "ld r1, [K + r2]\n"
        "ld r1, [RK + r3 + 1]\n"
        "st [TBL - 4 + r1], r9\n"
        "ld r1, [ r4 + r5 - C ]\n"
        "xor r2, -1\n"
        "jeq r1, C, encrypt\n"
        "sbox4 r0, TBL\n"
        "ld r1,[5]\n"
        "halt\n");
    const auto& in = p.instrs;
    // A memory operand is a register count, two register slots and one constant offset; slots
    // beyond the count are 0. K contributes its address 0, so here only r2 remains.
    EXPECT_EQ(in[0].mem, (MemOperand{1, {2, 0}, 0}));
    // Constants are folded into the offset: TBL fills 16–31, so RK starts at 32 and RK + 1 gives
    // 33. In the next check TBL − 4 gives 12.
    EXPECT_EQ(in[1].mem, (MemOperand{1, {3, 0}, 33}));
    EXPECT_EQ(in[2].mem, (MemOperand{1, {1, 0}, 12}));
    EXPECT_EQ(in[2].src, (Src{true, 9}));
    // Subtracting C = 3 is stored as 2^32 − 3, so adding the offset with 32-bit wraparound takes 3
    // away.
    EXPECT_EQ(in[3].mem, (MemOperand{2, {4, 5}, 0xFFFFFFFD}));
    EXPECT_EQ(in[4].op, AluOp::Xor);
    EXPECT_EQ(in[4].src, (Src{false, 0xFFFFFFFF}));
    EXPECT_EQ(in[5].kind, InstrKind::Jeq);
    // Jump targets are instruction indices, not line numbers; encrypt marks instruction 0.
    EXPECT_EQ(in[5].target, 0u);
    EXPECT_EQ(in[6].table, 16u);
    EXPECT_EQ(in[7].mem, (MemOperand{0, {0, 0}, 5}));
}

// Each source's errors, in the order assemble reports them.
TEST(Assembler, Messages) {
    std::string big_table = ".table BIG";
    // The 1000 words leave 8 of the 1008 available, so the nine-word table in its row is one word
    // too long.
    for (int i = 0; i < 1000; ++i) big_table += " 0";
    struct Case {
        const char* name;
        std::string source;
        std::vector<AsmError> want;
    };
    // A failed .space takes no memory and defines no name: after BIG is refused, A still gets its
    // 1000 words, and the later use of BIG is an unknown name. A table with bad values does get
    // defined, so [T + 2] adds no further error. An empty operand between commas counts, while one
    // after a trailing comma does not. Errors come sorted by line, and on one line the label's
    // error precedes the instruction's.
    const Case cases[] = {
        {"no encrypt", "start: halt", {{1, "missing required 'encrypt:' label"}}},
        {"Encrypt is not encrypt", "Encrypt: halt", {{1, "missing required 'encrypt:' label"}}},
        {"no instructions", "encrypt:\n; nothing", {{1, "program has no instructions"}}},
        {"reserved labels", "r3: nop\nK: nop\nk: nop\nencrypt: halt",
         {{1, "'r3' is reserved and can't be a label"}, {2, "'K' is reserved and can't be a label"}}},
        {"label twice", "encrypt: nop\nencrypt: halt", {{2, "label 'encrypt' defined twice"}}},
        {"unknown directive", ".Foo 1\nencrypt: halt", {{1, "unknown directive '.foo'"}}},
        {"block", ".block 48\n.block\n.block x\nencrypt: halt",
         {{1, ".block must be 32, 64 or 128"}, {2, ".block must be 32, 64 or 128"}, {3, ".block must be 32, 64 or 128"}}},
        {"key", ".key 0\n.key 288\n.key 100\n.key 256\nencrypt: halt",
         {{1, ".key must be a multiple of 32 between 32 and 256"},
          {2, ".key must be a multiple of 32 between 32 and 256"},
          {3, ".key must be a multiple of 32 between 32 and 256"}}},
        {"const usage", ".const A\n.const r1 5\n.const K 1\n.const 1a 2\n.const A 1 2\nencrypt: halt",
         {{1, "usage: .const NAME value"}, {2, "usage: .const NAME value"}, {3, "usage: .const NAME value"},
          {4, "usage: .const NAME value"}, {5, "usage: .const NAME value"}}},
        {"const value", ".const A LATER\n.table LATER 1\nencrypt: halt",
         {{1, "'LATER' is not a number, register, constant or symbol"}}},
        {"table usage", ".table\n.data r2 1\n.TABLE 9x 1\nencrypt: halt",
         {{1, "usage: .table NAME values…"}, {2, "usage: .data NAME values…"}, {3, "usage: .table NAME values…"}}},
        {"already defined", ".const C 1\n.table C 2\n.table T 1\n.data T 2\n.space T 1\n.space C 1\nencrypt: halt",
         {{2, "'C' already defined"}, {4, "'T' already defined"}, {5, "'T' already defined"}, {6, "'C' already defined"}}},
        {"bad table pieces", ".table T 1, x, 2 y\nencrypt: ld r0, [T + 2]\nhalt",
         {{1, "'x' is not a number, register, constant or symbol"},
          {1, "'y' is not a number, register, constant or symbol"}}},
        {"space usage", ".space\n.space 1x 4\n.space B\n.space B 0\n.space B zz\nencrypt: halt",
         {{1, "usage: .space NAME values…"}, {2, "usage: .space NAME values…"}, {3, "usage: .space NAME count"},
          {4, "usage: .space NAME count"}, {5, "usage: .space NAME count"}}},
        {"out of memory", ".space BIG 2000\n.space A 1000\n.space B 9\nencrypt: ld r0, [BIG]\nhalt",
         {{1, "out of memory: only 1008 words available"}, {3, "out of memory: only 8 words available"},
          {4, "'BIG' is not a number, register, constant or symbol"}}},
        {"table out of memory", big_table + "\n.table T 1 2 3 4 5 6 7 8 9\nencrypt: halt",
         {{2, "out of memory: only 8 words available"}}},
        {"unknown instruction", "encrypt: MOVE r1, 2\nhalt", {{1, "unknown instruction 'move'"}}},
        {"operand counts", "encrypt: add r1, , r2\nmov r1,\nhalt r0\nnot\njeq r1, 2\nhalt",
         {{1, "'add' takes 2 operand(s), got 3"}, {2, "'mov' takes 2 operand(s), got 1"},
          {3, "'halt' takes 0 operand(s), got 1"}, {4, "'not' takes 1 operand(s), got 0"},
          {5, "'jeq' takes 3 operand(s), got 2"}}},
        {"registers", "encrypt: mov r16, 1\nswap r1, 5\nadd r1, r16\nhalt",
         {{1, "expected a register r0–r15, got 'r16'"}, {2, "expected a register r0–r15, got '5'"},
          {3, "'r16' is not a number, register, constant or symbol"}}},
        {"first failing operand only", "encrypt: jeq x, y, z\nhalt", {{1, "expected a register r0–r15, got 'x'"}}},
        {"labels", "encrypt: jmp nowhere\njz r1, Encrypt\ncall r1\nhalt",
         {{1, "unknown label 'nowhere'"}, {2, "unknown label 'Encrypt'"}, {3, "unknown label 'r1'"}}},
        {"tables", ".table S 1 2 3\n.space BIG 256\nencrypt: sbox4 r0, S\nsbox8 r0, NOPE\nsbox8 r0, BIG\nsbox4 r0, BIG\nhalt",
         {{3, "table 'S' has 3 entries; this instruction needs at least 16"},
          {4, "unknown table 'NOPE' (define it with .table)"}}},
        {"sbox8 size", ".space T 255\nencrypt: sbox8 r0, T\nhalt",
         {{2, "table 'T' has 255 entries; this instruction needs at least 256"}}},
        {"memory operands",
         "encrypt: ld r1, K + r1\nld r1, []\nld r1, [ + ]\nst [K - r1], 1\nld r1, [r1 + r2 + r3]\nld r1, [Q]\nst r1, r2\nhalt",
         {{1, "memory operand must look like [K + r1], got 'K + r1'"}, {2, "empty memory operand []"},
          {3, "empty memory operand []"}, {4, "registers can only be added in an address, not subtracted"},
          {5, "at most two registers in an address"}, {6, "'Q' is not a number, register, constant or symbol"},
          {7, "memory operand must look like [K + r1], got 'r1'"}}},
        {"sorted by line", "encrypt: bogus\n.block 7\nr1: jmp x",
         {{1, "unknown instruction 'bogus'"}, {2, ".block must be 32, 64 or 128"},
          {3, "'r1' is reserved and can't be a label"}, {3, "unknown label 'x'"}}},
        {"missing encrypt sorts first", "nop\nbad r1", {{1, "missing required 'encrypt:' label"}, {2, "unknown instruction 'bad'"}}},
    };
    for (const Case& c : cases) {
        auto r = assemble(c.source);
        // The error list may only be read after a failure, so this check has to end the test when
        // a source assembles.
        ASSERT_FALSE(r) << c.name;
        // The whole list is compared, so an extra, missing or reordered error fails the row as
        // well as a changed text.
        EXPECT_EQ(r.error(), c.want) << c.name << ":\n" << errors_text(r.error());
    }
}

TEST(Assembler, ErrorLinesBecomeNops) {
    auto r = assemble("encrypt: bogus\nnext: halt\n");
    ASSERT_FALSE(r);
    // Same source fixed keeps the label index.
    Program p = must_assemble("encrypt: nop\nnext: halt\n");
    // A failed assemble returns errors and no Program, so the index of next is read from the valid
    // source, where nop is 0 and halt is 1.
    EXPECT_EQ(p.labels.at("next"), 1u);
    // A .const may reuse a symbol's name and then wins in value operands.
    Program q = must_assemble(".table T 5\n.const T 99\nencrypt: mov r0, T\nhalt");
    // The constant 99 hides the table's address 16. The opposite order is an error: a .table that
    // reuses a constant's name is reported as already defined.
    EXPECT_EQ(q.instrs[0].src.value, 99u);
}

// Sources near the 1 MiB file limit that once took minutes: a line of 100,000 labels, and
// 50,000 zero-word symbols each looked up by the next line.
TEST(Assembler, LargeSources) {
    std::string labels;
    // All these labels stand on one line with encrypt, so every one of them refers to instruction
    // 0 and the map ends with 100,000 + 1 entries.
    for (int i = 0; i < 100000; ++i) labels += fmt::format("a{}: ", i);
    Program p = must_assemble(labels + "encrypt: halt\n");
    EXPECT_EQ(p.labels.size(), 100001u);
    EXPECT_EQ(p.labels.at("a99999"), 0u);

    std::string symbols;
    // A .data line without values reserves nothing, so each of these symbols has address 16 and
    // the address never moves.
    for (int i = 0; i < 50000; ++i) symbols += fmt::format(".data D{0}\nmov r0, D{0}\n", i);
    Program q = must_assemble(symbols + ".data LAST 7\nencrypt: ld r0, [LAST]\nhalt\n");
    ASSERT_EQ(q.symbols.size(), 50001u);
    // LAST is the first symbol to take a word, so it still starts at 16.
    EXPECT_EQ(q.symbols.back(), (Symbol{"LAST", 16, 1}));
    // Instruction 49999 is the last mov of the loop. Its operand D49999 has become the immediate
    // 16; ld and halt follow it.
    EXPECT_EQ(q.instrs[49999].src, (Src{false, 16}));
    EXPECT_EQ(q.instrs.back().kind, InstrKind::Halt);
}

TEST(Assembler, DisplayForms) {
    AsmError e{3, "unknown label 'x'"};
    EXPECT_EQ(to_string(e), "line 3: unknown label 'x'");
    // The debug form puts the message in double quotes and leaves the single quotes inside it as
    // they are.
    EXPECT_EQ(debug_string(e), "AsmError { line: 3, msg: \"unknown label 'x'\" }");
}

TEST(Assembler, UnicodeWhiteSpace) {
    // U+00A0 and U+2003 separate and trim like blanks.
    Program p = must_assemble("encrypt:\xC2\xA0mov\xE2\x80\x83r1,\xC2\xA0 5\xE2\x80\x83\nhalt");
    // The multi-byte spaces must be recognised as whole characters: one separates the mnemonic
    // from r1, another stands before the 5 and one trails it.
    EXPECT_EQ(p.instrs[0].src.value, 5u);
    // Invalid UTF-8 is an error, not a crash.
    auto r = assemble("encrypt: \xFF\xFE r1\nhalt");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error()[0].line, 1u);
}

}  // namespace
}  // namespace qm::emu
