#pragma once
// 🔐 Hash & Password Lab tab.

namespace qm::tabs {

struct HashLabState {
    bool shown_once = false;  // the tab has been drawn at least once
};

HashLabState hash_lab_initial_state();
void hash_lab_tab_ui(HashLabState& tab);

}  // namespace qm::tabs
