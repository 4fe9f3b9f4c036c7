/*
 * Draws the number theory tab's heading and records in its state that the tab has been shown.
 */
#include "tabs/number_theory.hpp"

#include "tabs/tab_frame.hpp"

namespace qm::tabs {

NumberTheoryTab number_theory_initial_state() { return {}; }

void number_theory_tab_ui(NumberTheoryTab& tab) {
    tab.shown_once = true;
    frame_header("∑ Number Theory Lab", "The arithmetic underneath RSA, Diffie–Hellman and ECC — every step shown.");
}

}  // namespace qm::tabs
