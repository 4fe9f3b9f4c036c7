/*
 * Draws the lattice tab's heading and marks the tab's state as shown at least once.
 */
#include "tabs/lattice.hpp"

#include "tabs/tab_frame.hpp"

namespace qm::tabs {

LatticeState lattice_initial_state() { return {}; }

void lattice_tab_body(LatticeState& tab) {
    tab.shown_once = true;
    frame_header("⊞ Lattice Lab", "Good and bad bases, closest vectors and toy learning with errors.");
}

}  // namespace qm::tabs
