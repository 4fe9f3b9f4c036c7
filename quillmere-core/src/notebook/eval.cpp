/*
 * Runs a line of notebook input: run_statements cuts it into statements, lexes and parses each
 * one, evaluates the tree against Env and stores assignments and the final ans. eval_node
 * dispatches on the node kind and hands operator and index chains to eval_spine, calls to
 * eval_call, and table and map to table_map, which parses its string argument once and evaluates
 * that tree for each x. Scope carries the variables through this recursion as read-only, so Env
 * changes only in store, after an expression has finished. Failures travel up as error results and
 * end the line.
 */
#include "notebook/eval.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include <fmt/format.h>

#include "common/text.hpp"
#include "notebook/builtins.hpp"

namespace qm::notebook {

namespace {

// [SECTION] Scope
// table and map see the notebook's variables with x replaced by the current input; the
// override stands in for the copied environment, which nothing inside an expression could change.
struct Scope {
    const Env& env;
    // Null outside table and map. When set it hides a notebook variable also called x: with x = 7
    // stored, map("x + 1", [1, 2]) still gives [2, 3].
    const Value* x = nullptr;
    bool in_table_map = false;

    // Hands out a pointer to the value in place, or null for an unknown name. The pointer holds as
    // long as the variable is not reassigned, which is the case throughout one evaluation because
    // env is const here.
    const Value* lookup(const std::string& name) const {
        if (x != nullptr && name == "x") return x;
        auto it = env.vars.find(name);
        return it == env.vars.end() ? nullptr : &it->second;
    }
};

Result<Value> eval_node(const Scope& s, const Expr& e, NodeId id);
Result<Value> eval_call(const Scope& s, const Expr& e, const ExprNode& call);
Result<Value> table_map(const Scope& s, std::string_view name, const Expr& e, std::span<const NodeId> args);

Error expected_int(const Value& v) { return error(fmt::format("expected integer, got {}", type_name(v))); }

// [SECTION] Operators
Result<Value> power(const mpz_class& a, const mpz_class& e) {
    if (sgn(e) < 0) return error("negative exponent — use modinv() for modular inverses");
    if (sgn(e) == 0) return Value::of_int(1);
    // Bases -1, 0 and 1 never grow, so they are settled before the exponent limit applies.
    // (-1)^(10^30) is 1 because only the parity of the exponent counts.
    if (mpz_cmpabs_ui(a.get_mpz_t(), 1) <= 0) {
        if (a == -1) return Value::of_int(mpz_odd_p(e.get_mpz_t()) ? -1 : 1);
        return Value::of_int(a);
    }
    // The fit test must come first: get_ui() on a larger number returns just its low bits.
    if (!mpz_fits_ulong_p(e.get_mpz_t()) || e.get_ui() >= (1ull << 32)) return error("exponent too large (use modpow)");
    std::uint64_t bits = 0;
    // Exponent times base length is an upper bound on the result's length: 3^4 is estimated at 4 *
    // 2 = 8 bits, and 81 needs 7. An overflowing product is pinned to the maximum so that it fails
    // the limit below instead of wrapping to a small number.
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(e.get_ui()), bit_length(a), &bits)) bits = UINT64_MAX;
    if (bits > 4'000'000) return error(fmt::format("result would be ~{} bits — use modpow(b, e, m) instead", bits));
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), a.get_mpz_t(), e.get_ui());
    return Value::of_int(std::move(r));
}

// For sums and products, whose exact length is known only once they are computed.
Result<Value> int_result(mpz_class r) {
    if (auto err = check_int_bits(bit_length(r))) return *err;
    return Value::of_int(std::move(r));
}

// The order of the cases matters. Joining strings or lists and the two equality tests come before
// the integer checks, so == takes operands of different types, while 1 + "a" falls through to the
// integer error. And and Or are settled in eval_spine and do not reach this switch from there.
Result<Value> apply_binary(BinOp op, const Value& a, const Value& b) {
    if (op == BinOp::Add && a.is_str() && b.is_str()) {
        if (auto err = check_text_bytes(a.as_str().size() + b.as_str().size())) return *err;
        return Value::of_str(a.as_str() + b.as_str());
    }
    if (op == BinOp::Add && a.is_list() && b.is_list()) {
        // Joining puts the items side by side, so the depth is that of the deeper operand while
        // the weights add up. Checked before any item is copied.
        if (auto err = check_size(a.weight() + b.weight(), std::max(a.depth(), b.depth()))) return *err;
        std::vector<Value> items;
        items.reserve(a.as_list().size() + b.as_list().size());
        items.insert(items.end(), a.as_list().begin(), a.as_list().end());
        items.insert(items.end(), b.as_list().begin(), b.as_list().end());
        return Value::of_list(std::move(items));
    }
    if (op == BinOp::Eq) return Value::of_bool(equal(a, b));
    if (op == BinOp::Ne) return Value::of_bool(!equal(a, b));
    if (!a.is_int()) return expected_int(a);
    if (!b.is_int()) return expected_int(b);
    const mpz_class& x = a.as_int();
    const mpz_class& y = b.as_int();
    mpz_class r;
    switch (op) {
        case BinOp::Add: return int_result(x + y);
        case BinOp::Sub: return int_result(x - y);
        case BinOp::Mul: {
            // The product has either this many bits or one fewer; only the smaller size rules it out
            // before GMP is asked, the boundary case is measured after.
            std::uint64_t bits = bit_length(x) + bit_length(y);
            // 3 * 3 and 2 * 2 both estimate 2 + 2 = 4 bits, but 9 needs 4 and 4 needs 3, hence
            // bits - 1. The sign tests keep 0 * 0 from wrapping bits - 1 around to a huge number.
            if (sgn(x) != 0 && sgn(y) != 0 && bits - 1 > MAX_INT_BITS) return error(int_too_large_message(bits));
            return int_result(x * y);
        }
        case BinOp::Div:
            if (sgn(y) == 0) return error("division by zero");
            // floor, not truncation: the notebook follows mathematical division
            mpz_fdiv_q(r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
            return Value::of_int(std::move(r));
        case BinOp::Mod:
            if (sgn(y) == 0) return error("modulo by zero");
            // The remainder takes the sign of the divisor, matching the floor division above: -7
            // mod 3 is 2 and 7 mod -3 is -2.
            mpz_fdiv_r(r.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
            return Value::of_int(std::move(r));
        case BinOp::Lt: return Value::of_bool(x < y);
        case BinOp::Le: return Value::of_bool(x <= y);
        case BinOp::Gt: return Value::of_bool(x > y);
        case BinOp::Ge: return Value::of_bool(x >= y);
        case BinOp::Pow: return power(x, y);
        default: break;
    }
    return error("unknown operator");
}

// The index is checked before the target, so a non-integer index is reported first even when the
// target is not a list. The result is a copy of the item.
Result<Value> index_value(const Value& target, const Value& index) {
    if (!index.is_int()) return expected_int(index);
    const mpz_class& i = index.as_int();
    if (!mpz_fits_slong_p(i.get_mpz_t())) return error("index too large");
    if (!target.is_list()) return error(fmt::format("cannot index a {}", type_name(target)));
    const auto& items = target.as_list();
    long written = i.get_si();
    long len = static_cast<long>(items.size());
    // Negative indexes count from the end: with 3 items, -1 becomes 2, while -4 becomes -1 and is
    // refused.
    long at = written < 0 ? written + len : written;
    if (at < 0 || at >= len) return error(fmt::format("index {} out of range (len {})", written, len));
    return items[static_cast<std::size_t>(at)];
}

// [SECTION] Evaluation
// Chains of infix operators and of indexing grow to the left without nesting in the parser,
// so the left spine is walked in a loop; everything else nests at most 128 levels.
Result<Value> eval_spine(const Scope& s, const Expr& e, NodeId id) {
    // Holds the chain outermost node first, so the loop below runs it backwards. For a - b - c it
    // is [(a - b) - c, a - b]: acc starts as a, becomes a - b, then has c subtracted.
    std::vector<NodeId> spine;
    NodeId cur = id;
    while (e.at(cur).kind == ExprKind::Binary || e.at(cur).kind == ExprKind::Index) {
        spine.push_back(cur);
        cur = e.at(cur).left;
    }
    QM_TRY(Value acc, eval_node(s, e, cur));
    for (std::size_t k = spine.size(); k-- > 0;) {
        const ExprNode& n = e.at(spine[k]);
        if (n.kind == ExprKind::Index) {
            QM_TRY(Value index, eval_node(s, e, n.right));
            QM_TRY(acc, index_value(acc, index));
            continue;
        }
        if (n.op == BinOp::And || n.op == BinOp::Or) {
            bool left = truth(acc);
            // Short circuit: a false left side settles And and a true one settles Or, and the
            // right side is then not evaluated, so an error in it does not show. The outcome is a
            // bool either way, not one of the operands.
            if (n.op == BinOp::And ? !left : left) {
                acc = Value::of_bool(left);
                continue;
            }
            QM_TRY(Value right, eval_node(s, e, n.right));
            acc = Value::of_bool(truth(right));
            continue;
        }
        QM_TRY(Value right, eval_node(s, e, n.right));
        QM_TRY(acc, apply_binary(n.op, acc, right));
    }
    return acc;
}

// Literal and variable arguments are passed where they are; only computed ones are stored.
Result<Value> eval_call(const Scope& s, const Expr& e, const ExprNode& call) {
    constexpr std::size_t INLINE_ARGS = 6;
    const std::size_t count = call.items.size();
    std::array<Value, INLINE_ARGS> inline_temps;
    std::array<const Value*, INLINE_ARGS> inline_refs{};
    std::vector<Value> heap_temps;
    std::vector<const Value*> heap_refs;
    Value* temps = inline_temps.data();
    const Value** refs = inline_refs.data();
    // The vectors get their full size here and never grow afterwards. refs points into temps, so
    // growing during the loop would leave earlier pointers dangling.
    if (count > INLINE_ARGS) {
        heap_temps.resize(count);
        heap_refs.resize(count);
        temps = heap_temps.data();
        refs = heap_refs.data();
    }
    std::size_t weight = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ExprNode& arg = e.at(call.items[i]);
        if (arg.kind == ExprKind::Lit) {
            refs[i] = &arg.lit;
        } else if (arg.kind == ExprKind::Var) {
            refs[i] = s.lookup(arg.name);
            if (refs[i] == nullptr) return error(fmt::format("undefined variable '{}'", arg.name));
        } else {
            QM_TRY(temps[i], eval_node(s, e, call.items[i]));
            refs[i] = &temps[i];
        }
        // Each argument counts in full, even when the same variable is passed twice. The check
        // runs per argument, so evaluation stops at the first one that exceeds the limit.
        weight += refs[i]->weight();
        if (weight > MAX_VARIABLES_WEIGHT) return error(VALUE_TOO_LARGE_MESSAGE);
    }
    return call_builtin(call.name, BuiltinArgs(refs, count));
}

// Returns a value of its own, so literals and variables are copied here; eval_call looks at those
// two kinds itself to avoid that.
Result<Value> eval_node(const Scope& s, const Expr& e, NodeId id) {
    const ExprNode& n = e.at(id);
    switch (n.kind) {
        case ExprKind::Lit: return n.lit;
        case ExprKind::Var: {
            const Value* v = s.lookup(n.name);
            if (v == nullptr) return error(fmt::format("undefined variable '{}'", n.name));
            return *v;
        }
        case ExprKind::Neg: {
            QM_TRY(Value v, eval_node(s, e, n.left));
            if (!v.is_int()) return expected_int(v);
            // Changing the sign leaves the bit length as it was, so no size check is needed.
            return Value::of_int(-v.as_int());
        }
        case ExprKind::Not: {
            QM_TRY(Value v, eval_node(s, e, n.left));
            return Value::of_bool(!truth(v));
        }
        case ExprKind::Binary:
        case ExprKind::Index: return eval_spine(s, e, id);
        case ExprKind::Call: {
            // These two are caught by name before the ordinary call path because they need the
            // scope to evaluate their string argument for each x.
            if (n.name == "map" || n.name == "table") return table_map(s, n.name, e, n.items);
            return eval_call(s, e, n);
        }
        case ExprKind::ListLit: {
            ListBuilder list;
            list.reserve(n.items.size());
            for (NodeId a : n.items) {
                QM_TRY(Value v, eval_node(s, e, a));
                if (auto err = list.push(std::move(v))) return *err;
            }
            return std::move(list).finish();
        }
    }
    return error("unknown expression");
}

// [SECTION] table and map
Result<Value> table_map(const Scope& s, std::string_view name, const Expr& e, std::span<const NodeId> arg_ids) {
    // Only the expression string is off limits for nesting. The arguments are evaluated in the
    // outer scope, so map("x + 1", map("x * 2", [1, 2])) is accepted and gives [3, 5].
    if (s.in_table_map) return error(fmt::format("{}() cannot be nested inside table()/map()", name));
    std::vector<Value> args;
    for (NodeId a : arg_ids) {
        QM_TRY(Value v, eval_node(s, e, a));
        args.push_back(std::move(v));
    }
    const bool is_map = name == "map";
    mpz_class first;
    std::uint64_t count = 0;
    if (is_map) {
        if (args.size() != 2) return error(fmt::format("map() takes 2 argument(s), got {}", args.size()));
        if (!args[1].is_list())
            return error(fmt::format("map() expects a list as 2nd argument, got {}", type_name(args[1])));
        count = args[1].as_list().size();
        if (count > TABLE_MAP_LIMIT) return error(fmt::format("map() limited to 10000 elements (got {})", count));
    } else {
        if (args.size() != 3) return error(fmt::format("table() takes 3 argument(s), got {}", args.size()));
        QM_TRY(const mpz_class& a, expect_int(args[1]));
        QM_TRY(const mpz_class& b, expect_int(args[2]));
        if (b < a) return error("table(expr, a, b): need a ≤ b");
        // Both ends are included: a = 3 and b = 5 give 3 points. A span too big for an unsigned
        // long becomes the maximum count, which the limit below refuses.
        mpz_class span = b - a + 1;
        count = mpz_fits_ulong_p(span.get_mpz_t()) ? span.get_ui() : UINT64_MAX;
        if (count > TABLE_MAP_LIMIT) return error(fmt::format("table() limited to 10000 points (asked for {})", count));
        first = a;
    }
    if (!args[0].is_str())
        return error(fmt::format("{0}() expects the expression as a string, e.g. {0}(\"x^2\", ...)", name));

    QM_TRY(std::vector<Token> tokens, lex(args[0].as_str()));
    Parser parser(tokens);
    QM_TRY(NodeId root, parse_expr(parser, 0));
    // The string must be one whole expression; tokens left after the parse are an error, not a
    // second statement.
    if (parser.pos < tokens.size())
        return error(fmt::format("in {}() expression: unexpected {}", name, describe_token(&tokens[parser.pos])));
    const Expr& tree = parser.tree;

    ListBuilder out;
    out.reserve(count);
    Value x;
    // inner keeps the address of x, so assigning x in the loop changes what the expression sees
    // without building a new scope. The flag makes a nested table() or map() fail.
    Scope inner{s.env, &x, true};
    for (std::uint64_t k = 0; k < count; ++k) {
        x = is_map ? args[1].as_list()[k] : Value::of_int(first + k);
        auto r = eval_node(inner, tree, root);
        // A failed evaluation and a refused push both end up in err, so either is reported with
        // the x at which it happened.
        std::optional<Error> err = r.ok() ? out.push(std::move(r).value()) : std::move(r).take_error();
        if (err) return error(fmt::format("{}() at x = {}: {}", name, to_text(x), err->message));
    }
    return std::move(out).finish();
}

// [SECTION] Statements
// Splits at ";" and stops at "#", both only outside quotes.
std::vector<std::string_view> split_statements(std::string_view line) {
    // The parts are views into line. For "a;b"; 2 # c the result is "a;b" with its quotes, then 2
    // with the blanks around it.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    char quote = 0;
    std::size_t i = 0;
    for (; i < line.size(); ++i) {
        char c = line[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            // Only the same quote character closes the string, and there are no escapes. If it is
            // never closed, the rest of the line stays in one part.
            quote = c;
        } else if (c == ';') {
            parts.push_back(line.substr(start, i - start));
            start = i + 1;
        } else if (c == '#') {
            break;
        }
    }
    // i stands at the "#" or at the end of the line, so a comment is cut off. A trailing ";"
    // leaves an empty part, which run_statements skips.
    parts.push_back(line.substr(start, i - start));
    return parts;
}

// Names count towards the limit as well as values. An existing variable of the same name is left
// out of the sum because it is about to be replaced, and a refusal leaves env unchanged.
std::optional<Error> store(Env& env, const std::string& name, const Value& v) {
    std::size_t total = v.weight() + name.size();
    for (const auto& [k, val] : env.vars)
        if (k != name) total += val.weight() + k.size();
    if (total > MAX_VARIABLES_WEIGHT)
        return error(fmt::format("not enough room for '{}' — all variables together are limited to 64 MiB", name));
    env.vars[name] = v;
    return std::nullopt;
}

}  // namespace

Result<Value> eval_expr(const Env& env, const Expr& expr) {
    return eval_node(Scope{env, nullptr, env.in_table_map}, expr, expr.root);
}

Result<Value> eval_table_map(const Env& env, std::string_view name, const Expr& expr, std::span<const NodeId> args) {
    return table_map(Scope{env, nullptr, env.in_table_map}, name, expr, args);
}

// Statements take effect one by one: if the second fails, the assignment made by the first stays,
// but ans is not updated.
Result<std::optional<Value>> run_statements(Env& env, std::string_view line) {
    std::optional<Value> last;
    for (std::string_view part : split_statements(line)) {
        std::string_view text = trim_white_space(part);
        if (text.empty() || text.front() == '#') continue;
        QM_TRY(std::vector<Token> tokens, lex(text));
        // The lexer turns "==" into an Op token, so a == 1 is not taken for an assignment.
        bool assign = tokens.size() >= 2 && tokens[0].kind == TokenKind::Ident && tokens[1].kind == TokenKind::Assign;
        std::span<const Token> rest(tokens);
        if (assign) {
            if (tokens[0].text == "true" || tokens[0].text == "false")
                return error(fmt::format("cannot assign to '{}'", tokens[0].text));
            rest = rest.subspan(2);
        }
        QM_TRY(Expr tree, parse_all(rest));
        // Copied before the tokens are released; rest points into them too and must not be used
        // after that.
        std::string name = assign ? tokens[0].text : std::string();
        std::vector<Token>().swap(tokens);  // a long line's tokens are not needed while it runs
        // Evaluation comes before the store, so a = a + 1 reads the old a.
        QM_TRY(Value v, eval_expr(env, tree));
        if (assign)
            if (auto err = store(env, name, v)) return *err;
        last = std::move(v);
    }
    // ans is written once per line, after the last statement. In "5; ans + 1", ans is therefore
    // still the value from the previous line.
    if (last)
        if (auto err = store(env, "ans", *last)) return *err;
    return last;
}

}  // namespace qm::notebook
