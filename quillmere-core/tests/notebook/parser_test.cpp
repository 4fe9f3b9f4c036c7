/*
 * Parses text and prints the tree in prefix form, so that precedence and grouping can be compared
 * as plain strings. parse runs the lexer, then the parser, then hands the root to shape, which
 * walks down by node id. Lexer failures get their own prefix so that they cannot pass for parser
 * errors. The last test finds the edge of the nesting limit for each construct that opens a level.
 */
#include <gtest/gtest.h>

#include "notebook/parser.hpp"

namespace qm::notebook {
namespace {

// The tree in prefix form, to compare shapes: (op left right), neg(x), not(x), f(args), [items], x[i].
std::string shape(const Expr& e, NodeId id) {
    const ExprNode& n = e.at(id);
    switch (n.kind) {
        case ExprKind::Lit: return to_text(n.lit);
        case ExprKind::Var: return n.name;
        case ExprKind::Neg: return "neg(" + shape(e, n.left) + ")";
        case ExprKind::Not: return "not(" + shape(e, n.left) + ")";
        case ExprKind::Binary:
            return std::string("(") + binop_text(n.op) + " " + shape(e, n.left) + " " + shape(e, n.right) + ")";
        // Indexing prints with braces so that it cannot be mistaken for a list literal, which uses
        // square brackets.
        case ExprKind::Index: return shape(e, n.left) + "{" + shape(e, n.right) + "}";
        case ExprKind::Call:
        case ExprKind::ListLit: {
            std::string out = n.kind == ExprKind::Call ? n.name + "(" : "[";
            for (std::size_t i = 0; i < n.items.size(); ++i) out += (i ? " " : "") + shape(e, n.items[i]);
            return out + (n.kind == ExprKind::Call ? ")" : "]");
        }
    }
    return "?";
}

std::string parse(std::string_view text) {
    auto tokens = lex(text);
    if (!tokens.ok()) return "lex error: " + tokens.message();
    auto tree = parse_all(tokens.value());
    if (!tree.ok()) return "error: " + tree.message();
    return shape(tree.value(), tree.value().root);
}

// Unary minus binds looser than ^ but tighter than *: -2^2 negates the power, and -a*b multiplies
// by neg(a). An exponent may itself start with a minus, unary plus leaves no node, and ! applies
// before ==. Only a name directly followed by "(" is a call, so "(f)(x)" stops at the second "(".
TEST(Parser, PrecedenceAndShape) {
    struct Case {
        const char* text;
        const char* shape;
    } cases[] = {
        {"2^3^2", "(^ 2 (^ 3 2))"},
        {"10 - 2 - 3", "(- (- 10 2) 3)"},
        {"-2^2", "neg((^ 2 2))"},
        {"2^-1", "(^ 2 neg(1))"},
        {"-a*b", "(* neg(a) b)"},
        {"!a == b", "(== not(a) b)"},
        {"a || b && c", "(|| a (&& b c))"},
        {"1 < 2 == true", "(== (< 1 2) true)"},
        {"a < b < c", "(< (< a b) c)"},
        {"+x", "x"},
        {"-a[0]", "neg(a{0})"},
        {"m[0][1]", "m{0}{1}"},
        {"f(x)[2]", "f(x){2}"},
        {"(1+2)[0]", "(+ 1 2){0}"},
        {"f()", "f()"},
        {"[]", "[]"},
        {"true(1)", "true(1)"},
        {"[1, \"a\", [true]]", "[1 \"a\" [true]]"},
        {"1 + 2 * 3 % 4", "(+ 1 (% (* 2 3) 4))"},
        {"\"abc\"[0]", "\"abc\"{0}"},
        {"5[0]", "5{0}"},
        // errors
        {"1 2", "error: unexpected number 2"},
        {"f(1))", "error: unexpected ')'"},
        {"x[0] = 5", "error: unexpected '='"},
        {"(f)(x)", "error: unexpected '('"},
        {"[1, 2", "error: expected ',' or ']', found end of input"},
        {"f(1 3)", "error: expected ',' or ')', found number 3"},
        {"(1", "error: expected ')', found end of input"},
        {"a[1,", "error: expected ']', found ','"},
        {"", "error: unexpected end of input"},
        {"* 3", "error: unexpected '*'"},
        {"f(1,)", "error: unexpected ')'"},
        {"= 5", "error: unexpected '='"},
        {"1 !", "error: unexpected '!'"},
    };
    // Success and failure share one column because parse returns either as text. Input left over
    // after a full expression is an error naming the first unused token, as with "=" in "x[0] =
    // 5".
    for (const auto& c : cases) EXPECT_EQ(parse(c.text), c.shape) << "parsing: " << c.text;
}

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(Parser, DepthLimit) {
    const std::string limit = "error: expression nested too deeply (limit 128 levels)";
    // The innermost number takes a level too, so 127 brackets fit and 128 do not. Round brackets
    // only group and leave no node, hence the plain "1".
    EXPECT_EQ(parse(repeat("(", 127) + "1" + repeat(")", 127)), "1");
    EXPECT_EQ(parse(repeat("(", 128) + "1" + repeat(")", 128)), limit);
    // For lists, calls and signs the accepted side checks only that the depth message is absent,
    // not the long shape itself.
    EXPECT_NE(parse(repeat("[", 127) + "1" + repeat("]", 127)), limit);
    EXPECT_EQ(parse(repeat("[", 128) + "1" + repeat("]", 128)), limit);
    EXPECT_NE(parse(repeat("f(", 127) + "1" + repeat(")", 127)), limit);
    EXPECT_EQ(parse(repeat("f(", 128) + "1" + repeat(")", 128)), limit);
    EXPECT_EQ(parse(repeat("-", 128) + "1"), limit);
    EXPECT_NE(parse(repeat("-", 127) + "1"), limit);
    // ^ groups to the right, so each one opens a level inside the previous exponent and 128 of
    // them reach the limit.
    EXPECT_EQ(parse("2" + repeat("^2", 128)), limit);
    // Left-associative chains do not nest.
    EXPECT_EQ(parse("1" + repeat("+1", 1000)).substr(0, 3), "(+ ");
}

}  // namespace
}  // namespace qm::notebook
