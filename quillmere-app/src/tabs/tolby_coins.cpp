/*
 * Draws the coin tab's heading and marks its state as shown at least once.
 */
#include "tabs/tolby_coins.hpp"

#include "tabs/tab_frame.hpp"

namespace qm::tabs {

CoinsTab coins_initial_state() { return {}; }

void coins_tab_ui(CoinsTab& tab) {
    tab.shown_once = true;
    frame_header("◎ Tolby Coins", "A practice coin chain: signed payments, blocks and proof of work.");
}

}  // namespace qm::tabs
