#pragma once
#include <string>
#include <string_view>

#include "notebook/eval.hpp"

namespace qm::notebook::testing {

// The text form of a line's value, "error: {message}", or "<nothing>".
inline std::string run_line(Env& env, std::string_view line) {
    auto r = run_statements(env, line);
    if (!r.ok()) return "error: " + r.message();
    if (!r.value()) return "<nothing>";
    return to_text(*r.value());
}

inline std::string run_line(std::string_view line) {
    Env env;
    return run_line(env, line);
}

struct Case {
    const char* input;
    const char* expected;
};

}  // namespace qm::notebook::testing
