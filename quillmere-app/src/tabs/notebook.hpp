#pragma once
// Notebook tab: the session of the notebook language. The shell saves the cells' inputs and
// replays them at start.
#include <span>
#include <string>
#include <vector>

#include "notebook/session.hpp"

namespace qm::tabs {

struct NotebookTab {
    qm::notebook::Notebook notebook;
    std::string input;
};

NotebookTab notebook_initial_state();
void notebook_tab_ui(NotebookTab& tab);

// The input of every cell, in cell order (the saved-work list).
std::vector<std::string> collect_notebook_inputs(const NotebookTab& tab);
// Replaces the session by an empty one (no cells, no variables), then runs the inputs in order.
void replay_notebook_inputs(NotebookTab& tab, std::span<const std::string> inputs);

}  // namespace qm::tabs
