#pragma once
// ⊞ Lattice Lab tab.

namespace qm::tabs {

struct LatticeState {
    bool shown_once = false;  // the tab has been drawn at least once
};

LatticeState lattice_initial_state();
void lattice_tab_body(LatticeState& tab);

}  // namespace qm::tabs
