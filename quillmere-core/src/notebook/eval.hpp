#pragma once
// Statements, assignments, the operators, indexing, table and map.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "notebook/parser.hpp"
#include "notebook/result.hpp"
#include "notebook/value.hpp"

namespace qm::notebook {

struct Env {
    std::map<std::string, Value> vars;  // ordered by the bytes of the name; holds ans too
    bool in_table_map = false;
};

inline constexpr std::size_t TABLE_MAP_LIMIT = 10000;

// Nothing when the line held no statement; otherwise the last statement's value (also stored as ans).
Result<std::optional<Value>> run_statements(Env& env, std::string_view line);
Result<Value> eval_expr(const Env& env, const Expr& expr);
Result<Value> eval_table_map(const Env& env, std::string_view name, const Expr& expr,
                             std::span<const NodeId> args);

}  // namespace qm::notebook
