/*
 * Runs one-line notebook inputs and compares the printed result or error text with a fixed string.
 * Two large tables go through run_line; the later tests use run_statements to reach the raw plot
 * points and eval_builtin to call a function with ready-made values. Random results are checked by
 * properties such as bit length. Since error texts are matched word for word, the tables also fix
 * which argument is checked first.
 */
#include <gtest/gtest.h>

#include "notebook/builtins.hpp"
#include "support.hpp"

namespace qm::notebook {
namespace {

using testing::Case;
using testing::run_line;

// Function names are case-sensitive, and an alias reports errors under its main name, so int2hex
// with two arguments complains about hex(). Negative exponents go through the modular inverse:
// 3^-2 mod 7 is 5² = 25, which leaves 4. A single list is spread into arguments for gcd, sum and
// max, but a list beside a number is refused. egcd returns the gcd and two coefficients: 2 =
// 240·(-9) + 46·47.
TEST(Builtins, DispatchArityAndNumberTheory) {
    // Several rows fix the order of checks. modpow tests for a zero modulus before the types of
    // base and exponent, so strings with modulus 0 report the modulus. dlog applies its size limit
    // before the primality test: 2^44 is composite, yet it gets the size message. Numbers too big
    // to convert have their own text, which is why primes(2^64) and primes(1000001) fail
    // differently.
    const Case cases[] = {
        {"Modpow(2, 3, 5)", "error: unknown function 'Modpow' — type help() or see the function list"},
        {"foo(1)", "error: unknown function 'foo' — type help() or see the function list"},
        {"vars()", "error: unknown function 'vars' — type help() or see the function list"},
        {"modpow(2, 3)", "error: modpow() takes 3 argument(s), got 2"},
        {"int2hex(1, 2)", "error: hex() takes 1 argument(s), got 2"},
        {"modpow(5, 117, 19)", "1"},
        {"modpow(2, 10, 1)", "0"},
        {"modpow(3, -1, 7)", "5"},
        {"modpow(3, -2, 7)", "4"},
        {"modpow(-2, 3, 7)", "6"},
        {"modpow(2, -1, 4)", "error: base not invertible for negative exponent"},
        {"modpow(2, 3, 0)", "error: modulus must be > 0"},
        {"modpow(2, 3, -5)", "error: expected non-negative integer, got -5"},
        {"modpow(\"a\", \"b\", \"c\")", "error: expected integer, got string"},
        {"modpow(\"a\", \"b\", 0)", "error: modulus must be > 0"},
        {"modpow(2, \"b\", 5)", "error: expected integer, got string"},
        {"mod(-7, 5)", "3"},
        {"mod(7, 0)", "error: modulus must be > 0"},
        {"mod(7, -5)", "error: modulus must be > 0"},
        {"mod(\"a\", 0)", "error: modulus must be > 0"},
        {"mod(1, true)", "error: expected integer, got boolean"},
        {"modinv(3, 7)", "5"},
        {"modinv(-2, 4)", "error: -2 has no inverse mod 4 (gcd ≠ 1)"},
        {"modinv(0x10, 4)", "error: 16 has no inverse mod 4 (gcd ≠ 1)"},
        {"modinv(5, 0)", "error: modulus must be > 0"},
        {"gcd()", "error: gcd() needs at least one argument"},
        {"gcd(-4)", "4"},
        {"gcd([12, 18])", "6"},
        {"gcd(0, 0)", "0"},
        {"gcd(240, 46)", "2"},
        {"gcd([1, 2], 3)", "error: expected integer, got list"},
        {"lcm(4, 0)", "0"},
        {"lcm(-4, 6)", "12"},
        {"lcm()", "error: lcm() needs at least one argument"},
        {"egcd(240, 46)", "[2, -9, 47]"},
        {"egcd(0, 0)", "[0, 1, 0]"},
        {"isprime(-7)", "false"},
        {"isprime(0)", "false"},
        {"isprime(1)", "false"},
        {"isprime(97)", "true"},
        {"isprime(true)", "error: expected integer, got boolean"},
        {"nextprime(-5)", "2"},
        {"nextprime(10^20)", "100000000000000000039"},
        {"prevprime(2)", "error: no prime below that"},
        {"prevprime(-3)", "error: expected non-negative integer, got -3"},
        {"prevprime(100)", "97"},
        {"primes(1)", "[]"},
        {"primes(20)", "[2, 3, 5, 7, 11, 13, 17, 19]"},
        {"len(primes(1000000))", "78498"},
        {"primes(1000001)", "error: primes(n): n must be ≤ 1,000,000"},
        {"primes(-1)", "error: n must be a small non-negative integer"},
        {"primes(2^64)", "error: n must be a small non-negative integer"},
        {"factor(2^64 + 1)", "[[274177, 1], [67280421310721, 1]]"},
        {"factor(360)", "[[2, 3], [3, 2], [5, 1]]"},
        {"factor(1)", "[]"},
        {"factor(0)", "error: 0 has no prime factorisation"},
        {"phi(36)", "12"},
        {"order(-3, 7)", "error: expected non-negative integer, got -3"},
        {"order(2, 4)", "error: a and n are not coprime — no order"},
        {"order(2, 7)", "3"},
        {"primroot(23)", "5"},
        {"primroot(-1)", "error: expected non-negative integer, got -1"},
        {"crt([2, 3], [3, 5])", "[8, 15]"},
        {"crt([2, 3], 5)", "error: expected list, got integer"},
        {"crt([2], [\"a\"])", "error: expected integer, got string"},
        {"crt([1], [2, 3])", "error: crt needs equal-length, non-empty lists"},
        {"dlog(2, 3, 2^44)", "error: dlog demo limited to p < 2^44 — for real 2048-bit p this is infeasible!"},
        {"dlog(2, 3, 15)", "error: p must be prime"},
        {"dlog(2^64, 3, 5)", "error: g too large"},
        {"dlog(2, 2^64, 5)", "error: h too large"},
        {"dlog(2, 3, 2^64)", "error: p too large"},
        {"dlog(-1, 3, 5)", "error: expected non-negative integer, got -1"},
        {"dlog(3, 2, 7)", "2"},
        {"dlog(2, 3, 7)", "error: no solution"},
        {"bits(0)", "0"},
        {"bits(-8)", "4"},
        {"isqrt(99)", "9"},
        {"isqrt(-1)", "error: expected non-negative integer, got -1"},
        {"abs(-5)", "5"},
        {"popcount(-1)", "error: expected non-negative integer, got -1"},
        {"popcount(255)", "8"},
        {"hamming(1, 2)", "2"},
        {"sum()", "0"},
        {"sum([])", "0"},
        {"sum(5)", "5"},
        {"sum(1, 2, 3) == sum([1, 2, 3])", "true"},
        {"min()", "error: min() of nothing"},
        {"max()", "error: max() of nothing"},
        {"min(7)", "7"},
        {"max([3, 9, 2])", "9"},
        {"max(-2, -9)", "-2"},
        {"factorial(0)", "1"},
        {"factorial(20)", "2432902008176640000"},
        {"factorial(5001)", "error: factorial limited to n ≤ 5000"},
        {"factorial(2^40)", "error: n must be a small non-negative integer"},
        {"factorial(-1)", "error: n must be a small non-negative integer"},
        {"randprime(1)", "error: bits must be between 2 and 4096"},
        {"randprime(0)", "error: bits must be between 2 and 4096"},
        {"randprime(-3)", "error: bits must be a small positive integer"},
        {"bits(randprime(2))", "2"},
        {"bits(randprime(64))", "64"},
        {"rsa(7)", "error: rsa(bits): per-prime bits between 8 and 2048"},
        {"rsa(0)", "error: rsa(bits): per-prime bits between 8 and 2048"},
        {"rsa(-1)", "error: bits must be small"},
        {"k = rsa(16); k[0] == k[3] * k[4]", "true"},
        {"randint(5, 5)", "5"},
        {"randint(6, 5)", "error: randint(a, b): need a ≤ b"},
        {"r = randint(-3, 3); r >= -3 && r <= 3", "true"},
        {"powers(2, 5)", "[1, 2, 4, 3]"},
        {"powers(-1, 5)", "[1, 4, 1, 4]"},
        {"powers(3, 1)", "error: powers(g, p): p must be ≥ 2"},
        {"len(powers(2, 100001))", "100000"},
        {"powers(2, 100002)", "error: powers(g, p): p must be ≤ 100001"},
    };
    // In the random rows, randprime(64) must have exactly 64 bits, item 0 of the rsa list must be
    // item 3 times item 4, and randint includes both ends, which makes randint(5, 5) predictable.
    // powers lists p - 1 entries from g^0 on and does not stop when the cycle repeats: -1 is 4 mod
    // 5, giving 1, 4, 1, 4. The input is added to the failure message to identify the row.
    for (const auto& c : cases) EXPECT_EQ(run_line(c.input), c.expected) << "input: " << c.input;
}

// len counts characters while bytes() yields UTF-8 bytes, so é counts once but € gives three
// numbers. range excludes its upper end and is empty when the bounds are reversed. Its 2^63 rows
// guard the integer limits: 2^63 does not fit a signed 64-bit bound, while -(2^63) to 2^63 - 1
// fits but spans 2^64 - 1, so the length must be found without signed overflow.
TEST(Builtins, TextBytesHashesAndPlots) {
    // hex2int ignores outer blanks, underscores and letter case, and takes a sign before the 0x
    // prefix as well as after it; two minuses cancel, so -0x-5 is 5. Its error quotes the input
    // with the blanks kept. xor needs two integers or two byte lists of equal length, the latter
    // combined item by item: 1 ^ 3 = 2 and 2 ^ 4 = 6. A string and the list of its bytes must hash
    // alike.
    const Case cases[] = {
        {"len(\"héllo\")", "5"},
        {"len([])", "0"},
        {"len(5)", "error: len() of integer"},
        {"len(true)", "error: len() of boolean"},
        {"len(plot([1]))", "error: len() of plot"},
        {"range(0, 5)", "[0, 1, 2, 3, 4]"},
        {"range(5, 0)", "[]"},
        {"range(-2, 1)", "[-2, -1, 0]"},
        {"len(range(0, 100000))", "100000"},
        {"range(0, 100001)", "error: range limited to 100,000 elements"},
        {"range(0, 2^63)", "error: range too large"},
        {"range(-(2^63), 2^63 - 1)", "error: range limited to 100,000 elements"},
        {"hex(255)", "\"0xff\""},
        {"hex(-255)", "\"-0xff\""},
        {"hex(0)", "\"0x0\""},
        {"int2hex(16)", "\"0x10\""},
        {"bin(5)", "\"0b101\""},
        {"bin(-2)", "\"-0b10\""},
        {"hex(\"a\")", "error: expected integer, got string"},
        {"hex2int(\"0xff\")", "255"},
        {"hex2int(\"FF\")", "255"},
        {"hex2int(\"  ff_ff  \")", "65535"},
        {"hex2int(\"-0x10\")", "-16"},
        {"hex2int(\"+ff\")", "255"},
        {"hex2int(\"0x-5\")", "-5"},
        {"hex2int(\"-0x-5\")", "5"},
        {"hex2int(\"0x\")", "error: hex2int(): '0x' is not a hex number"},
        {"hex2int(\"xyz\")", "error: hex2int(): 'xyz' is not a hex number"},
        {"hex2int(\" +-1 \")", "error: hex2int(): ' +-1 ' is not a hex number"},
        {"hex2int(255)", "error: hex2int() expects a string, got integer"},
        {"text2int(\"\")", "0"},
        {"text2int(\"A\")", "65"},
        {"int2text(text2int(\"pay $100\"))", "\"pay $100\""},
        {"int2text(0)", "\"\""},
        {"int2text(-1)", "error: expected non-negative integer, got -1"},
        {"text2int(1)", "error: text2int() expects a string, got integer"},
        {"bytes(\"A€\")", "[65, 226, 130, 172]"},
        {"bytes([1])", "error: bytes() expects a string, got list"},
        {"xor(12, 10)", "6"},
        {"xor([1, 2], [3, 4])", "[2, 6]"},
        {"xor([1], [1, 2])", "error: xor() of lists needs equal lengths (1 vs 2)"},
        {"xor([256], [1])", "error: xor(): list items must be bytes 0..=255, got 256"},
        {"xor([1], [\"a\"])", "error: expected integer, got string"},
        {"xor(-1, 2)", "error: expected non-negative integer, got -1"},
        {"xor([1], 2)", "error: expected integer, got list"},
        {"xor(\"ab\", \"cd\")", "error: expected integer, got string"},
        // FIPS 180-4 / FIPS 202 example digests of "" and "abc"
        {"sha256(\"\")", "\"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\""},
        {"sha256(\"abc\")", "\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\""},
        {"sha256(\"abc\") == sha256([97, 98, 99])", "true"},
        {"sha3(\"\")", "\"a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a\""},
        {"sha3(\"abc\")", "\"3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532\""},
        {"sha3(5)", "error: sha3() expects a string or a list of bytes, got integer"},
        {"sha256([-1])", "error: sha256(): list items must be bytes 0..=255, got -1"},
        {"plot()", "error: usage: plot(ys) or plot(xs, ys), optionally with a title string last"},
        {"plot(\"title\")", "error: usage: plot(ys) or plot(xs, ys), optionally with a title string last"},
        {"bar([1], [2], [3])", "error: usage: bar(ys) or bar(xs, ys), optionally with a title string last"},
        {"plot([1, 2], [3])", "error: plot(xs, ys): lengths differ (2 vs 1)"},
        {"scatter([1, \"a\"])", "error: scatter(): expected integer, got string"},
        {"bar(5)", "error: bar() expects lists of integers, got integer"},
        {"plot([2^1024])", "error: plot(): value too large to plot"},
        {"plot([1, 2, 3], \"t\")", "<line plot \"t\": 3 points>"},
        {"scatter([1], [2])", "<scatter plot: 1 points>"},
        {"len(range(0, 100000) + [1]) ", "100001"},
        {"plot(range(0, 100000) + [1])", "error: plot(): at most 100000 points"},
        {"plot(range(0, 100000))", "<line plot: 100000 points>"},
    };
    // A plot value of 2^1024 is refused because it is just past the largest double. range itself
    // stops at 100,000 elements, so the rows that need 100,001 append [1].
    for (const auto& c : cases) EXPECT_EQ(run_line(c.input), c.expected) << "input: " << c.input;
}

// Looks at the stored points, which the printed form of a plot reduces to a count.
TEST(Builtins, PlotPoints) {
    Env env;
    // A failed ASSERT inside this lambda leaves only the lambda, so the later calls still run.
    auto check = [&](const char* line, std::vector<std::pair<double, double>> points, const char* title) {
        auto r = run_statements(env, line);
        // Tested for success and then for holding a value, since the next line dereferences both.
        ASSERT_TRUE(r.ok() && r.value()) << line;
        // p refers into r, so r has to outlive the comparisons. They use no tolerance, which the
        // rounding case at the end relies on.
        const Plot& p = r.value()->as_plot();
        EXPECT_EQ(p.points, points) << line;
        EXPECT_EQ(p.title, title) << line;
    };
    check("plot([1, 2, 3], \"t\")", {{0, 1}, {1, 2}, {2, 3}}, "t");
    // With only y values given, x counts up from 0.
    check("plot([-5])", {{0, -5}}, "");
    check("bar([10, 20], [-1, 2])", {{10, -1}, {20, 2}}, "");
    // Nearest, not truncated: 2^53 + 1 is a tie and goes to the even 2^53; 2^54 + 3 rounds up.
    check("plot([2^53 + 1, 2^54 + 3])", {{0, 9007199254740992.0}, {1, 18014398509481988.0}}, "");
}

// eval_builtin receives evaluated arguments and no Env, so this path involves neither the parser
// nor notebook variables.
TEST(Builtins, DirectCallsTakeArgumentValues) {
    std::vector<Value> args{Value::of_int(2), Value::of_int(10), Value::of_int(1000)};
    auto r = eval_builtin("modpow", args);
    ASSERT_TRUE(r.ok());
    // 2^10 = 1024, which leaves 24 mod 1000.
    EXPECT_EQ(to_text(r.value()), "24");
    // table is not dispatched here, although notebook lines accept it: it evaluates an expression
    // string point by point, and the evaluator has to handle it before it gets to this function.
    EXPECT_EQ(eval_builtin("table", args).message(),
              "unknown function 'table' — type help() or see the function list");
}

}  // namespace
}  // namespace qm::notebook
