/*
 * Holds seven small cipher programs as raw string literals in the emulator's assembly language and
 * publishes them through constant tables of string views. TEMPLATES pairs a program with a key and
 * a plaintext to start from, while the two source constants and STOCK_CIPHERS hand out further
 * views of the same literals, so an edit to a program shows up wherever it is exposed. String
 * literals have static storage, so the views never dangle. Nothing here parses or runs a program;
 * template_by_name only turns text into a row number. That number shares its meaning with the
 * TEMPLATE_ constants in templates.hpp, so rows and constants must move together.
 */
#include "emu/templates.hpp"

namespace qm::emu {

namespace {

// [SECTION] Toy Feistel
constexpr std::string_view TOY_FEISTEL = R"(.name Toy Feistel
; A 64-bit Feistel network: r0 is the left half, r1 the right half.
; Each round: L ^= F(R, i), then swap the halves (the last swap is undone).
; F(x, i) = rol(((x + K[i mod 4]) ^ i) * 0x9E3779B1, 11).
; Try: change ROUNDS to 1 or 2, run the Test Bench, and watch avalanche collapse.
.block 64
.key 128
.const ROUNDS 8

encrypt:
    mov r3, 0               ; round index i
enc_round:
    mov r2, r1
    call F
    xor r0, r2              ; L ^= F(R, i)
    swap r0, r1
    add r3, 1
    jlt r3, ROUNDS, enc_round
    swap r0, r1             ; undo the last swap
    halt

decrypt:
    mov r3, ROUNDS          ; the same rounds, backwards
dec_round:
    sub r3, 1
    mov r2, r1
    call F
    xor r0, r2
    swap r0, r1
    jnz r3, dec_round
    swap r0, r1
    halt

; F: x in r2, round index in r3; result in r2 (uses r4, r5)
F:
    mov r4, r3
    and r4, 3
    ld r5, [K + r4]
    add r2, r5
    xor r2, r3
    mul r2, 0x9E3779B1
    rol r2, 11
    ret
)";

// [SECTION] XOR-only
constexpr std::string_view XOR_ONLY = R"(.name XOR-only
; ciphertext = plaintext XOR the first two key words. Broken on purpose:
; the test bench should flag it as AFFINE, with 1-bit avalanche (1.6%),
; and the Break-it attack reads the key straight out of E(0).
.block 64
.key 128

encrypt:
    ld r2, [K]
    xor r0, r2
    ld r2, [K + 1]
    xor r1, r2
    halt

decrypt:
    jmp encrypt             ; XOR undoes itself
)";

// [SECTION] Toy SPN
constexpr std::string_view TOY_SPN = R"(.name Toy SPN (32-bit)
; A 32-bit substitution-permutation network with the PRESENT 4-bit S-box.
; Round i: x ^= K[i mod 4] ^ i; S on all eight nibbles; x ^= rol(x, 7) ^ rol(x, 19).
; After the rounds: x ^= K[0] (final whitening).
.block 32
.key 128
.const ROUNDS 10
.table S    0xC 0x5 0x6 0xB 0x9 0x0 0xA 0xD 0x3 0xE 0xF 0x8 0x4 0x7 0x1 0x2
.table SINV 0x5 0xE 0xF 0x8 0xC 0x1 0x2 0xD 0xB 0x4 0x6 0x3 0x0 0x7 0x9 0xA

encrypt:
    mov r1, 0               ; round index i
round:
    mov r2, r1
    and r2, 3
    ld r3, [K + r2]
    xor r3, r1
    xor r0, r3              ; round key K[i mod 4] ^ i
    sbox4 r0, S
    mov r2, r0
    rol r2, 7
    mov r3, r0
    rol r3, 19
    xor r2, r3
    xor r0, r2              ; x ^= rol(x, 7) ^ rol(x, 19)
    add r1, 1
    jlt r1, ROUNDS, round
    ld r3, [K]
    xor r0, r3              ; final whitening
    halt

; There is no decrypt: yet. Write it: undo the whitening, then run the rounds
; backwards, inverting the mixing step and using SINV for the S-box.
; The mixing step is invertible: 1 + z^7 + z^19 is coprime with z^32 + 1 over GF(2).
)";

// [SECTION] Linear-only SPN
constexpr std::string_view LINEAR_SPN = R"(.name Linear-only SPN
; A 64-bit SPN in which every step is affine over GF(2): its S-box is
; S(x) = M*x ^ 0xB for a bit matrix M, so the whole cipher is E(x) = A*x ^ c.
; Open the Attack view: 65 chosen plaintexts recover A and c, no key needed.
.block 64
.key 128
.const ROUNDS 12
.table S    0xB 0x4 0x8 0x7 0x9 0x6 0xA 0x5 0xC 0x3 0xF 0x0 0xE 0x1 0xD 0x2
.table SINV 0xB 0xD 0xF 0x9 0x1 0x7 0x5 0x3 0x2 0x4 0x6 0x0 0x8 0xE 0xC 0xA
.space RK 26

; RK[0..3] = K[0..3]; RK[i] = rol(RK[i-4], 3) ^ RK[i-1] ^ i for i = 4..25
setup:
    mov r1, 0
copy_key:
    ld r2, [K + r1]
    st [RK + r1], r2
    add r1, 1
    jlt r1, 4, copy_key
expand:
    ld r2, [RK + r1 - 4]
    rol r2, 3
    ld r3, [RK + r1 - 1]
    xor r2, r3
    xor r2, r1
    st [RK + r1], r2
    add r1, 1
    jlt r1, 26, expand
    halt

encrypt:
    mov r2, 0               ; round r
    mov r3, 0               ; 2r
enc_round:
    ld r4, [RK + r3]
    xor r0, r4
    ld r4, [RK + r3 + 1]
    xor r1, r4
    sbox4 r0, S
    sbox4 r1, S
    mov r4, r0
    rol r4, 7
    xor r1, r4              ; r1 ^= rol(r0, 7)
    mov r4, r1
    rol r4, 13
    xor r0, r4              ; r0 ^= rol(r1, 13)
    rol r0, 3
    not r1
    add r3, 2
    add r2, 1
    jlt r2, ROUNDS, enc_round
    ld r4, [RK + 24]
    xor r0, r4
    ld r4, [RK + 25]
    xor r1, r4
    halt

decrypt:
    ld r4, [RK + 24]
    xor r0, r4
    ld r4, [RK + 25]
    xor r1, r4
    mov r2, ROUNDS
    mov r3, ROUNDS
    add r3, ROUNDS          ; 2 * ROUNDS
dec_round:
    sub r3, 2
    not r1
    ror r0, 3
    mov r4, r1
    rol r4, 13
    xor r0, r4
    mov r4, r0
    rol r4, 7
    xor r1, r4
    sbox4 r0, SINV
    sbox4 r1, SINV
    ld r4, [RK + r3]
    xor r0, r4
    ld r4, [RK + r3 + 1]
    xor r1, r4
    loop r2, dec_round
    halt
)";

// [SECTION] Speck64/128
constexpr std::string_view SPECK = R"(.name Speck64/128
; Speck64/128 (Beaulieu, Shors, Smith, Treatman-Clark, Weeks, Wingers; NSA 2013):
; 32-bit words, 27 rounds of x = (ror(x, 8) + y) ^ k, y = rol(y, 3) ^ x.
; The key words are (l2, l1, l0, k0) as the designers print them: with the key
; 1b1a1918 13121110 0b0a0908 03020100 the plaintext 3b726574 7475432d
; encrypts to 8c6fa548 454e028b (the published test vector).
; A real design, but use AES-256-GCM or ChaCha20-Poly1305 for real data.
.block 64
.key 128
.const ROUNDS 27
.space RK 27
.space L 30

; key schedule: l[i+3] = (k[i] + ror(l[i], 8)) ^ i, k[i+1] = rol(k[i], 3) ^ l[i+3]
setup:
    ld r0, [K + 3]          ; k0
    st [RK], r0
    ld r1, [K + 2]
    st [L], r1              ; l0
    ld r1, [K + 1]
    st [L + 1], r1          ; l1
    ld r1, [K]
    st [L + 2], r1          ; l2
    mov r2, 0               ; i
schedule:
    ld r3, [L + r2]
    ror r3, 8
    add r3, r0
    xor r3, r2
    st [L + r2 + 3], r3
    rol r0, 3
    xor r0, r3
    add r2, 1
    st [RK + r2], r0
    jlt r2, 26, schedule
    halt

encrypt:
    mov r2, 0
enc_round:
    ld r3, [RK + r2]
    ror r0, 8
    add r0, r1
    xor r0, r3
    rol r1, 3
    xor r1, r0
    add r2, 1
    jlt r2, ROUNDS, enc_round
    halt

decrypt:
    mov r2, ROUNDS
dec_round:
    sub r2, 1
    ld r3, [RK + r2]
    xor r1, r0
    ror r1, 3
    xor r0, r3
    sub r0, r1
    rol r0, 8
    jnz r2, dec_round
    halt
)";

// [SECTION] XTEA
constexpr std::string_view XTEA = R"(.name XTEA
; XTEA (Needham and Wheeler, 1997): 32 cycles of two Feistel rounds on the
; halves v0 (r0) and v1 (r1), key words K[0..3], counted down with 'loop'.
; Still unbroken in practice, but 64-bit blocks are too small for modern use:
; use AES-256-GCM or ChaCha20-Poly1305 for real data.
.block 64
.key 128
.const DELTA 0x9E3779B9
.const SUM_END 0xC6EF3720

encrypt:
    mov r2, 0               ; sum
    mov r3, 32              ; cycles left
enc_cycle:
    ; v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3])
    mov r4, r1
    shl r4, 4
    mov r5, r1
    shr r5, 5
    xor r4, r5
    add r4, r1
    mov r5, r2
    and r5, 3
    ld r6, [K + r5]
    add r6, r2
    xor r4, r6
    add r0, r4
    add r2, DELTA
    ; v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3])
    mov r4, r0
    shl r4, 4
    mov r5, r0
    shr r5, 5
    xor r4, r5
    add r4, r0
    mov r5, r2
    shr r5, 11
    and r5, 3
    ld r6, [K + r5]
    add r6, r2
    xor r4, r6
    add r1, r4
    loop r3, enc_cycle
    halt

decrypt:
    mov r2, SUM_END
    mov r3, 32
dec_cycle:
    mov r4, r0
    shl r4, 4
    mov r5, r0
    shr r5, 5
    xor r4, r5
    add r4, r0
    mov r5, r2
    shr r5, 11
    and r5, 3
    ld r6, [K + r5]
    add r6, r2
    xor r4, r6
    sub r1, r4
    sub r2, DELTA
    mov r4, r1
    shl r4, 4
    mov r5, r1
    shr r5, 5
    xor r4, r5
    add r4, r1
    mov r5, r2
    and r5, 3
    ld r6, [K + r5]
    add r6, r2
    xor r4, r6
    sub r0, r4
    loop r3, dec_cycle
    halt
)";

// [SECTION] Blank
constexpr std::string_view BLANK = R"(.name My cipher
; The block arrives in r0 (and r1..r3 for bigger blocks), most significant word in r0.
; The key is in memory at [K], [K + 1], ... (first word most significant).
; Leave the result in the same registers and end with halt.
; .table, .data, .space and .const define tables, data and constants;
; a setup: entry runs once per key (a key schedule, for example).
.block 64
.key 128

encrypt:
    halt

decrypt:
    halt
)";

}  // namespace

const std::array<Template, 7> TEMPLATES = {{
    {"Toy Feistel (start here)", "7c39e05a81fd264b9e17c0a53d82f6b4", "0123456789abcdef", TOY_FEISTEL},
    {"XOR-only (broken on purpose)", "7c39e05a81fd264b9e17c0a53d82f6b4", "0123456789abcdef", XOR_ONLY},
    {"Toy SPN with PRESENT S-box", "a4f09c3e71b85d2604e9b7c35fa18d62", "00000000", TOY_SPN},
    {"Linear-only SPN (breakable)", "a4f09c3e71b85d2604e9b7c35fa18d62", "0123456789abcdef", LINEAR_SPN},
    {"Speck64/128 (real ARX design)", "1b1a1918131211100b0a090803020100", "3b7265747475432d", SPECK},
    {"XTEA (real legacy cipher)", "6e2b95d04a17fc38e1b64a09d27c53f8", "4142434445464748", XTEA},
    {"Blank", "00000000000000000000000000000000", "0000000000000000", BLANK},
}};

// Equal to the source of row TEMPLATE_TOY_FEISTEL, because both view one literal. The text
// includes the assembly comments and the final newline, so a byte-for-byte comparison against it
// also notices a change in wording or spacing, not just in instructions. A const at namespace
// scope would normally be local to its translation unit; the extern declaration in the included
// header is what makes this one visible to others. The initializer is a constant expression, so
// the view is ready before dynamic initialization starts.
const std::string_view TOY_FEISTEL_SOURCE = TOY_FEISTEL;
// This program defines encrypt: but no decrypt: label, and its closing notes leave the inverse to
// the user. Code that takes this source must therefore cope with a program that can't be run
// backwards, as the test bench does by skipping the round trip. Adding a decrypt: here would hand
// out the answer and also change the text that others compare with.
const std::string_view TOY_SPN_SOURCE = TOY_SPN;
// Views the same literals as rows TEMPLATE_SPECK and TEMPLATE_XTEA, but under bare names without
// the bracketed remarks of the display names. The outer two pairs of braces belong to std::array
// and the plain array inside it, the inner ones to the individual entries. The size is fixed in
// the header as well, so a new entry needs a change in both places.
const std::array<StockCipher, 2> STOCK_CIPHERS = {{{"Speck64/128", SPECK}, {"XTEA", XTEA}}};

// The comparison is case-sensitive and runs over display names, not over the .name line inside a
// program. "Toy SPN" gives 2 and "Speck" gives 4, but "xtea" matches nothing and falls back to 0.
std::size_t template_by_name(std::string_view text) {
    // Scanning upwards makes the earliest row win when a prefix is ambiguous: "Toy" stops at row 0
    // although row 2 fits too, and "X" gives XOR-only rather than XTEA. Reordering the rows
    // changes such answers.
    for (std::size_t i = 0; i < TEMPLATES.size(); ++i) {
        // Empty text is a prefix of every name, so it returns row 0 at once. Text longer than a
        // name can't match that name, even if it begins with it.
        if (TEMPLATES[i].name.starts_with(text)) return i;
    }
    // Row 0 doubles as the fallback, so a caller can't tell a match on the first row from no
    // match. In return the result is always a valid index into TEMPLATES.
    return 0;
}

}  // namespace qm::emu
