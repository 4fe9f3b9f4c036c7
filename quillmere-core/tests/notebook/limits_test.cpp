// Inputs that would otherwise exhaust memory or the stack come back as errors.
#include <gtest/gtest.h>

#include "notebook/session.hpp"
#include "support.hpp"

namespace qm::notebook {
namespace {

using testing::run_line;

// Reserves the full length first, since some lines built here run to about a megabyte; n = 0 gives
// an empty string.
std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

TEST(Limits, IntegerGrowth) {
    Env env;
    // x has 2,000,001 bits. The refusal of x*x quotes the sum of the operand lengths, 4,000,002,
    // not the 4,000,001 bits the product would really have.
    EXPECT_EQ(run_line(env, "x = 2^2000000; bits(x)"), "2000001");
    EXPECT_EQ(run_line(env, "x = x*x"), "error: result would be ~4000002 bits (the limit is 4000000 bits)");
    // y is 2^3999998, so y + y just fits at 4,000,000 bits and four of them need one bit more.
    // Later checks in this test reuse y.
    EXPECT_EQ(run_line(env, "y = 2^1999999 * 2^1999999; bits(y)"), "3999999");
    EXPECT_EQ(run_line(env, "bits(y + y)"), "4000000");
    EXPECT_EQ(run_line(env, "y + y + y + y"), "error: result would be ~4000001 bits (the limit is 4000000 bits)");
    EXPECT_EQ(run_line(env, "-y - y - y - y"), "error: result would be ~4000001 bits (the limit is 4000000 bits)");
    // The operands are odd and differ by 2, so they share no factor and the lcm is their product:
    // 3,999,999 + 3,999,998 bits.
    EXPECT_EQ(run_line(env, "lcm(y + 1, y - 1)"), "error: result would be ~7999997 bits (the limit is 4000000 bits)");
    EXPECT_EQ(run_line(env, "sum(y, y, y, y)"), "error: result would be ~4000001 bits (the limit is 4000000 bits)");
    EXPECT_EQ(run_line(env, "text2int(int2text(y) + int2text(y))").substr(0, 29), "error: result would be ~79999");
    // y + y fills exactly 1,000,000 hex digits; one more digit adds 4 bits.
    EXPECT_EQ(run_line(env, "hex2int(hex(y + y) + \"0\")"),
              "error: result would be ~4000004 bits (the limit is 4000000 bits)");
    EXPECT_EQ(run_line(env, "bits(hex2int(hex(y + y)))"), "4000000");
    EXPECT_EQ(run_line(env, "len(bin(y + y))"), "4000002");
    EXPECT_EQ(run_line(env, "crt([1], [y])"), "[1, " + run_line(env, "y") + "]");
    // Two large moduli are refused, whereas a single one, or a large one paired with 3, is still
    // solved.
    EXPECT_EQ(run_line(env, "crt([1, 2], [y + 1, 2^100000 + 1])"), "error: crt(): moduli too large");
    EXPECT_EQ(run_line(env, "crt([1, 2], [3, y + 1])").substr(0, 3), "[24");  // a small modulus keeps the table short
    // crt's own refusals come before the size of its tables is judged
    EXPECT_EQ(run_line(env, "crt([1], [y + 1, 2^100000 + 1])"), "error: crt needs equal-length, non-empty lists");
    EXPECT_EQ(run_line(env, "crt([1, 2, 3], [y + 1, -3, 2^100000 + 1])"), "error: moduli must be positive");
    EXPECT_EQ(run_line(env, "crt([1, 2, 3], [y + 1, 0, 2^100000 + 1])"), "error: moduli must be positive");
    EXPECT_EQ(run_line(env, "crt([1, 2, 3], [3, y + 1, 2^100000 + 1])"), "error: crt(): moduli too large");
    EXPECT_EQ(run_line(env, "egcd(-(2^300000), 2)"), "[2, 0, 1]");
    EXPECT_EQ(run_line(env, "modinv(3, y + 1) > 0"), "true");
    // y leaves remainder 1 when divided by 3, so 1*y + 3*k = 1 with k = -(y - 1) / 3, an exact
    // division.
    EXPECT_EQ(run_line(env, "egcd(y, 3)"), "[1, 1, " + run_line(env, "-(y - 1) / 3") + "]");
}

// A product has the summed bit lengths of its factors or one bit fewer: a result of exactly
// the limit must be computed, one bit more refused.
TEST(Limits, ProductsAtTheCap) {
    Env env;
    // y = 2^3999998 and z = 3 * 2^3999997 both have 3,999,999 bits.
    ASSERT_EQ(run_line(env, "y = 2^1999999 * 2^1999999; z = y + y / 2; bits(y) + bits(z)"), "7999998");
    // Adding bit lengths cannot settle the edge. Both y * 3 and z * 3 sum to 3,999,999 + 2 =
    // 4,000,001, yet the first really has 4,000,000 bits and must pass, while z * 3 = 9 *
    // 2^3999997 has 4,000,001 and must fail. The lcm rows add 1 so that the operands share no
    // factor and the lcm equals the product.
    const testing::Case cases[] = {
        {"bits(y * 2)", "4000000"},
        {"bits(2 * y)", "4000000"},
        {"bits(-y * 3)", "4000000"},
        {"z * 3", "error: result would be ~4000001 bits (the limit is 4000000 bits)"},
        {"y * 4", "error: result would be ~4000002 bits (the limit is 4000000 bits)"},
        {"bits(lcm(y + 1, 2))", "4000000"},
        {"bits(lcm(y + 1, 3))", "4000000"},
        {"lcm(z + 1, 3)", "error: result would be ~4000001 bits (the limit is 4000000 bits)"},
        {"lcm(y + 1, 4)", "error: result would be ~4000002 bits (the limit is 4000000 bits)"},
    };
    for (const auto& c : cases) EXPECT_EQ(run_line(env, c.input), c.expected) << "input: " << c.input;
}

TEST(Limits, TextAndListGrowth) {
    Env env;
    EXPECT_EQ(run_line(env, "s = \"abcdefgh\""), "\"abcdefgh\"");
    std::string last;
    // From 8 bytes, 19 doublings reach exactly 4,194,304, which is allowed; the 20th is refused.
    // The cap of 30 rounds ends the loop if no error comes.
    for (int i = 0; i < 30 && last.rfind("error", 0) != 0; ++i) last = run_line(env, "s = s + s; len(s)");
    EXPECT_EQ(last, "error: text would be 8388608 bytes (the limit is 4194304 bytes)");

    EXPECT_EQ(run_line(env, "l = range(0, 100000); 0"), "0");
    // last still holds the text error from the loop above, so this condition looks for the
    // narrower "error: value"; testing for "error" alone would skip the loop.
    for (int i = 0; i < 30 && last.rfind("error: value", 0) != 0; ++i) last = run_line(env, "l = l + l; len(l)");
    EXPECT_EQ(last, "error: value too large (the limit is 16 MiB per value)");

    // The refusal comes at x = 26, not after 10000 rows, so size is judged while the table grows.
    EXPECT_EQ(run_line(env, "table(\"2^1999999 + x\", 1, 10000)"),
              "error: table() at x = 26: value too large (the limit is 16 MiB per value)");
    // Fourteen copies of b are only about 7 MB in binary, so the limit is not counted in raw
    // integer bytes.
    EXPECT_EQ(run_line(env, "b = 2^1999999 * 2^1999999; [b, b, b, b, b, b, b, b, b, b, b, b, b, b]"),
              "error: value too large (the limit is 16 MiB per value)");
}

TEST(Limits, VariablesTogether) {
    Env env;
    EXPECT_EQ(run_line(env, "s = int2text(2^1999999 * 2^1999999); s = s + s + s + s; len(s) > 0"), "true");
    std::string last;
    int made = 0;
    // s is 2,000,000 bytes, so 40 copies would pass 64 MiB. Ending the line with 0 keeps the text
    // out of the line's own value. made also counts the refused assignment, hence made - 1 in the
    // message.
    for (; made < 40 && last.rfind("error", 0) != 0; ++made) last = run_line(env, "v" + std::to_string(made) + " = s; 0");
    EXPECT_EQ(last, "error: not enough room for 'v" + std::to_string(made - 1) +
                        "' — all variables together are limited to 64 MiB");
    EXPECT_LT(made, 40);
    EXPECT_EQ(run_line(env, "small = 1"), "1");
}

TEST(Limits, NestingThroughVariables) {
    Env env;
    EXPECT_EQ(run_line(env, "l = []"), "[]");
    // The empty list is level one, so 999 wraps reach exactly 1000 levels and the next is refused.
    // Comparing l with itself then has to cope with that depth.
    std::string line = repeat("l = [l]; ", 999) + "0";
    EXPECT_EQ(run_line(env, line), "0");
    EXPECT_EQ(run_line(env, "l = [l]; 1"), "error: lists nested too deeply (limit 1000 levels)");
    EXPECT_EQ(run_line(env, "l == l"), "true");
}

TEST(Limits, MegabyteLinesDoNotOverflowTheStack) {
    EXPECT_EQ(run_line("1" + repeat("+1", 500000)), "500001");
    EXPECT_EQ(run_line("0" + repeat("||0", 300000)), "false");
    // The first [0] yields 1 and the second tries to index it, so evaluation fails early in the
    // chain.
    EXPECT_EQ(run_line("[1]" + repeat("[0]", 300000)), "error: cannot index a integer");
    EXPECT_EQ(run_line("x = [[1]]; x" + repeat("[0]", 2) + repeat(" + 1", 300000)), "300001");
    Notebook nb;
    // y has 100,001 bits. After 39 factors the product has 3,900,001, and the next step would add
    // up to 4,000,002. The failing line still counts towards the 2 lines run.
    EXPECT_EQ(nb.run_script("y = 2^100000\n" + repeat("y*", 400000) + "1\n"), 2u);
    // The cell stores the bare message; the "error: " seen in the other tests is added by
    // run_line.
    EXPECT_EQ(nb.cells.back().output.text, "result would be ~4000002 bits (the limit is 4000000 bits)");
}

}  // namespace
}  // namespace qm::notebook
