#pragma once
// 🛡 Threat Map tab.

namespace qm::tabs {

struct ThreatTab {
    bool shown_once = false;  // the tab has been drawn at least once
};

ThreatTab threat_initial_state();
void threat_tab_ui(ThreatTab& tab);

}  // namespace qm::tabs
