// The stock designs: they assemble, decrypt what they encrypt, and the real ciphers
// match their published test vectors.
#include <gtest/gtest.h>

#include "common/random.hpp"
#include "emu/templates.hpp"
#include "helpers.hpp"

namespace qm::emu {
namespace {

using testing::errors_text;

// Takes a template from source text to a key that is ready to run. The checks are EXPECTs because
// GoogleTest's ASSERT macros return without a value and so can't be used in a function that
// returns one. If assembly fails, an empty PreparedKey is returned, since the later steps need the
// program.
PreparedKey prepare_template(const Template& t, std::string_view key_hex) {
    auto p = assemble(t.source);
    EXPECT_TRUE(p) << t.name << "\n" << (p ? "" : errors_text(p.error()));
    if (!p) return {};
    auto key = parse_emu_key_hex(key_hex, p->key_bits);
    EXPECT_TRUE(key) << t.name;
    auto pk = prepare_key(*p, key.value(), STEP_BUDGET);
    EXPECT_TRUE(pk) << t.name << ": " << (pk ? "" : pk.error());
    return pk.value();
}

TEST(Templates, AssembleAndRoundTrip) {
    // Listed in the order of TEMPLATES, as is `blocks`, so a new or moved row has to be changed in
    // both arrays. These are the names the programs carry, which can differ from the row's own
    // name: row 6 is looked up as "Blank" but its program is called "My cipher".
    const char* names[] = {"Toy Feistel", "XOR-only", "Toy SPN (32-bit)", "Linear-only SPN", "Speck64/128", "XTEA",
                           "My cipher"};
    const std::uint32_t blocks[] = {64, 64, 32, 64, 64, 64, 64};
    for (std::size_t i = 0; i < TEMPLATES.size(); ++i) {
        const Template& t = TEMPLATES[i];
        PreparedKey pk = prepare_template(t, t.key_hex);
        EXPECT_EQ(pk.program.name, names[i]) << t.name;
        EXPECT_EQ(pk.program.block_bits, blocks[i]) << t.name;
        EXPECT_EQ(pk.program.key_bits, 128u) << t.name;
        EXPECT_TRUE(parse_block_hex(t.plaintext_hex, pk.program.block_bits)) << t.name;
        // The toy SPN is the one row with no decrypt entry; the round trip below is skipped for
        // it.
        EXPECT_EQ(pk.program.decrypt.has_value(), i != TEMPLATE_TOY_SPN) << t.name;
        if (!pk.program.decrypt) continue;
        // Seeding with the row index gives every design its own blocks and makes a failure
        // repeatable.
        SplitMix64 rng(i);
        for (int k = 0; k < 200; ++k) {
            Block x = (static_cast<Block>(rng.next()) << 64 | rng.next()) & block_mask(pk.program.block_bits);
            auto y = encrypt_block(pk, x);
            ASSERT_TRUE(y) << t.name << ": " << y.error();
            auto z = decrypt_block(pk, *y);
            ASSERT_TRUE(z.has_value() && z->ok()) << t.name;
            EXPECT_TRUE(z->value() == x) << t.name << " block " << k;
            // The blank template returns its input unchanged, so only the other designs have to
            // produce something different from x.
            if (i != TEMPLATE_BLANK) {
                EXPECT_FALSE(*y == x) << t.name;
            }
        }
    }
}

// A round trip alone can't show that a cipher is the real one, since a wrong constant or word
// order can still be reversible. Fixed vectors catch that, and decrypting the result tests the
// other direction too.
TEST(Templates, PublishedVectors) {
    struct Case {
        std::size_t row;
        const char* key;
        const char* plaintext;
        const char* ciphertext;
    };
    const Case cases[] = {
        // Speck64/128: Beaulieu et al., "The SIMON and SPECK Families of Lightweight Block Ciphers", appendix C.
        {TEMPLATE_SPECK, "1b1a1918 13121110 0b0a0908 03020100", "3b726574 7475432d", "8c6fa548454e028b"},
        // XTEA: the vectors shipped with Bouncy Castle's XTEA tests.
        {TEMPLATE_XTEA, "000102030405060708090a0b0c0d0e0f", "4142434445464748", "497df3d072612cb5"},
        {TEMPLATE_XTEA, "000102030405060708090a0b0c0d0e0f", "4141414141414141", "e78f2d13744341d8"},
        {TEMPLATE_XTEA, "00000000000000000000000000000000", "4142434445464748", "a0390589f8b8efa5"},
        {TEMPLATE_XTEA, "00000000000000000000000000000000", "0000000000000000", "dee9d4d8f7131ed9"},
        {TEMPLATE_XTEA, "00000000000000000000000000000000", "0102030405060708", "065c1b8975c6a816"},
    };
    for (const Case& c : cases) {
        PreparedKey pk = prepare_template(TEMPLATES[c.row], c.key);
        // The width is fixed at 64 because both ciphers in the table use 64-bit blocks. Spaces in
        // the key and plaintext are removed by the parsers.
        Block x = parse_block_hex(c.plaintext, 64).value();
        auto y = encrypt_block(pk, x);
        ASSERT_TRUE(y) << c.key << ": " << y.error();
        // Compared as text, so a leading zero such as the one in 065c1b8975c6a816 has to be
        // printed.
        EXPECT_EQ(format_block_hex(*y, 64), c.ciphertext) << TEMPLATES[c.row].name << " " << c.plaintext;
        EXPECT_TRUE(decrypt_block(pk, *y)->value() == x) << c.plaintext;
    }
    EXPECT_EQ(prepare_template(TEMPLATES[TEMPLATE_SPECK], TEMPLATES[TEMPLATE_SPECK].key_hex).setup_steps, 270u);  // 9 loads and stores, 26 steps of 10, halt
}

TEST(Templates, Texts) {
    // The newlines on both sides make this match a whole line; `ROUNDS 80` or an indented copy
    // would not pass.
    EXPECT_NE(TEMPLATES[TEMPLATE_TOY_FEISTEL].source.find("\n.const ROUNDS 8\n"), std::string_view::npos);
    EXPECT_NE(TEMPLATES[TEMPLATE_TOY_FEISTEL].source.find(
                  "Try: change ROUNDS to 1 or 2, run the Test Bench, and watch avalanche collapse."),
              std::string_view::npos);
    // The named sources and the table rows have to hold the same text, so that code using either
    // one works on the same design.
    EXPECT_EQ(TOY_FEISTEL_SOURCE, TEMPLATES[TEMPLATE_TOY_FEISTEL].source);
    EXPECT_EQ(TOY_SPN_SOURCE, TEMPLATES[TEMPLATE_TOY_SPN].source);
    EXPECT_EQ(STOCK_CIPHERS[0].source, TEMPLATES[TEMPLATE_SPECK].source);
    EXPECT_EQ(STOCK_CIPHERS[1].source, TEMPLATES[TEMPLATE_XTEA].source);
    // The XTEA constants: DELTA × 32 mod 2^32.
    auto xtea = assemble(TEMPLATES[TEMPLATE_XTEA].source);
    ASSERT_TRUE(xtea);
    // XTEA encryption adds DELTA once in each of its 32 cycles, so decryption has to start from
    // the total and count down. The product is taken modulo 2^32 like the sum in the cipher; a
    // SUM_END that doesn't match DELTA would break decryption only.
    EXPECT_EQ(xtea->consts.at("SUM_END"), static_cast<std::uint32_t>(xtea->consts.at("DELTA") * 32u));

    struct Case {
        const char* text;
        std::size_t want;
    };
    // Part of a name is enough, and the first fitting row wins: "Toy" fits rows 0 and 2 and gives
    // 0, while "Toy SPN" gives 2. Text that fits nothing also gives 0, so a result of 0 doesn't
    // prove that there was a match.
    const Case cases[] = {{"Linear-only", 3}, {"Toy", 0}, {"Toy SPN", 2}, {"Blank", 6}, {"Speck", 4},
                          {"nothing like it", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(template_by_name(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace qm::emu
