#pragma once
// The one application object: every tab's state and the shell's own flags.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "cli.hpp"
#include "saved_state.hpp"
#include "startup.hpp"
#include "storage.hpp"
#include "tab.hpp"
#include "textures.hpp"
#include "tabs/benchmark.hpp"
#include "tabs/cipher_sandbox.hpp"
#include "tabs/elliptic.hpp"
#include "tabs/emulator.hpp"
#include "tabs/hash_lab.hpp"
#include "tabs/lattice.hpp"
#include "tabs/notebook.hpp"
#include "tabs/number_theory.hpp"
#include "tabs/threat_map.hpp"
#include "tabs/tolby_coins.hpp"

struct ImGuiContext;

namespace qm::app {

inline constexpr std::size_t NOTEBOOK_REPLAY_LIMIT = 500;
inline constexpr int AUTO_SAVE_SECONDS = 30;
inline constexpr std::array<float, 4> CLEAR_COLOR = {8 / 255.0f, 8 / 255.0f, 8 / 255.0f, 180 / 255.0f};
inline constexpr bool PERSIST_UI_MEMORY = true;
inline constexpr const char* DOCS_BASE_URL = "https://quillmere.org/docs/";
inline constexpr const char* SOURCE_URL = "https://github.com/quillmere/quillmere";

// What the framework hands the application each frame.
struct FrameEnv {
    TextureHost* textures = nullptr;  // null: no renderer (headless)
    double now_seconds = 0.0;         // monotonic clock
};

// What the framework hands the creator.
struct CreationContext {
    Storage* storage = nullptr;  // null: the framework offers no storage
    ImGuiContext* imgui = nullptr;
    TextureHost* textures = nullptr;
};

struct App {
    qm::tabs::EmulatorTab emulator;
    qm::tabs::NumberTheoryTab number_theory;
    qm::tabs::NotebookTab notebook;
    qm::tabs::CoinsTab coins;
    qm::tabs::EllipticState elliptic;
    qm::tabs::CipherSandbox cipher_sandbox;
    qm::tabs::HashLabState hash_lab;
    qm::tabs::LatticeState lattice;
    std::optional<Texture> icon;
    std::optional<Splash> splash;
    qm::tabs::BenchTab bench;
    qm::tabs::ThreatTab threat;
    bool dark = true;
    bool about_open = false;
    bool show_welcome = false;
    bool welcomed = false;
    bool persist = false;
    Tab tab = 0;

    void update(const FrameEnv& env);
    void save(Storage& storage) const;
    SavedState to_saved_state() const;
};

// The saved inputs that are replayed at start: the most recent NOTEBOOK_REPLAY_LIMIT.
std::span<const std::string> notebook_inputs_to_replay(const std::vector<std::string>& saved);

App build_app(Tab cli_tab, const std::optional<SavedState>& saved, bool persist);
App new_app(const CreationContext& ctx, std::uint32_t flags);

// [SECTION] Per-frame decisions, kept apart from drawing so tests drive them.

struct ShortcutKeys {
    bool ctrl = false;
    std::array<bool, 10> digit{};  // pressed this frame, by digit
    bool f1 = false;
};
struct ShortcutEffect {
    std::optional<Tab> tab;
    bool toggle_about = false;
};
ShortcutEffect decide_shortcuts(const ShortcutKeys& keys);
// Reads the shortcuts from ImGui's input of this frame and consumes those that apply.
ShortcutKeys take_shortcut_keys();

// After the Welcome window: the chosen tab (NO_TAB for none) and whether it was closed.
void settle_welcome(App& app, Tab chosen, bool closed);

// The tabs' drawing, by the current tab.
void show_tab(App& app);

}  // namespace qm::app
