/*
 * Runs notebook lines against a shared variable environment and keeps the outcomes as cells, from
 * which the text exports are built. run handles a few command words itself and passes other lines
 * to run_statements; run_script feeds it a text line by line. The script, transcript and Markdown
 * forms read only the cells, so a clear empties them too.
 */
#include "notebook/session.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "common/text.hpp"
#include "notebook/help.hpp"

namespace qm::notebook {

inline constexpr std::size_t HELP_SIGNATURE_WIDTH = 38;

std::string help_text() {
    std::string out;
    for (const HelpRow& row : BUILTIN_HELP) {
        if (!out.empty()) out += '\n';
        out += row.signature;
        std::size_t chars = code_point_count(row.signature);
        // Width is counted in code points, not bytes, so signatures with non-ASCII characters are
        // not padded short. A signature of 30 gets 8 spaces here plus the one below; one of 38 or
        // more gets only that one.
        if (chars < HELP_SIGNATURE_WIDTH) out.append(HELP_SIGNATURE_WIDTH - chars, ' ');
        out += ' ';
        out += row.description;
    }
    return out;
}

namespace {

std::string vars_text(const Env& env) {
    std::string out;
    for (const auto& [name, value] : env.vars) {
        if (!out.empty()) out += '\n';
        out += name;
        out += " = ";
        out += to_text(value);
    }
    return out;
}

// The transcript's body of one cell: the input line, then the output when there is one.
std::string cell_block(const Cell& cell) {
    std::string out = ">> " + cell.input + "\n";
    if (cell.output.is_error()) {
        out += "error: " + cell.output.text + "\n";
    } else if (!cell.output.text.empty()) {
        out += cell.output.text + "\n";
    }
    return out;
}

// A single pass whose count restarts at any other character: "a``b`" gives 2, and text without
// backticks gives 0.
std::size_t longest_backtick_run(std::string_view text) {
    std::size_t best = 0, run = 0;
    for (char c : text) {
        run = c == '`' ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

}  // namespace

void Notebook::run(std::string_view line) {
    std::string_view command = trim_white_space(line);
    // Clearing returns before a cell is made, so it leaves no trace in the cells or in the
    // exported script.
    if (command == "clear" || command == "clear()") {
        cells.clear();
        env.vars.clear();
        return;
    }
    Cell cell;
    cell.input = std::string(line);
    if (command == "help" || command == "help()") {
        cell.output = CellOutput::ok(help_text());
    } else if (command == "vars" || command == "who" || command == "whos") {
        cell.output = CellOutput::ok(vars_text(env));
    } else {
        auto result = run_statements(env, line);
        if (!result.ok()) {
            // A failed line still becomes a cell, so its input appears in the exports.
            cell.output = CellOutput::failure(result.message());
        } else if (!result.value()) {
            cell.output = CellOutput::ok("");
        } else {
            const Value& v = *result.value();
            cell.output = CellOutput::ok(to_text(v));
            if (v.kind() == ValueKind::Plot) cell.plot = v.as_plot();
        }
    }
    cells.push_back(std::move(cell));
}

// Counts lines run, not cells: blank lines are skipped uncounted, while "clear" counts although it
// leaves no cell. After MAX_SCRIPT_LINES the rest of the text is not run.
std::size_t Notebook::run_script(std::string_view text) {
    std::size_t ran = 0;
    std::size_t pos = 0;
    while (pos < text.size() && ran < MAX_SCRIPT_LINES) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trim_white_space(line);
        if (line.empty()) continue;
        run(line);
        ++ran;
    }
    return ran;
}

std::string Notebook::script_text() const {
    if (cells.empty()) return "\n";
    std::string out;
    for (const Cell& cell : cells) {
        out += cell.input;
        out += '\n';
    }
    return out;
}

std::string Notebook::transcript_text() const {
    std::string out;
    for (const Cell& cell : cells) out += cell_block(cell);
    return out;
}

std::string Notebook::export_markdown() const {
    std::string out = "# Quillmere notebook session\n\n";
    out += fmt::format("{} cell(s). Re-run the inputs in the Notebook tab to reproduce.\n\n", cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        std::string block = cell_block(cell);
        // A fence longer than any run of backticks inside, so outputs cannot close it early.
        std::string fence(std::max<std::size_t>(3, longest_backtick_run(block) + 1), '`');
        // The block ends with a newline, which puts the closing fence on a line of its own. Cells
        // are numbered from 1.
        out += fmt::format("## [{}]\n\n{}text\n{}{}\n\n", i + 1, fence, block, fence);
        if (cell.plot) {
            out += fmt::format("_{} plot", plot_kind_word(cell.plot->kind));
            if (!cell.plot->title.empty()) out += fmt::format(" \"{}\"", cell.plot->title);
            out += fmt::format(" with {} points (charts are only drawn in the app)._\n\n", cell.plot->points.size());
        }
    }
    return out;
}

}  // namespace qm::notebook
