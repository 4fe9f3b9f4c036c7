/*
 * Remembers which source text was last taken up and counts those updates, so the check can run on
 * each draw.
 */
#include "tabs/emulator.hpp"

#include "tabs/tab_frame.hpp"

namespace qm::tabs {

EmulatorTab emulator_initial_state() {
    EmulatorTab tab;
    ensure_assembled(tab);
    return tab;
}

void ensure_assembled(EmulatorTab& tab) {
    // The counter lets the first call through even while both texts are empty and therefore equal.
    if (tab.assemblies > 0 && tab.assembled_source == tab.source) return;
    tab.assembled_source = tab.source;
    ++tab.assemblies;
}

void emulator_tab_ui(EmulatorTab& tab) {
    ensure_assembled(tab);
    frame_header("▶ Cipher Design Emulator",
                       "Write a block cipher for a toy 32-bit machine, step through it, test it and attack it.");
}

qm::app::EmulatorSnapshot clone_emulator_snapshot(const EmulatorTab& tab) {
    return {tab.source, tab.key_hex, tab.plaintext_hex};
}

}  // namespace qm::tabs
