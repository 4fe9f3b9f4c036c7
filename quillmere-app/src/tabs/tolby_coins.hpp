#pragma once
// ◎ Tolby Coins tab.

namespace qm::tabs {

struct CoinsTab {
    bool shown_once = false;  // the tab has been drawn at least once
};

CoinsTab coins_initial_state();
void coins_tab_ui(CoinsTab& tab);

}  // namespace qm::tabs
