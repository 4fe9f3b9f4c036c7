/*
 * Shows a notebook session and converts it to a list of input lines and back. Replaying such a
 * list computes the results again in a fresh session, so the inputs alone are enough to rebuild
 * it.
 */
#include "tabs/notebook.hpp"

#include "tabs/tab_frame.hpp"

namespace qm::tabs {

NotebookTab notebook_initial_state() {
    NotebookTab tab;
    // The lines share one session and must keep this order: the last one reads the p and n that
    // the third assigns.
    for (const char* line : {"modpow(5, 117, 19)", "gcd(240, 46); egcd(240, 46)",
                             "p = nextprime(10^20); q = nextprime(p); n = p*q", "isprime(p) && !isprime(n)"}) {
        tab.notebook.run(line);
    }
    return tab;
}

void notebook_tab_ui(NotebookTab& tab) {
    frame_header("Notebook", "A calculator-style command window: big-integer math, variables, history, inline plots");
    for (const qm::notebook::Cell& cell : tab.notebook.cells) {
        qm::ui::weak_label(">> " + cell.input);
        if (cell.output.is_error()) {
            qm::ui::error_line(cell.output.text);
        } else if (!cell.output.text.empty()) {
            qm::ui::weak_label(cell.output.text);
        }
    }
}

std::vector<std::string> collect_notebook_inputs(const NotebookTab& tab) {
    std::vector<std::string> out;
    out.reserve(tab.notebook.cells.size());
    for (const qm::notebook::Cell& cell : tab.notebook.cells) out.push_back(cell.input);
    return out;
}

void replay_notebook_inputs(NotebookTab& tab, std::span<const std::string> inputs) {
    // Without the fresh session, old variables could change what the replayed lines compute.
    tab.notebook = qm::notebook::Notebook{};
    for (const std::string& line : inputs) tab.notebook.run(line);
}

}  // namespace qm::tabs
