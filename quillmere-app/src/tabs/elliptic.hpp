#pragma once
// ∿ Elliptic Curves tab.

namespace qm::tabs {

struct EllipticState {
    bool shown_once = false;  // the tab has been drawn at least once
};

EllipticState elliptic_initial_state();
void elliptic_tab_body(EllipticState& tab);

}  // namespace qm::tabs
