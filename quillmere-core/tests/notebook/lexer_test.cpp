/*
 * Turns each input into one line of text, either the compact token forms or the error message, and
 * compares it with a literal, so a row shows input and outcome side by side. The tests that need
 * raw tokens or exact bit lengths call lex directly instead of show. The last two tests leave the
 * lexer and check the value helpers: how values print, how their types are named, what counts as
 * true and when two values are equal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "notebook/lexer.hpp"
#include "notebook/value.hpp"

namespace qm::notebook {
namespace {

// Tokens in a compact form: numbers as N, names as I:name, strings as S:text, operators as themselves.
std::string show(std::string_view text) {
    // One bad character fails the whole input: "1.5" gives just the error, and the valid 1 before
    // the dot is not reported.
    auto r = lex(text);
    if (!r.ok()) return "error: " + r.message();
    std::string out;
    for (const Token& t : r.value()) {
        if (!out.empty()) out += ' ';
        switch (t.kind) {
            case TokenKind::Number: out += "N" + t.number.get_str(); break;
            case TokenKind::Ident: out += "I:" + t.text; break;
            case TokenKind::Str: out += "S:" + t.text; break;
            case TokenKind::Op: out += t.text; break;
            case TokenKind::LParen: out += "("; break;
            case TokenKind::RParen: out += ")"; break;
            case TokenKind::LBracket: out += "["; break;
            case TokenKind::RBracket: out += "]"; break;
            case TokenKind::Comma: out += ","; break;
            case TokenKind::Assign: out += "="; break;
        }
    }
    return out;
}

// Operators take the longest match, so "!==" is != then =, while "<<" has no operator of its own
// and splits in two. "**" is folded into ^. A number ends at the first character it cannot use:
// "0b102" reads 0b10, which is 2, and then starts a new number 2. In "0b2" no digit follows the
// prefix, so the literal is an error. A leading zero does not mean octal.
TEST(Lexer, Table) {
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"", ""},
        {" \t\u00a0\u3000 ", ""},
        {"# all comment", ""},
        {"a#b", "I:a"},
        {"'a#b'", "S:a#b"},
        {"x==y", "I:x == I:y"},
        {"x=y", "I:x = I:y"},
        {"!==", "!= ="},
        {"<<", "< <"},
        {"2**10", "N2 ^ N10"},
        {"a&&b||c", "I:a && I:b || I:c"},
        {"12ab", "N12 I:ab"},
        {"0b102", "N2 N2"},
        {"0X1F", "N31"},
        {"0B11", "N3"},
        {"09", "N9"},
        {"007", "N7"},
        {"1_000_000", "N1000000"},
        {"0x_ff", "N255"},
        {"-5", "- N5"},
        {"1.5", "error: unexpected character '.'"},
        {"0x", "error: bad number '0x'"},
        {"0b2", "error: bad number '0b'"},
        {"0x_", "error: bad number '0x_'"},
        {"'abc", "error: unterminated string"},
        {"\"abc'", "error: unterminated string"},
        {"'say \"hi\"'", "S:say \"hi\""},
        {"&", "error: unexpected character '&'"},
        {"|", "error: unexpected character '|'"},
        {"a;b", "error: unexpected character ';'"},
        {"x€", "error: unexpected character '€'"},
        {"héllo_1 _x", "I:héllo_1 I:_x"},
        {"πr²", "I:πr²"},  // ² is Numeric, so it continues the name
        {"true false", "I:true I:false"},
        {"f(a, [1])", "I:f ( I:a , [ N1 ] )"},
        {"%*+-/<>^", "% * + - / < > ^"},
        {"<=>=", "<= >="},
    };
    for (const auto& c : cases) EXPECT_EQ(show(c.text), c.tokens) << "lexing: " << c.text;
}

TEST(Lexer, InvalidUtf8IsReplacedNotFatal) {
    // The byte 0xff cannot occur in UTF-8, so it is read as U+FFFD, bytes EF BF BD. Outside quotes
    // that is an unexpected character; inside a string it is kept as text.
    EXPECT_EQ(show("\xff"), "error: unexpected character '\xEF\xBF\xBD'");
    EXPECT_EQ(show("'\xff'"), "S:\xEF\xBF\xBD");
}

TEST(Lexer, DescribeToken) {
    auto tokens = lex("12 name 'text' + ( ) [ ] , =").value();
    const char* expected[] = {"number 12", "'name'", "string \"text\"", "'+'", "'('", "')'",
                              "'['", "']'", "','", "'='"};
    // Stops here on a count mismatch, because the loop indexes expected by token position and
    // would run past its end.
    ASSERT_EQ(tokens.size(), std::size(expected));
    for (std::size_t i = 0; i < tokens.size(); ++i) EXPECT_EQ(describe_token(&tokens[i]), expected[i]);
    // A null token stands for running out of input, which is how the parser's "found end of input"
    // messages read.
    EXPECT_EQ(describe_token(nullptr), "end of input");
}

TEST(Lexer, HugeLiteralsAreRefusedBeforeConversion) {
    // Two million decimal digits need about 6.6 million bits. The 24 characters compared end at
    // the "~", so the estimate itself is not pinned.
    EXPECT_EQ(show(std::string(2'000'000, '9')).substr(0, 24), "error: result would be ~");
    // A hex digit is 4 bits, so a million f digits make exactly 4,000,000 bits, the largest size
    // accepted. The leading 1 in the last check adds a single bit and is refused.
    auto at_limit = lex("0x" + std::string(1'000'000, 'f'));
    ASSERT_TRUE(at_limit.ok());
    EXPECT_EQ(bit_length(at_limit.value()[0].number), 4'000'000u);
    EXPECT_EQ(show("0x1" + std::string(1'000'000, '0')), "error: result would be ~4000001 bits (the limit is 4000000 bits)");
}

TEST(Values, TextForms) {
    Plot scatter{"squares", {{0, 0}, {1, 1}, {2, 4}}, PlotKind::Scatter};
    Plot line{"", {{0, 1}}, PlotKind::Line};
    Plot bar{"", {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, PlotKind::Bar};
    // Strings keep their quotes inside a list, which tells "x" from a name; quotes within a string
    // are printed without escaping.
    std::vector<Value> nested{Value::of_int(1), Value::of_list({Value::of_int(2), Value::of_int(3)}), Value::of_str("x")};
    struct Case {
        Value v;
        const char* text;
        const char* type;
    } cases[] = {
        {Value::of_int(0), "0", "integer"},
        {Value::of_int(-12), "-12", "integer"},
        {Value::of_bool(true), "true", "boolean"},
        {Value::of_str("a\"b"), "\"a\"b\"", "string"},
        {Value::of_list({}), "[]", "list"},
        {Value::of_list(nested), "[1, [2, 3], \"x\"]", "list"},
        {Value::of_plot(scatter), "<scatter plot \"squares\": 3 points>", "plot"},
        {Value::of_plot(line), "<line plot: 1 points>", "plot"},
        {Value::of_plot(bar), "<bar plot: 4 points>", "plot"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_text(c.v), c.text);
        // Both sides are C strings, so they are compared by content; EXPECT_EQ would compare
        // addresses.
        EXPECT_STREQ(type_name(c.v), c.type) << c.text;
    }
}

TEST(Values, TruthAndEquality) {
    EXPECT_FALSE(truth(Value::of_int(0)));
    EXPECT_TRUE(truth(Value::of_int(-3)));
    EXPECT_FALSE(truth(Value::of_str("")));
    EXPECT_FALSE(truth(Value::of_list({})));
    // A plot counts as true even with no points, unlike an empty list or string.
    EXPECT_TRUE(truth(Value::of_plot(Plot{})));

    // Values of different types are never converted to match here: 1 is not true, and "1" is not
    // 1.
    EXPECT_FALSE(equal(Value::of_int(1), Value::of_bool(true)));
    EXPECT_FALSE(equal(Value::of_str("1"), Value::of_int(1)));
    EXPECT_TRUE(equal(Value::of_list({Value::of_int(1), Value::of_str("a")}),
                      Value::of_list({Value::of_int(1), Value::of_str("a")})));
    EXPECT_FALSE(equal(Value::of_list({Value::of_int(1)}), Value::of_list({Value::of_int(1), Value::of_int(1)})));
    Plot p{"t", {{1, 2}}, PlotKind::Bar};
    EXPECT_TRUE(equal(Value::of_plot(p), Value::of_plot(p)));
    Plot q = p;
    q.kind = PlotKind::Line;
    EXPECT_FALSE(equal(Value::of_plot(p), Value::of_plot(q)));
    // NaN differs from itself, so a plot holding one is unequal even to its own copy. A shortcut
    // by identity or raw bytes would break this.
    Plot nan{"", {{0, std::nan("")}}, PlotKind::Line};
    EXPECT_FALSE(equal(Value::of_plot(nan), Value::of_plot(nan)));
}

}  // namespace
}  // namespace qm::notebook
