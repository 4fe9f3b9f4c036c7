/*
 * Turns a token sequence into an expression tree by recursive descent with precedence levels.
 * parse_all starts parse_expr at level 0; parse_expr reads an operand, then folds in the binary
 * operators its level admits, and parse_primary calls back into it for whatever stands inside
 * parentheses, brackets and argument lists. They share one Parser, whose position only moves
 * forward and whose tree collects the nodes. The first error ends the parse through QM_TRY.
 */
#include "notebook/parser.hpp"

#include <optional>

namespace qm::notebook {

namespace {

// A higher level binds tighter. Level 6 is missing from the binary table because parse_expr uses
// it for the operand of a prefix operator.
struct OpInfo {
    BinOp op;
    int level;
};

// Gives nullopt at the end of input and for tokens with no binary meaning, such as "!"; that ends
// the operator loop in parse_expr.
std::optional<OpInfo> binary_op(const Token* t) {
    if (t == nullptr || t->kind != TokenKind::Op) return std::nullopt;
    const std::string& s = t->text;
    if (s == "||") return OpInfo{BinOp::Or, 1};
    if (s == "&&") return OpInfo{BinOp::And, 2};
    if (s == "==") return OpInfo{BinOp::Eq, 3};
    if (s == "!=") return OpInfo{BinOp::Ne, 3};
    if (s == "<") return OpInfo{BinOp::Lt, 3};
    if (s == "<=") return OpInfo{BinOp::Le, 3};
    if (s == ">") return OpInfo{BinOp::Gt, 3};
    if (s == ">=") return OpInfo{BinOp::Ge, 3};
    if (s == "+") return OpInfo{BinOp::Add, 4};
    if (s == "-") return OpInfo{BinOp::Sub, 4};
    if (s == "*") return OpInfo{BinOp::Mul, 5};
    if (s == "/") return OpInfo{BinOp::Div, 5};
    if (s == "%") return OpInfo{BinOp::Mod, 5};
    if (s == "^") return OpInfo{BinOp::Pow, 7};
    return std::nullopt;
}

// Nodes are named by position, not by pointer, since push_back may move the array. Children are
// added before their parent, so a child's id is lower than its parent's.
NodeId add_node(Parser& p, ExprNode node) {
    p.tree.nodes.push_back(std::move(node));
    return static_cast<NodeId>(p.tree.nodes.size() - 1);
}

Error unexpected(const Token* t) { return error("unexpected " + describe_token(t)); }

Result<bool> expect_token(Parser& p, TokenKind kind, const char* text) {
    const Token* t = p.peek();
    if (t == nullptr || t->kind != kind) return error(std::string("expected ") + text + ", found " + describe_token(t));
    ++p.pos;
    return true;
}

// Expects the opening token to be consumed already and consumes the closing one. The empty form is
// accepted only before the first item, so "[]" parses while "[1,]" fails: after the comma
// parse_expr meets "]".
Result<std::vector<NodeId>> parse_items(Parser& p, TokenKind closing, const char* text) {
    std::vector<NodeId> items;
    if (const Token* t = p.peek(); t != nullptr && t->kind == closing) {
        ++p.pos;
        return items;
    }
    for (;;) {
        QM_TRY(NodeId item, parse_expr(p, 0));
        items.push_back(item);
        const Token* t = p.peek();
        if (t != nullptr && t->kind == TokenKind::Comma) {
            ++p.pos;
            continue;
        }
        if (t != nullptr && t->kind == closing) {
            ++p.pos;
            return items;
        }
        return error(std::string("expected ',' or ") + text + ", found " + describe_token(t));
    }
}

Result<NodeId> parse_primary(Parser& p) {
    const Token* t = p.peek();
    if (t == nullptr) return unexpected(t);
    ++p.pos;
    switch (t->kind) {
        case TokenKind::Number: {
            ExprNode n;
            n.kind = ExprKind::Lit;
            n.lit = Value::of_int(t->number);
            return add_node(p, std::move(n));
        }
        case TokenKind::Ident: {
            if (const Token* next = p.peek(); next != nullptr && next->kind == TokenKind::LParen) {
                ++p.pos;
                QM_TRY(std::vector<NodeId> args, parse_items(p, TokenKind::RParen, "')'"));
                ExprNode n;
                n.kind = ExprKind::Call;
                n.name = t->text;
                n.items = std::move(args);
                return add_node(p, std::move(n));
            }
            ExprNode n;
            if (t->text == "true" || t->text == "false") {
                n.kind = ExprKind::Lit;
                n.lit = Value::of_bool(t->text == "true");
            } else {
                n.kind = ExprKind::Var;
                n.name = t->text;
            }
            return add_node(p, std::move(n));
        }
        case TokenKind::Str: {
            ExprNode n;
            n.kind = ExprKind::Lit;
            n.lit = Value::of_str(t->text);
            return add_node(p, std::move(n));
        }
        case TokenKind::LParen: {
            QM_TRY(NodeId inner, parse_expr(p, 0));
            QM_TRY(bool closed, expect_token(p, TokenKind::RParen, "')'"));
            (void)closed;
            return inner;
        }
        case TokenKind::LBracket: {
            QM_TRY(std::vector<NodeId> items, parse_items(p, TokenKind::RBracket, "']'"));
            ExprNode n;
            n.kind = ExprKind::ListLit;
            n.items = std::move(items);
            return add_node(p, std::move(n));
        }
        default: return unexpected(t);
    }
}

// Lowers the depth again on every way out of parse_expr, including the early returns hidden in
// QM_TRY.
struct DepthGuard {
    explicit DepthGuard(Parser& p) : parser(p) { ++parser.depth; }
    ~DepthGuard() { --parser.depth; }
    Parser& parser;
};

}  // namespace

const char* binop_text(BinOp op) {
    // Indexed by the enumerator's value, so the order must follow BinOp exactly: Or is 0 and gives
    // "||", Pow is 13 and gives "^".
    static constexpr const char* TEXTS[] = {"||", "&&", "==", "!=", "<", "<=", ">",
                                            ">=", "+",  "-",  "*",  "/", "%",  "^"};
    return TEXTS[static_cast<int>(op)];
}

Result<NodeId> parse_expr(Parser& p, int min_level) {
    // Each open parenthesis, bracket, prefix operator or right operand costs one level while it is
    // being parsed, so 127 parentheses around a number still parse and 128 do not.
    if (p.depth >= MAX_PARSE_DEPTH) return error("expression nested too deeply (limit 128 levels)");
    DepthGuard guard(p);

    NodeId tree;
    const Token* t = p.peek();
    if (t != nullptr && t->kind == TokenKind::Op && (t->text == "!" || t->text == "-" || t->text == "+")) {
        char prefix = t->text[0];
        ++p.pos;
        // Level 6 lies between "*" and "^", so -2^2 is read as -(2^2), but -2*3 as (-2)*3.
        QM_TRY(NodeId operand, parse_expr(p, 6));
        if (prefix == '+') {
            tree = operand;
        } else {
            ExprNode n;
            n.kind = prefix == '!' ? ExprKind::Not : ExprKind::Neg;
            n.left = operand;
            tree = add_node(p, std::move(n));
        }
    } else {
        QM_TRY(NodeId primary, parse_primary(p));
        tree = primary;
        // Each index wraps the tree so far, so a[0][1] indexes the result of a[0].
        while (const Token* b = p.peek()) {
            if (b->kind != TokenKind::LBracket) break;
            ++p.pos;
            QM_TRY(NodeId index, parse_expr(p, 0));
            QM_TRY(bool closed, expect_token(p, TokenKind::RBracket, "']'"));
            (void)closed;
            ExprNode n;
            n.kind = ExprKind::Index;
            n.left = tree;
            n.right = index;
            tree = add_node(p, std::move(n));
        }
    }

    for (;;) {
        auto info = binary_op(p.peek());
        if (!info || info->level < min_level) break;
        ++p.pos;
        // Asking for one level more on the right makes operators group to the left: in 10-4-3 the
        // right side stops at the second "-", which gives (10-4)-3. Pow asks for its own level
        // again, so 2^3^2 becomes 2^(3^2).
        int next = info->op == BinOp::Pow ? 7 : info->level + 1;
        QM_TRY(NodeId right, parse_expr(p, next));
        ExprNode n;
        n.kind = ExprKind::Binary;
        n.op = info->op;
        n.left = tree;
        n.right = right;
        tree = add_node(p, std::move(n));
    }
    return tree;
}

Result<Expr> parse_all(std::span<const Token> tokens) {
    Parser p(tokens);
    QM_TRY(NodeId root, parse_expr(p, 0));
    if (p.pos < tokens.size()) return unexpected(&tokens[p.pos]);
    p.tree.root = root;
    return std::move(p.tree);
}

}  // namespace qm::notebook
