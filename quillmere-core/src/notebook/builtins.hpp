#pragma once
// The built-in functions, their argument checks and their messages.
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include <gmpxx.h>

#include "notebook/result.hpp"
#include "notebook/value.hpp"

namespace qm::notebook {

Result<Value> eval_builtin(std::string_view name, std::span<const Value> args);
// The same over the argument values where they already are (literals, variables), uncopied.
using BuiltinArgs = std::span<const Value* const>;
Result<Value> call_builtin(std::string_view name, BuiltinArgs args);

std::optional<Error> check_arity(std::string_view name, std::size_t got, std::size_t expected);
// The integer inside the argument, not a copy.
using IntRef = std::reference_wrapper<const mpz_class>;
Result<IntRef> expect_int(const Value& v);
Result<IntRef> expect_uint(const Value& v);
std::optional<Error> expect_non_negative(const mpz_class& n);

}  // namespace qm::notebook
