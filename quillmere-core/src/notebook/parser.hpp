#pragma once
// Expression trees of one statement, by precedence climbing.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "notebook/lexer.hpp"
#include "notebook/result.hpp"
#include "notebook/value.hpp"

namespace qm::notebook {

inline constexpr int MAX_PARSE_DEPTH = 128;

enum class ExprKind { Lit, Var, Neg, Not, Binary, Call, ListLit, Index };

enum class BinOp { Or, And, Eq, Ne, Lt, Le, Gt, Ge, Add, Sub, Mul, Div, Mod, Pow };

using NodeId = std::uint32_t;

struct ExprNode {
    ExprKind kind = ExprKind::Lit;
    BinOp op = BinOp::Add;         // Binary
    Value lit;                     // Lit
    std::string name;              // Var, Call
    NodeId left = 0, right = 0;    // Neg/Not: left; Binary: both; Index: left = target, right = index
    std::vector<NodeId> items;     // Call arguments, ListLit items
};

// The nodes live in one array and name their children by position, so that dropping a
// tree never recurses: "1+1+...+1" over a megabyte builds a chain the stack could not hold.
struct Expr {
    std::vector<ExprNode> nodes;
    NodeId root = 0;
    const ExprNode& at(NodeId id) const { return nodes[id]; }
};

struct Parser {
    std::span<const Token> tokens;
    std::size_t pos = 0;
    int depth = 0;
    Expr tree;

    explicit Parser(std::span<const Token> t) : tokens(t) {}
    const Token* peek() const { return pos < tokens.size() ? &tokens[pos] : nullptr; }
};

const char* binop_text(BinOp op);

// Parses at the parser's position; the tree's nodes go into parser.tree.
Result<NodeId> parse_expr(Parser& parser, int min_level);
// The whole token sequence as one expression.
Result<Expr> parse_all(std::span<const Token> tokens);

}  // namespace qm::notebook
