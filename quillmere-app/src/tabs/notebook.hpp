#pragma once
// Notebook tab. The session keeps every input that was run, in order; the shell saves the
// inputs and replays them at start.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm::tabs {

struct NotebookCell {
    std::string input;
};

struct Notebook {
    std::vector<NotebookCell> cells;
    // Runs one input exactly as if typed into the console; the input becomes a cell.
    void run(std::string_view input);
};

struct NotebookTab {
    Notebook notebook;
    std::string input;
};

NotebookTab notebook_initial_state();
void notebook_tab_ui(NotebookTab& tab);

// The input of every cell, in cell order (the saved-work list).
std::vector<std::string> collect_notebook_inputs(const NotebookTab& tab);
// Empties the session (cells and variables), then runs the inputs in order.
void replay_notebook_inputs(NotebookTab& tab, std::span<const std::string> inputs);

}  // namespace qm::tabs
