#pragma once
// ∑ Number Theory Lab tab.

namespace qm::tabs {

struct NumberTheoryTab {
    bool shown_once = false;  // the tab has been drawn at least once
};

NumberTheoryTab number_theory_initial_state();
void number_theory_tab_ui(NumberTheoryTab& tab);

}  // namespace qm::tabs
