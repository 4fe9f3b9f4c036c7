// Hex inputs, key preparation and block runs.
#include <gtest/gtest.h>

#include "emu/runner.hpp"
#include "helpers.hpp"

namespace qm::emu {
namespace {

using testing::must_assemble;
using testing::must_prepare;
using testing::u128;

// Whitespace and underscores go first, then a single `0x` or `0X`. From "0x0x1" the second prefix
// stays, so the parsers can still reject its x.
TEST(Runner, CleanHex) {
    EXPECT_EQ(clean_hex("  0x00_11 22\t33 "), "00112233");
    EXPECT_EQ(clean_hex("0XAb"), "Ab");
    EXPECT_EQ(clean_hex("0x0x1"), "0x1");
    // The bytes are UTF-8 for an em space and a no-break space, which pasted text often contains.
    // The literals are split because a hex escape takes in as many hex digits as follow, so
    // "\x83ab" would be read as one escape.
    EXPECT_EQ(clean_hex("\xE2\x80\x83" "ab\xC2\xA0" "cd"), "abcd");
}

// Keys are right-aligned: short input is padded with zeros on the left, so "1" at 128 bits ends up
// in the last word. Empty input is the zero key and no error.
TEST(Runner, ParseKeyHex) {
    struct Case {
        const char* text;
        std::uint32_t bits;
        std::vector<std::uint32_t> want;
        const char* error;  // checked before the length
    };
    // The length limit counts digits, not value, which is why 33 zeros are refused for 128 bits.
    // The long run of z's breaks both rules and has to report the character error.
    const Case cases[] = {
        {"  0x0011_2233 ", 64, {0x00000000, 0x00112233}, nullptr},
        {"1", 128, {0, 0, 0, 1}, nullptr},
        {"", 64, {0, 0}, nullptr},
        {"0123456789abcdefFEDCBA9876543210", 128, {0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210}, nullptr},
        {"ffffffff", 32, {0xffffffff}, nullptr},
        {"000000000000000000000000000000000", 128, {}, "key has 33 hex digits but .key is 128 bits (32 digits)"},
        {"123456789", 32, {}, "key has 9 hex digits but .key is 32 bits (8 digits)"},
        {"12g4", 64, {}, "key must be hexadecimal"},
        {"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", 128, {}, "key must be hexadecimal"},
        {"-1", 32, {}, "key must be hexadecimal"},
    };
    for (const Case& c : cases) {
        auto r = parse_emu_key_hex(c.text, c.bits);
        if (c.error) {
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error(), c.error) << c.text;
        } else {
            ASSERT_TRUE(r) << c.text << ": " << r.error();
            EXPECT_EQ(r.value(), c.want) << c.text;
        }
    }
}

// Differs from the key parser in two ways: empty input is an error, and the length is tested
// before the characters. The limit is one digit per four bits, so 16 for a 64-bit block and 8 for
// a 32-bit one.
TEST(Runner, ParseBlockHex) {
    struct Case {
        const char* text;
        std::uint32_t bits;
        Block want;
        const char* error;
    };
    // "  0x " has nothing left once cleaned, so it falls under the length error.
    const Case cases[] = {
        {"0x0011223344556677", 64, 0x0011223344556677ull, nullptr},
        {"f", 64, 0xf, nullptr},
        {"DEAD_beef", 32, 0xdeadbeef, nullptr},
        {"00112233445566778899aabbccddeeff", 128, u128(0x0011223344556677ull, 0x8899aabbccddeeffull), nullptr},
        {"", 64, 0, "block must be 1–16 hex digits"},
        {"  0x ", 32, 0, "block must be 1–8 hex digits"},
        {"123456789", 32, 0, "block must be 1–8 hex digits"},
        {"zzzzzzzzzzzzzzzzz", 64, 0, "block must be 1–16 hex digits"},  // length checked first
        {"zz", 64, 0, "block must be hexadecimal"},
    };
    for (const Case& c : cases) {
        auto r = parse_block_hex(c.text, c.bits);
        if (c.error) {
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error(), c.error) << c.text;
        } else {
            ASSERT_TRUE(r) << c.text << ": " << r.error();
            EXPECT_TRUE(r.value() == c.want) << c.text;
        }
    }
}

// Word 0 holds the most significant 32 bits of the block. With a count of 2 the split covers the
// low 64 bits, and `words_to_block` has to undo the split exactly. Formatting pads to the full
// width, so 0xab at 32 bits is printed with eight digits.
TEST(Runner, BlockWordsAndHex) {
    auto w = block_to_words(0x0011223344556677ull, 2);
    EXPECT_EQ(w[0], 0x00112233u);
    EXPECT_EQ(w[1], 0x44556677u);
    Block b = u128(0x0011223344556677ull, 0x8899aabbccddeeffull);
    auto w4 = block_to_words(b, 4);
    EXPECT_EQ(w4, (std::array<std::uint32_t, 4>{0x00112233, 0x44556677, 0x8899aabb, 0xccddeeff}));
    EXPECT_TRUE(words_to_block(std::span<const std::uint32_t>(w4.data(), 4)) == b);
    EXPECT_EQ(format_block_hex(b, 128), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(format_block_hex(0xab, 32), "000000ab");
    EXPECT_EQ(format_block_hex(0, 64), "0000000000000000");
}

TEST(Runner, BlockRegisters) {
    // Each size sees its words in r0.. (most significant first) and nothing in the others.
    const char* body = "encrypt:\nadd r0, 1\nadd r1, 2\nadd r2, 3\nadd r3, 4\nhalt\n";
    // Each register gets a different increment, so swapped or dropped words show in the result. At
    // 32 bits the input is cut to 5 and only r0 counts, giving 6. At 64 bits the words 1 and 2
    // become 2 and 4, and at 128 bits 1, 2, 3, 4 become 2, 4, 6, 8.
    PreparedKey p32 = must_prepare(std::string(".block 32\n") + body);
    EXPECT_TRUE(encrypt_block(p32, 0x1000000000000005ull).value() == 6);  // masked to 32 bits
    PreparedKey p64 = must_prepare(std::string(".block 64\n") + body);
    EXPECT_TRUE(encrypt_block(p64, 0x0000000100000002ull).value() == 0x0000000200000004ull);
    PreparedKey p128 = must_prepare(std::string(".block 128\n") + body);
    EXPECT_TRUE(encrypt_block(p128, u128(0x0000000100000002ull, 0x0000000300000004ull)).value() ==
                u128(0x0000000200000004ull, 0x0000000600000008ull));
}

TEST(Runner, PrepareKeyPlacesTheKeyAndRunsSetup) {
    // RK is the first data word, at address 16. Setup adds K[0] = 1 and K[7] = 8 and stores 9
    // there, in five steps including the `halt`. The encrypt part reads RK and then overwrites it
    // with 0, to expose any leak from one block into the next.
    const char* src =
        ".key 256\n.space RK 2\n"
        "setup:\nld r1, [K]\nld r2, [K + 7]\nadd r1, r2\nst [RK], r1\nhalt\n"
        "encrypt:\nld r0, [RK]\nld r1, [K + 1]\nst [RK], 0\nhalt\n";
    Program p = must_assemble(src);
    // Nine words are passed although `.key 256` has room for eight; the first eight have to land
    // in K in order.
    auto pk = prepare_key(p, {1, 2, 3, 4, 5, 6, 7, 8, 9}, STEP_BUDGET);
    ASSERT_TRUE(pk) << pk.error();
    EXPECT_EQ(pk->setup_steps, 5u);
    EXPECT_EQ(pk->budget, STEP_BUDGET);
    EXPECT_EQ(std::vector<std::uint32_t>(pk->memory.begin(), pk->memory.begin() + 8),
              (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(pk->memory[16], 9u);
    // setup: memory is seen by every block; encrypt:'s own store is not seen by the next block.
    Machine m = new_machine(*pk);
    // One machine serves all three rounds. If memory weren't brought back to its state after
    // setup, the second round would load the 0 stored by the first, and the upper half of the
    // output would be 0 instead of 9.
    for (int i = 0; i < 3; ++i) {
        auto r = run_entry(*pk, m, p.encrypt, 0);
        ASSERT_TRUE(r) << r.error();
        EXPECT_TRUE(r->output == ((static_cast<Block>(9) << 32) | 2)) << i;
        EXPECT_EQ(r->steps, 4u);
    }
    // A short key leaves the rest of K zero.
    auto short_key = prepare_key(p, {5}, STEP_BUDGET);
    ASSERT_TRUE(short_key);
    // The single word goes to K[0] and K[7] stays 0, so setup stores 5 + 0. Word lists fill K from
    // the front, unlike short hex text, which is padded on the left.
    EXPECT_EQ(short_key->memory[16], 5u);
    EXPECT_EQ(short_key->memory[1], 0u);
}

TEST(Runner, SetupAndBlockFaults) {
    // With STEP_BUDGET, setup is cut off at 2000000 steps, while a single block is stopped at
    // 200000. The "setup: " prefix tells the two kinds of failure apart.
    auto looping = prepare_key(must_assemble("setup: jmp setup\nencrypt: halt"), {}, STEP_BUDGET);
    ASSERT_FALSE(looping);
    EXPECT_EQ(looping.error(), "setup: line 1: step limit of 2000000 reached — infinite loop?");
    auto huge = prepare_key(must_assemble("setup: halt\nencrypt: halt"), {}, UINT64_MAX);
    ASSERT_TRUE(huge);  // the setup budget saturates instead of wrapping
    auto bad = prepare_key(must_assemble("setup: ld r0, [K + 5000]\nhalt\nencrypt: halt"), {}, STEP_BUDGET);
    EXPECT_EQ(bad.error(), "setup: line 1: load from address 5000 is outside memory (0–1023)");

    PreparedKey spin = must_prepare("encrypt: jmp encrypt\ndecrypt: ret");
    EXPECT_EQ(encrypt_block(spin, 1).error(), "line 1: step limit of 200000 reached — infinite loop?");
    // The result has two layers: the optional is empty if the program has no `decrypt:` entry, and
    // the inner result carries the fault if the entry exists but its run fails. Callers have to
    // check the outer one first.
    auto d = decrypt_block(spin, 1);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->error(), "line 2: 'ret' with an empty call stack");
    PreparedKey no_decrypt = must_prepare("encrypt: halt");
    EXPECT_FALSE(decrypt_block(no_decrypt, 1).has_value());
}

}  // namespace
}  // namespace qm::emu
