/*
 * Draws the heading of the elliptic curve tab and notes in its state that it was drawn.
 */
#include "tabs/elliptic.hpp"

#include "tabs/tab_frame.hpp"

namespace qm::tabs {

EllipticState elliptic_initial_state() { return {}; }

void elliptic_tab_body(EllipticState& tab) {
    tab.shown_once = true;
    frame_header("∿ Elliptic Curves", "Points, chords and tangents over small prime fields and over the reals.");
}

}  // namespace qm::tabs
