#pragma once
// The notebook session: its cells, its variables and its three text forms.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notebook/eval.hpp"
#include "notebook/value.hpp"

namespace qm::notebook {

inline constexpr std::size_t MAX_SCRIPT_LINES = 5000;

struct CellOutput {
    enum class Kind { Text, Error };
    Kind kind = Kind::Text;
    std::string text;  // an empty Text means nothing to show

    static CellOutput ok(std::string t) { return {Kind::Text, std::move(t)}; }
    static CellOutput failure(std::string t) { return {Kind::Error, std::move(t)}; }
    bool is_error() const { return kind == Kind::Error; }
};

struct Cell {
    CellOutput output;
    std::string input;  // the line as it was passed to run
    std::optional<Plot> plot;
};

struct Notebook {
    std::vector<Cell> cells;  // oldest first
    Env env;

    void run(std::string_view line);
    std::size_t run_script(std::string_view text);
    std::string script_text() const;
    std::string transcript_text() const;
    std::string export_markdown() const;
};

std::string help_text();

}  // namespace qm::notebook
