/*
 * Draws the heading of the hash and password tab and sets the flag that says it has been shown.
 */
#include "tabs/hash_lab.hpp"

#include "tabs/tab_frame.hpp"

namespace qm::tabs {

HashLabState hash_lab_initial_state() { return {}; }

void hash_lab_tab_ui(HashLabState& tab) {
    tab.shown_once = true;
    frame_header("🔐 Hash & Password Lab", "Fingerprints for data (bank transfers, downloads, e-mail signatures) and how websites should store passwords");
}

}  // namespace qm::tabs
