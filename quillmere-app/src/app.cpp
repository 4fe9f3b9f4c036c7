/*
 * Builds the application state once, then updates and draws it frame by frame. new_app unpacks the
 * start flags, reads saved work from storage and hands both to build_app, which layers them over
 * the tabs' initial states. An update call takes shortcuts first, then draws the two bars, the
 * current tab and any open windows, and ends with the splash. The App object is the shared state:
 * bars and windows receive references to its fields, and save turns some of them back into the
 * text that the next start reads.
 */
#include "app.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>

#include "bars.hpp"
#include "icon.hpp"
#include "ui/widgets.hpp"
#include "keys.hpp"
#include "theme.hpp"
#include "windows.hpp"

namespace qm::app {

// [SECTION] Construction

std::span<const std::string> notebook_inputs_to_replay(const std::vector<std::string>& saved) {
    // The newest work survives: older inputs beyond the limit are the ones dropped.
    const std::size_t skip = saved.size() > NOTEBOOK_REPLAY_LIMIT ? saved.size() - NOTEBOOK_REPLAY_LIMIT : 0;
    // With 620 saved inputs and a limit of 500, skip is 120 and entries 120 to 619 remain. The
    // span only points into saved, so the vector must outlive it.
    return std::span<const std::string>(saved).subspan(skip);
}

// Later sources override earlier ones: the initial states first, then the saved state, then the
// tab given by cli_tab.
App build_app(Tab cli_tab, const std::optional<SavedState>& saved, bool persist) {
    // Constructed in this order on purpose: several read their own environment variable
    // and the notebook runs its demonstration inputs.
    auto number_theory = qm::tabs::number_theory_initial_state();
    auto notebook = qm::tabs::notebook_initial_state();
    auto cipher_sandbox = qm::tabs::cipher_sandbox_initial_state();
    auto emulator = qm::tabs::emulator_initial_state();
    auto hash_lab = qm::tabs::hash_lab_initial_state();
    auto bench = qm::tabs::bench_initial_state();
    auto elliptic = qm::tabs::elliptic_initial_state();
    auto lattice = qm::tabs::lattice_initial_state();
    auto threat = qm::tabs::threat_initial_state();
    auto coins = qm::tabs::coins_initial_state();

    // Designated initialisers run in the member order of App, which differs from the order above;
    // the finished locals keep the two independent.
    App app{
        .emulator = std::move(emulator),
        .number_theory = std::move(number_theory),
        .notebook = std::move(notebook),
        .coins = std::move(coins),
        .elliptic = std::move(elliptic),
        .cipher_sandbox = std::move(cipher_sandbox),
        .hash_lab = std::move(hash_lab),
        .lattice = std::move(lattice),
        .icon = std::nullopt,
        .splash = std::nullopt,
        .bench = std::move(bench),
        .threat = std::move(threat),
        .dark = true,
        .about_open = false,
        .show_welcome = persist,
        .welcomed = false,
        .persist = persist,
        .tab = 0,
    };

    if (saved) {
        app.dark = saved->dark;
        app.welcomed = saved->welcomed;
        // A run without persistence leaves Welcome hidden; a persistent one shows it until a saved
        // state says it was dealt with.
        app.show_welcome = persist && !saved->welcomed;
        if (Tab t = parse_tab(saved->tab); t != NO_TAB) app.tab = t;
        if (!saved->notebook_inputs.empty()) {
            qm::tabs::replay_notebook_inputs(app.notebook, notebook_inputs_to_replay(saved->notebook_inputs));
        }
        if (saved->emulator) {
            app.emulator.source = saved->emulator->source;
            app.emulator.key_hex = saved->emulator->key;
            app.emulator.plaintext_hex = saved->emulator->plaintext;
            qm::tabs::ensure_assembled(app.emulator);
        }
    }
    if (cli_tab != NO_TAB && cli_tab < TAB_COUNT) app.tab = cli_tab;
    return app;
}

App new_app(const CreationContext& ctx, std::uint32_t word) {
    const CreatorFlags flags = CreatorFlags::unpack(word);
    std::optional<SavedState> saved;
    // A reset only skips reading; the stored text stays until a later save replaces it.
    if (!flags.reset && ctx.storage != nullptr) {
        if (auto text = ctx.storage->get_string(SAVED_STATE_KEY)) saved = parse_saved_state(*text);
    }
    App app = build_app(flags.tab, saved, flags.persist);
    if (flags.theme != THEME_NONE) app.dark = flags.theme == THEME_DARK;
    // Only the exact value 1 counts, and it opens Welcome even without persistence or after an
    // earlier visit.
    if (const char* w = std::getenv("QUILLMERE_WELCOME"); w != nullptr && std::string_view(w) == "1") {
        app.show_welcome = true;
    }
    apply_theme(ctx.imgui, app.dark);
    if (app.persist) app.splash = Splash{load_icon_texture(ctx.textures), std::nullopt};
    return app;
}

// [SECTION] Saved work

SavedState App::to_saved_state() const {
    SavedState s;
    s.tab = std::string(TAB_IDS[tab < TAB_COUNT ? tab : 0]);
    s.dark = dark;
    s.notebook_inputs = qm::tabs::collect_notebook_inputs(notebook);
    s.emulator = qm::tabs::clone_emulator_snapshot(emulator);
    // A hidden window also counts as welcomed, while the flag itself keeps the record when Welcome
    // is shown again.
    s.welcomed = welcomed || !show_welcome;
    return s;
}

void App::save(Storage& storage) const {
    if (!persist) return;
    storage.set_string(SAVED_STATE_KEY, encode_saved_state(to_saved_state()));
}

// [SECTION] Shortcuts

ShortcutEffect decide_shortcuts(const ShortcutKeys& keys) {
    ShortcutEffect e;
    // Digit d selects index d - 1, so Ctrl+3 gives tab 2. With Ctrl held, F1 is ignored.
    if (keys.ctrl) {
        // Ctrl+1 .. Ctrl+9, then Ctrl+0; the last one tested wins.
        for (int d = 1; d <= 9; ++d)
            if (keys.digit[d]) e.tab = static_cast<Tab>(d - 1);
        if (keys.digit[0]) e.tab = TAB_COINS;
    } else if (keys.f1) {
        e.toggle_about = true;
    }
    return e;
}

namespace {

// True when the key went down this frame; the press is then consumed. The key counts as
// held from here on: a duration of -1 would make ImGui report a fresh press next frame,
// so a held F1 would toggle About once per frame.
bool take_key(int key) {
    if (!ImGui::IsKeyPressed(key, false)) return false;
    // A value above zero hides the press from widgets drawn later in this frame, because ImGui
    // reports a non-repeating press only at duration zero.
    ImGui::GetIO().KeysDownDuration[key] = FLT_MIN;
    return true;
}

}  // namespace

ShortcutKeys take_shortcut_keys() {
    ShortcutKeys k;
    const ImGuiIO& io = ImGui::GetIO();
    k.ctrl = io.KeyCtrl;
    if (k.ctrl) {
        for (int d = 0; d <= 9; ++d) k.digit[d] = take_key(digit_key(d));
    } else {
        k.f1 = take_key(KEY_F1);
    }
    return k;
}

// A valid choice wins over closing in the same frame; with neither, nothing changes and the window
// stays open.
void settle_welcome(App& app, Tab chosen, bool closed) {
    if (chosen != NO_TAB && chosen < TAB_COUNT) {
        app.tab = chosen;
        app.show_welcome = false;
        app.welcomed = true;
    } else if (closed) {
        app.show_welcome = false;
        app.welcomed = true;
    }
}

// [SECTION] Frame

void show_tab(App& app) {
    switch (app.tab) {
        case TAB_NUMBER_THEORY: qm::tabs::number_theory_tab_ui(app.number_theory); break;
        case TAB_NOTEBOOK: qm::tabs::notebook_tab_ui(app.notebook); break;
        case TAB_CIPHER: qm::tabs::cipher_sandbox_tab_ui(app.cipher_sandbox); break;
        case TAB_EMULATOR: qm::tabs::emulator_tab_ui(app.emulator); break;
        case TAB_HASH: qm::tabs::hash_lab_tab_ui(app.hash_lab); break;
        case TAB_BENCH: qm::tabs::bench_tab_ui(app.bench); break;
        case TAB_ELLIPTIC: qm::ui::tab_scroll_area([&] { qm::tabs::elliptic_tab_body(app.elliptic); }); break;
        case TAB_LATTICE: qm::ui::tab_scroll_area([&] { qm::tabs::lattice_tab_body(app.lattice); }); break;
        case TAB_THREAT: qm::tabs::threat_tab_ui(app.threat); break;
        case TAB_COINS: qm::ui::tab_scroll_area([&] { qm::tabs::coins_tab_ui(app.coins); }); break;
        default: break;
    }
}

void App::update(const FrameEnv& env) {
    // Tried again each frame until a texture is held.
    if (!icon) icon = load_icon_texture(env.textures);

    // Runs before the widgets, so the presses are consumed first and the chosen tab is already the
    // one drawn in this frame.
    const ShortcutEffect shortcut = decide_shortcuts(take_shortcut_keys());
    if (shortcut.tab) tab = *shortcut.tab;
    if (shortcut.toggle_about) about_open = !about_open;

    ImGuiViewport* vp = ImGui::GetMainViewport();
    const ImGuiWindowFlags bar_flags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse;
    if (ImGui::BeginViewportSideBar("##quillmere_header", vp, ImGuiDir_Up, header_bar_height(), bar_flags)) {
        header_bar_ui(tab, icon);
    }
    ImGui::End();
    if (ImGui::BeginViewportSideBar("##quillmere_footer", vp, ImGuiDir_Down, footer_bar_height(), bar_flags)) {
        footer_bar_ui(dark, about_open);
    }
    ImGui::End();

    // The work area is the viewport minus the side bars; ImGui applies a bar's size from the next
    // frame on.
    ImGui::SetNextWindowPos(vp->WorkPos);
    ImGui::SetNextWindowSize(vp->WorkSize);
    // Without NoBringToFrontOnFocus a click in the tab would raise this full-size window over
    // About and Welcome.
    const ImGuiWindowFlags central_flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin("##quillmere_central", nullptr, central_flags)) show_tab(*this);
    ImGui::End();

    if (about_open) {
        ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f),
                                ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
        // Equal minimum and maximum widths fix the width at 460 points, while the height follows
        // the content.
        ImGui::SetNextWindowSizeConstraints(ImVec2(qm::ui::pt(460), 0), ImVec2(qm::ui::pt(460), FLT_MAX));
        if (ImGui::Begin("About Quillmere", &about_open,
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize)) {
            about_window_ui(show_welcome);
        }
        ImGui::End();
    }

    if (show_welcome) {
        bool open = true;
        Tab chosen = NO_TAB;
        ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Always,
                                ImVec2(0.5f, 0.5f));
        ImGui::SetNextWindowSizeConstraints(ImVec2(qm::ui::pt(660), 0), ImVec2(qm::ui::pt(660), FLT_MAX));
        if (ImGui::Begin("Welcome to Quillmere", &open,
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize)) {
            welcome_window_ui(icon, DOCS_BASE_URL, chosen);
        }
        ImGui::End();
        // Begin clears open when the close button is pressed, and chosen is filled by the content,
        // so both are known only here.
        settle_welcome(*this, chosen, !open);
    }

    if (splash && !draw_splash(*splash, env.now_seconds)) {
        // The splash holds the texture from its own load call in new_app, apart from the header's
        // icon field. The reset below drops the handle, so the texture has to be destroyed first.
        if (splash->icon && env.textures) env.textures->destroy(*splash->icon);
        splash.reset();
    }
}

}  // namespace qm::app
