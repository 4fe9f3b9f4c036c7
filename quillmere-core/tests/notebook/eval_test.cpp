/*
 * Checks the evaluator on single expressions, on lines of statements that share an Env, and on
 * table and map, which evaluate a quoted expression once per point. run_line gives the value or
 * the error as text, so the rows fix wording as well as results. Where an Env is passed in,
 * variables and ans carry over, and the order of the lines matters.
 */
#include <gtest/gtest.h>

#include "notebook/eval.hpp"
#include "support.hpp"

namespace qm::notebook {
namespace {

using testing::Case;
using testing::run_line;

// Power groups to the right and binds tighter than minus, so -2^2 is -4. Modulo takes the sign of
// the divisor to match floor division: 7 / -3 floors to -3, and 7 - (-3)·(-3) = -2. The logic
// operators return booleans and skip the right side once the left decides, hence no error for
// nosuch.
TEST(Eval, OperatorsTable) {
    // The size of a power is estimated up front as bits of the base times the exponent: 2^2000001
    // gives 2 · 2000001 = 4000002 and is refused. Bases 0, 1 and -1 escape the limit, but a
    // negative exponent fails even for 1. Index -(2^63) still fits 64 bits and must reach the
    // range check without overflowing.
    const Case cases[] = {
        {"2^3^2", "512"},
        {"-2^2", "-4"},
        {"10 - 2 - 3", "5"},
        // floor division and the matching modulo
        {"7 / 2", "3"},
        {"-7 / 2", "-4"},
        {"7 / -2", "-4"},
        {"-7 / -2", "3"},
        {"7 % 3", "1"},
        {"-7 % 3", "2"},
        {"7 % -3", "-2"},
        {"-7 % -3", "-1"},
        {"1 / 0", "error: division by zero"},
        {"1 % 0", "error: modulo by zero"},
        // logic
        {"1 && 0", "false"},
        {"0 || \"x\"", "true"},
        {"!\"\"", "true"},
        {"![]", "true"},
        {"2 && 3", "true"},
        {"0 && nosuch", "false"},
        {"1 || nosuch", "true"},
        {"1 == true", "false"},
        {"[1, [2]] == [1, [2]]", "true"},
        {"\"1\" != 1", "true"},
        {"3 >= 3", "true"},
        {"1 < 2 == true", "true"},
        // texts and lists
        {"\"ab\" + \"cd\"", "\"abcd\""},
        {"[1] + [2, 3]", "[1, 2, 3]"},
        {"\"a\" + [1]", "error: expected integer, got string"},
        {"[1] - [1]", "error: expected integer, got list"},
        {"1 + \"a\"", "error: expected integer, got string"},
        {"-\"a\"", "error: expected integer, got string"},
        {"-(-5)", "5"},
        {"+5", "5"},
        // powers
        {"0^0", "1"},
        {"1^(10^100)", "1"},
        {"(-1)^(10^100+1)", "-1"},
        {"(-1)^(10^100)", "1"},
        {"0^(10^100)", "0"},
        {"(-2)^3", "-8"},
        {"2**10", "1024"},
        {"2^-1", "error: negative exponent — use modinv() for modular inverses"},
        {"1^-1", "error: negative exponent — use modinv() for modular inverses"},
        {"2^(2^32)", "error: exponent too large (use modpow)"},
        {"2^2000001", "error: result would be ~4000002 bits — use modpow(b, e, m) instead"},
        {"3^(2^32-1)", "error: result would be ~8589934590 bits — use modpow(b, e, m) instead"},
        {"bits(2^2000000)", "2000001"},
        // indexing
        {"[10, 20, 30][-1]", "30"},
        {"[10, 20, 30][0]", "10"},
        {"[[1, 2]][0][1]", "2"},
        {"\"abc\"[0]", "error: cannot index a string"},
        {"5[0]", "error: cannot index a integer"},
        {"[1][\"a\"]", "error: expected integer, got string"},
        {"[1][2^63]", "error: index too large"},
        {"[1][-(2^63)-1]", "error: index too large"},
        {"[1][-(2^63)]", "error: index -9223372036854775808 out of range (len 1)"},
        {"[1, 2, 3][3]", "error: index 3 out of range (len 3)"},
        {"[1, 2, 3][-4]", "error: index -4 out of range (len 3)"},
        {"nosuch", "error: undefined variable 'nosuch'"},
        {"foo(1/0)", "error: division by zero"},
    };
    for (const auto& c : cases) EXPECT_EQ(run_line(c.input), c.expected) << "input: " << c.input;
}

TEST(Eval, PowerAtTheLimitIsComputed) {
    Env env;
    // The estimate here is 2 · 2000000 = 4000000, which is accepted, though the result has only
    // 2000001 bits.
    EXPECT_EQ(run_line(env, "x = 2^2000000; bits(x)"), "2000001");
}

TEST(Statements, SequencingAssignmentAndAns) {
    struct Step {
        const char* line;
        const char* shown;
    };
    // The rows build on one another. A failing line keeps the assignments made before the error,
    // so a is 1 while c stays undefined, and ans still holds the 10 from before. Empty and comment
    // lines leave ans alone too.
    const Step steps[] = {
        {"x = 5; y = x * 2", "10"},
        {"ans", "10"},
        {"a = 1; b = nosuchname; c = 3", "error: undefined variable 'nosuchname'"},
        {"ans", "10"},
        {"a", "1"},
        {"c", "error: undefined variable 'c'"},
        {";", "<nothing>"},
        {"# only a comment", "<nothing>"},
        {"   ", "<nothing>"},
        {"ans", "1"},  // from the line "a"
        {"1;;2", "2"},
        {"x == 1", "false"},
        {"len(\"a;b#c\")", "5"},
        {"len('a;b') # trailing comment; not a statement", "3"},
        {"true = 1", "error: cannot assign to 'true'"},
        {"false = 1", "error: cannot assign to 'false'"},
        {"True = 1", "1"},
        {"x =", "error: unexpected end of input"},
        {"= 5", "error: unexpected '='"},
        {"5 = x", "error: unexpected '='"},
        {"x[0] = 1", "error: unexpected '='"},
        {"p = scatter([1, 2]); 5", "5"},
        {"p", "<scatter plot: 2 points>"},
        {"ans = 7; ans + 1", "8"},
    };
    Env env;
    for (const auto& s : steps) EXPECT_EQ(run_line(env, s.line), s.shown) << "line: " << s.line;
    // x keeps its 5 through the failed assignments, and x == 1 only compares.
    EXPECT_EQ(to_text(env.vars.at("x")), "5");
    EXPECT_EQ(to_text(env.vars.at("y")), "10");
}

TEST(TableMap, ResultsLimitsAndErrors) {
    // table includes both ends, so 1 to 10000 exactly meets the limit. For 2^70 the reported count
    // stops at 2^64 - 1 instead of wrapping. The order of the bounds is checked before the type of
    // the expression, as table(2, 5, 4) shows.
    const Case cases[] = {
        {"map(\"x^2\", [1, 2, 3])", "[1, 4, 9]"},
        {"table(\"x*10\", -1, 2)", "[-10, 0, 10, 20]"},
        {"len(table(\"modpow(5, x, 1009)\", 0, 1007))", "1008"},
        {"table(\"modpow(5, x, 1009)\", 0, 3)", "[1, 5, 25, 125]"},
        {"map(\"x\", [])", "[]"},
        {"table(\"x\", 5, 4)", "error: table(expr, a, b): need a ≤ b"},
        {"table(\"x\", 1, 10001)", "error: table() limited to 10000 points (asked for 10001)"},
        {"len(table(\"x\", 1, 10000))", "10000"},
        {"table(\"x\", 0, 2^70)", "error: table() limited to 10000 points (asked for 18446744073709551615)"},
        {"table(\"x\", \"a\", 1)", "error: expected integer, got string"},
        {"table(\"x\", 1, [])", "error: expected integer, got list"},
        {"table(\"x\", 1)", "error: table() takes 3 argument(s), got 2"},
        {"map(\"x\")", "error: map() takes 2 argument(s), got 1"},
        {"map(\"x\", 5)", "error: map() expects a list as 2nd argument, got integer"},
        {"map(\"x\", range(0, 10001))", "error: map() limited to 10000 elements (got 10001)"},
        {"map(2, [1])", "error: map() expects the expression as a string, e.g. map(\"x^2\", ...)"},
        {"table(2, 5, 4)", "error: table(expr, a, b): need a ≤ b"},
        {"table(2, 1, 2)", "error: table() expects the expression as a string, e.g. table(\"x^2\", ...)"},
        {"table(\"x;1\", 1, 2)", "error: unexpected character ';'"},
        {"table(\"(x\", 1, 2)", "error: expected ')', found end of input"},
        {"table(\"x 1\", 1, 2)", "error: in table() expression: unexpected number 1"},
        {"map(\"1/x\", [1, 0])", "error: map() at x = 0: division by zero"},
        {"map(\"x + 1\", [1, \"s\"])", "error: map() at x = \"s\": expected integer, got string"},
        {"table(\"table('x', 1, 2)\", 1, 3)",
         "error: table() at x = 1: table() cannot be nested inside table()/map()"},
        {"map(\"map('x', [1])\", [5])", "error: map() at x = 5: map() cannot be nested inside table()/map()"},
        {"map(\"x\", [1/0])", "error: division by zero"},
        {"map(1/0, nosuch)", "error: division by zero"},
    };
    // Errors raised at a point name its x; errors from the arguments or from parsing the
    // expression do not.
    for (const auto& c : cases) EXPECT_EQ(run_line(c.input), c.expected) << "input: " << c.input;
}

TEST(TableMap, NotebookXIsNeitherSeenNorChanged) {
    Env env;
    EXPECT_EQ(run_line(env, "x = 100; y = 7"), "7");
    // Inside map, x is the list item and y comes from the notebook: 1 + 7 and 2 + 7. Reading the
    // stored x would give 107 twice.
    EXPECT_EQ(run_line(env, "map(\"x + y\", [1, 2])"), "[8, 9]");
    EXPECT_EQ(run_line(env, "x"), "100");
    // The flag must be down again once map returns, as the Env lives on for later lines.
    EXPECT_FALSE(env.in_table_map);
}

}  // namespace
}  // namespace qm::notebook
