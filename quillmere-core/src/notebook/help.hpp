/*
 * Constant display text for the built-in functions, one row per entry, with no link to the code
 * that evaluates them.
 */
#pragma once
// The one description of the built-in functions that the user sees.
#include <array>
#include <string_view>

namespace qm::notebook {

// Both members are views that own nothing, so a row must be filled from text that outlives it, as
// the string literals below do.
struct HelpRow {
    std::string_view signature;
    std::string_view description;
};

// The size is written out and has to change with the rows: one row too many does not compile,
// while one too few leaves an empty row at the end. A signature may name several functions, as in
// "hex(n), bin(n)", or several forms of one, as in "plot(ys) / plot(xs, ys)", so it cannot serve
// as a lookup key for a single name. Limits quoted in the descriptions are plain text; the 10,000
// for table and map, for instance, does not follow TABLE_MAP_LIMIT and must be edited along with
// it.
inline constexpr std::array<HelpRow, 38> BUILTIN_HELP = {{
    {"modpow(b, e, m)", "b^e mod m (square-and-multiply)"},
    {"mod(a, m)", "a mod m, always in 0..m"},
    {"modinv(a, m)", "inverse of a mod m"},
    {"gcd(a, b, ...)", "greatest common divisor"},
    {"lcm(a, b, ...)", "least common multiple"},
    {"egcd(a, b)", "[g, x, y] with a·x + b·y = g"},
    {"isprime(n)", "Miller–Rabin primality test"},
    {"nextprime(n)", "smallest prime > n"},
    {"prevprime(n)", "largest prime < n"},
    {"randprime(bits)", "random prime of that many bits"},
    {"primes(n)", "list of primes ≤ n (sieve, n ≤ 10^6)"},
    {"factor(n)", "[[p, e], ...] prime factorisation"},
    {"phi(n)", "Euler's totient"},
    {"order(a, n)", "multiplicative order of a mod n"},
    {"primroot(p)", "smallest generator mod prime p"},
    {"crt([r...], [m...])", "Chinese Remainder Theorem → [x, M]"},
    {"dlog(g, h, p)", "discrete log: x with g^x ≡ h (mod p), p < 2^44"},
    {"isqrt(n)", "integer square root"},
    {"bits(n)", "bit length"},
    {"abs(x), min(...), max(...), sum(list)", "basics"},
    {"len(list), range(a, b)", "list helpers"},
    {"hex(n), bin(n)", "format as string"},
    {"text2int(\"s\"), int2text(n)", "UTF-8 text ↔ integer"},
    {"factorial(n)", "n! (n ≤ 5000)"},
    {"rsa(bits)", "toy RSA key [n, e, d, p, q]"},
    {"table(\"expr\", a, b)", "evaluate expr for x = a..=b → list (≤ 10,000 points)"},
    {"map(\"expr\", list)", "evaluate expr for each x in list → list (≤ 10,000)"},
    {"powers(g, p)", "[g^0, g^1, ..., g^(p-2)] mod p"},
    {"plot(ys) / plot(xs, ys)", "line plot; optional title as last arg"},
    {"scatter(ys) / scatter(xs, ys)", "scatter plot; optional title as last arg"},
    {"bar(ys) / bar(xs, ys)", "bar chart; optional title as last arg"},
    {"sha256(\"s\"), sha3(\"s\")", "SHA-256 / SHA3-256 hex digest (text or byte list)"},
    {"bytes(\"s\")", "UTF-8 bytes of text as a list of ints"},
    {"hex2int(\"0xff\"), int2hex(n)", "hex string ↔ integer"},
    {"xor(a, b)", "bitwise XOR of ints, or of equal-length byte lists"},
    {"popcount(n)", "number of 1 bits in n ≥ 0"},
    {"hamming(a, b)", "bit distance = popcount(xor(a, b))"},
    {"randint(a, b)", "uniform random integer in a..=b (not for keys)"},
}};

}  // namespace qm::notebook
