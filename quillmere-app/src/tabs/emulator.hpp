#pragma once
// Cipher design emulator tab. Its source, key and plaintext texts are the saved part.
#include <string>

#include "saved_state.hpp"

namespace qm::tabs {

struct EmulatorTab {
    std::string source;
    std::string key_hex;
    std::string plaintext_hex;
    std::string assembled_source;  // the source the program was last built from
    int assemblies = 0;
};

EmulatorTab emulator_initial_state();
// Brings the assembled program up to date with the texts; cheap when nothing changed.
void ensure_assembled(EmulatorTab& tab);
void emulator_tab_ui(EmulatorTab& tab);

qm::app::EmulatorSnapshot clone_emulator_snapshot(const EmulatorTab& tab);

}  // namespace qm::tabs
