/*
 * Tests the path from typed text to finished analysis: the S-box and key parsers turn text into
 * values or one exact error message, build_cipher turns settings and plaintext into figures, and
 * run_cipher_analysis adds the AES comparison on request. The tests are mostly tables of named
 * cases, and the error texts are compared in full, so a reworded message fails here. The strong
 * settings serve as the common design, which single tests then alter.
 */
#include "cipher/analysis.hpp"

#include <string>

#include <gtest/gtest.h>

namespace qm::cipher {
namespace {

TEST(ParseSboxHex, AcceptsDigitsBlanksAndCommas) {
    struct Case {
        const char* name;
        std::string text;
        Sbox expected;
    };
    const Case cases[] = {
        {"lower case with blanks", "c 5 6 b 9 0 a d 3 e f 8 4 7 1 2", PRESENT_SBOX},
        {"written together", "C56B90AD3EF84712", PRESENT_SBOX},
        {"commas", "C,5,6,B,9,0,A,D,3,E,F,8,4,7,1,2", PRESENT_SBOX},
        {"mixed separators", " C, 5\t6\nB 9,,0 AD3EF8 4 7 1 2 ", PRESENT_SBOX},
        {"Unicode blanks", "0\u00A01\u20032 3 4 5 6 7 8 9 A B C D E F", IDENTITY_SBOX},
    };
    for (const Case& c : cases) {
        const auto r = parse_sbox_hex(c.text);
        // The streamed r.error() is evaluated only if the assertion fails, so a good result is not
        // asked for its error.
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
        EXPECT_EQ(r.value(), c.expected) << c.name;
    }
}

TEST(ParseSboxHex, MessagesInCheckOrder) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const std::string chars = "use hex digits 0-F separated by spaces or commas";
    // The character check comes before the count: "C 5 G" is also far too short, yet reports the
    // letter. The invalid UTF-8 row holds 15 good digits and then one stray byte.
    const Case cases[] = {
        {"0x prefix", "0xC56B90AD3EF84712", chars},
        {"other letter, short", "C 5 G", chars},
        {"semicolon", "C;5;6;B;9;0;A;D;3;E;F;8;4;7;1;2", chars},
        {"invalid UTF-8", std::string("C56B90AD3EF8471\xff"), chars},
        {"four digits", "C 5 6 B", "need exactly 16 hex digits, got 4"},
        {"seventeen digits", "C56B90AD3EF847120", "need exactly 16 hex digits, got 17"},
        {"empty", "", "need exactly 16 hex digits, got 0"},
    };
    for (const Case& c : cases) {
        const auto r = parse_sbox_hex(c.text);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error(), c.error) << c.name;
    }
    // A repeated digit parses: whether it is a permutation is build_spn's business.
    EXPECT_TRUE(parse_sbox_hex("0000000000000000").ok());
}

TEST(ParseKeyHex, ValuesAndMessages) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // empty: parses to hi/lo
        std::uint64_t hi = 0, lo = 0;
    };
    const std::string not_hex = "key must be hexadecimal (0-9, a-f)";
    // The first row splits 32 digits into hi (first 16) and lo (last 16); a shorter key fills lo
    // from the right, so 5a1e9c leaves hi at 0. One plus sign or one prefix is dropped, and the
    // rest must be digits, blanks and underscores aside, so the second x in 0x0x12 is an error.
    const Case cases[] = {
        {"default key", "5a1e9c07b3d84f26 e2c7046b9fa15d38", "", 0x5a1e9c07b3d84f26, 0xe2c7046b9fa15d38},
        {"prefix, blank and underscores", "  0x 5a_1e_9C ", "", 0, 0x5a1e9c},
        {"upper-case prefix", "0XFF", "", 0, 0xff},
        {"leading plus", "+ff", "", 0, 0xff},
        {"32 digits", std::string(32, 'f'), "", ~0ull, ~0ull},
        {"33 digits", std::string(33, 'f'), "key has 33 hex digits; max is 32 (128 bits)"},
        {"empty", "", "key is empty"},
        {"only blanks", " \t ", "key is empty"},
        {"only the prefix", "0x", "key is empty"},
        {"only underscores", "__", "key is empty"},
        {"minus", "-ff", not_hex},
        {"plus alone", "+", not_hex},
        {"two plus signs", "++1", not_hex},
        {"second prefix", "0x0x12", not_hex},
        {"letters", "xyz", not_hex},
    };
    for (const Case& c : cases) {
        const auto r = parse_key_hex(c.text);
        if (c.error.empty()) {
            ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
            EXPECT_EQ(r.value().hi, c.hi) << c.name;
            EXPECT_EQ(r.value().lo, c.lo) << c.name;
        } else {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_EQ(r.error(), c.error) << c.name;
        }
    }
}

// Rotation is set but has no effect here, since Rotate is not among the layers.
CipherSettings strong(bool wide) {
    CipherSettings s;
    s.layers = {LayerKind::XorKey, LayerKind::Sbox, LayerKind::Permute};
    s.wide = wide;
    s.rounds = 8;
    s.rotation = 7;
    s.key_lo = 0xe2c7046b9fa15d38;
    s.key_hi = 0x5a1e9c07b3d84f26;
    return s;
}

TEST(BuildCipher, CiphertextTextAndEmptyPlaintext) {
    const std::string long_text(40, 'q');
    struct Case {
        const char* name;
        bool wide;
        std::string plaintext;
        std::size_t groups, group_len;
    };
    // A 16-bit block prints as 4 digits and a 64-bit block as 16. The 3 bytes of abc fill up to
    // two narrow blocks or one wide one. Forty bytes would be 5 wide or 20 narrow blocks, but the
    // text stops after 4.
    const Case cases[] = {
        {"empty", true, "", 0, 0},
        {"3 bytes, 16-bit", false, "abc", 2, 4},
        {"3 bytes, 64-bit", true, "abc", 1, 16},
        {"long, 64-bit", true, long_text, 4, 16},
        {"long, 16-bit", false, long_text, 4, 4},
    };
    for (const Case& c : cases) {
        const Bytes pt(c.plaintext.begin(), c.plaintext.end());
        const auto r = build_cipher(strong(c.wide), pt, 16);
        ASSERT_TRUE(r.ok()) << c.name;
        const std::string& hex = r.value().ciphertext_hex;
        // Four wide groups give 4 * 16 + 3 = 67 characters. No groups is its own case because
        // groups - 1 would wrap around in std::size_t.
        const std::size_t expected_len = c.groups == 0 ? 0 : c.groups * c.group_len + (c.groups - 1);
        EXPECT_EQ(hex.size(), expected_len) << c.name << ": " << hex;
        for (std::size_t g = 1; g < c.groups; ++g) EXPECT_EQ(hex[g * (c.group_len + 1) - 1], ' ') << c.name;
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef "), std::string::npos) << c.name;
    }
    const CipherAnalysis empty = build_cipher(strong(true), {}, 16).value();
    EXPECT_EQ(empty.plaintext_histogram, ByteHistogram{});
    EXPECT_EQ(empty.ciphertext_histogram, ByteHistogram{});
    EXPECT_EQ(empty.plaintext_entropy, 0.0);
    EXPECT_EQ(empty.ciphertext_entropy, 0.0);
}

TEST(BuildCipher, FiguresOfTheDefaultDesign) {
    const std::string text = "Attack at dawn. Attack at dawn.";
    const Bytes pt(text.begin(), text.end());
    const CipherAnalysis a = build_cipher(strong(true), pt, 128).value();
    EXPECT_TRUE(a.decrypt_ok);
    EXPECT_EQ(a.round_keys, key_schedule(strong(true).key_lo, strong(true).key_hi, 8, true));
    EXPECT_EQ(a.sbox.differential_uniformity, 4);
    EXPECT_NEAR(a.avalanche.avalanche, 0.5, 0.02);
    ASSERT_EQ(a.keystream_tests.size(), 4u);
    EXPECT_TRUE(a.keystream_tests[0].pass);
    EXPECT_GT(a.keystream_entropy, 7.99);
    EXPECT_EQ(a.plaintext_histogram['A'], 2u);
    EXPECT_FALSE(a.aes.has_value());
    // Same inputs, same analysis.
    const CipherAnalysis b = build_cipher(strong(true), pt, 128).value();
    EXPECT_EQ(a.avalanche.matrix, b.avalanche.matrix);
    EXPECT_EQ(a.ciphertext_hex, b.ciphertext_hex);
    EXPECT_EQ(a.keystream_tests[1].p_value, b.keystream_tests[1].p_value);
}

TEST(BuildCipher, TheCustomSboxInUseIsAnalysed) {
    CipherSettings s = strong(false);
    s.sbox_preset = SboxPreset::Linear;
    EXPECT_EQ(build_cipher(s, {}, 16).value().sbox.nonlinearity, 0);
    s.sbox_preset = SboxPreset::Custom;
    s.custom_sbox = IDENTITY_SBOX;
    // Sixteen fixed points point to the identity table: the linear preset has 2 and PRESENT none.
    EXPECT_EQ(build_cipher(s, {}, 16).value().sbox.fixed_points, 16);
    s.layers.clear();
    EXPECT_EQ(build_cipher(s, {}, 16).error(), "enable at least one layer");
}

TEST(RunCipherAnalysis, AddsTheAesSideOnlyWhenAsked) {
    CipherJobInput in{strong(false), Bytes{'h', 'i'}, 16, false};
    EXPECT_FALSE(run_cipher_analysis(in).value().aes.has_value());
    in.with_aes = true;
    const auto r = run_cipher_analysis(in);
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.value().aes.has_value());
    EXPECT_EQ(r.value().aes->tests.size(), 4u);
    // with_aes is still set, so this also shows that a bad design fails as a whole, with the
    // message of the settings check passed on unchanged.
    in.settings.rounds = 0;
    EXPECT_EQ(run_cipher_analysis(in).error(), "rounds must be 1..=16 (got 0)");
}

}  // namespace
}  // namespace qm::cipher
