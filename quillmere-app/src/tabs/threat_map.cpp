/*
 * Draws the threat tab's heading and marks its state as shown at least once.
 */
#include "tabs/threat_map.hpp"

#include "tabs/tab_frame.hpp"

namespace qm::tabs {

ThreatTab threat_initial_state() { return {}; }

void threat_tab_ui(ThreatTab& tab) {
    tab.shown_once = true;
    frame_header("🛡 Threat Map", "Attacks and defences ranked by risk for the system you protect.");
}

}  // namespace qm::tabs
