/*
 * Draws the contents of the About and Welcome windows; the caller owns the windows themselves and
 * the flags passed in by reference. Both bodies run once per frame and report a click by writing
 * to their reference argument, leaving it alone otherwise. Fixed tables supply the shortcut rows,
 * the command-line rows and the start cards, while links go through one helper that hands the
 * address to the desktop.
 */
#include "windows.hpp"

#include <imgui.h>

#include <string>

#include "app.hpp"
#include "cli.hpp"
#include "log.hpp"
#include "platform/process.hpp"
#include "ui/fonts.hpp"
#include "ui/widgets.hpp"
#include "ui_text.hpp"

namespace qm::app {

namespace {

constexpr ImU32 TITLE_BLUE = IM_COL32(30, 136, 229, 255);
constexpr ImU32 SECONDARY_GREY = IM_COL32(135, 143, 153, 255);
constexpr ImU32 AMBER = IM_COL32(217, 119, 6, 255);

// A returned value means failure, which goes to the log; nothing is shown in the window.
void open_link(const std::string& address) {
    if (auto err = qm::platform::open_with_desktop(address)) {
        log_line("Could not open " + address + " with xdg-open: " + *err);
    }
}

// A link-styled button that opens an address in the browser.
void link(std::string_view caption, const std::string& address) {
    ImGui::PushStyleColor(ImGuiCol_Text, TITLE_BLUE);
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    // ImGui draws the label up to the ## but derives the ID from the whole string, so links with
    // equal captions and different addresses stay separate buttons.
    const std::string label = std::string(caption) + "##" + address;
    if (ImGui::SmallButton(label.c_str())) open_link(address);
    // Popped before the tooltip so that its text isn't blue. Popping adds no item, so the hover
    // test still refers to the button.
    ImGui::PopStyleColor(2);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", address.c_str());
}

void para(std::string_view text, ImU32 colour = 0) { shell_text(text, ShellFont::Body, colour, true); }

struct ShortcutRow {
    std::string_view keys;
    std::string_view action;
};
constexpr ShortcutRow SHORTCUTS[] = {
    {"Ctrl+1 … Ctrl+9", "Number Theory … Threat Map (the first nine tabs)"},
    {"Ctrl+0", "Tolby Coins (the tenth tab)"},
    {"F1", "open or close this window"},
};

constexpr ShortcutRow COMMAND_LINE[] = {
    {"--tab <TAB>", "open on a tab: nt, notebook, cipher, emu, hash, bench, ec, lattice, threat, coins"},
    {"--reset", "start fresh and erase saved work"},
    {"--light, --dark", "start in that theme"},
    {"--gpu-fallback", "draw with OpenGL 2.1"},
    {"QUILLMERE_NO_PERSIST=1", "don't load or save your work"},
};

}  // namespace

// The length 4 also stands in the header's declaration and in the loop of welcome_window_ui, so
// adding a card means changing all three.
const WelcomeCard WELCOME_CARDS[4] = {
    {TAB_NUMBER_THEORY, "Start with the numbers", "Primes, modular arithmetic, RSA and Diffie–Hellman, step by step."},
    {TAB_CIPHER, "Design a cipher", "Compose a toy SPN and watch its avalanche and S-box tables."},
    {TAB_EMULATOR, "Write and break one", "Code a block cipher for the toy machine, test it, then attack it."},
    {TAB_HASH, "Protect passwords", "Hashes, salts, PBKDF2 and Argon2id, with crack-time estimates."},
};

void about_window_ui(bool& show_welcome) {
    shell_text("Quillmere " + std::string(VERSION), ShellFont::Heading, TITLE_BLUE);
    para("A hands-on laboratory for security and cryptography: number theory, a big-integer notebook, "
         "toy ciphers and a toy machine to attack them on, hashing and passwords, elliptic curves, lattices, "
         "a practice coin chain, a benchmark of standard algorithms and a threat map.");
    ImGui::Spacing();
    para("Educational use only. The toy constructions here are learning material and protect nothing. "
         "For real protection use vetted, standardised algorithms: AES-256-GCM, SHA-3, X25519, ML-KEM, ML-DSA, "
         "SLH-DSA and Argon2id.",
         AMBER);
    ImGui::Separator();
    shell_text("Keyboard", ShellFont::Strong);
    for (const ShortcutRow& row : SHORTCUTS) {
        shell_text(row.keys, ShellFont::Body, TITLE_BLUE);
        // A non-zero offset counts from the window's left edge, not from the end of the keys, so
        // the actions line up in a column.
        ImGui::SameLine(qm::ui::pt(150.0f));
        para(row.action);
    }
    ImGui::Separator();
    shell_text("Command line", ShellFont::Strong);
    for (const ShortcutRow& row : COMMAND_LINE) {
        const std::string cmd(row.keys);
        qm::ui::label(qm::ui::RichText{cmd}.monospace());
        ImGui::SameLine(qm::ui::pt(190.0f));
        para(row.action, SECONDARY_GREY);
    }
    ImGui::Separator();
    link("Source code", SOURCE_URL);
    ImGui::SameLine();
    link("Documentation", DOCS_BASE_URL);
    ImGui::SameLine();
    if (ImGui::SmallButton("Show the Welcome window")) show_welcome = true;
}

void welcome_window_ui(const std::optional<Texture>& icon, std::string_view docs_base, Tab& chosen) {
    if (icon) {
        ImGui::Image(icon->id, ImVec2(qm::ui::pt(48), qm::ui::pt(48)));
        ImGui::SameLine();
    }
    // Grouping makes the heading and paragraph one item, so the paragraph also stays to the right
    // of the icon instead of starting below it.
    ImGui::BeginGroup();
    shell_text("Welcome to Quillmere", ShellFont::Heading, TITLE_BLUE);
    para("Learn cryptography by computing it, building it and breaking it. Every tab is a small lab; "
         "nothing leaves your computer.",
         SECONDARY_GREY);
    ImGui::EndGroup();
    ImGui::Separator();

    // Page names are appended as they are, so docs_base has to bring its own trailing slash.
    const std::string base(docs_base);
    link("User guide", base + "guide");
    ImGui::SameLine();
    link("Best practices", base + "best-practices");
    ImGui::SameLine();
    link("Real-world code", base + "real-world");
    ImGui::SameLine();
    link("Our mission", base + "mission");
    ImGui::Separator();

    shell_text("Where would you like to start?", ShellFont::Strong);
    // Two cards and one gap fill a row: 808 units of width with a spacing of 8 give cards of 400.
    const float card_w = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
    for (int i = 0; i < 4; ++i) {
        const WelcomeCard& card = WELCOME_CARDS[i];
        // Odd cards join the group before them, giving the rows 0, 1 and 2, 3.
        if (i % 2) ImGui::SameLine();
        ImGui::PushID(i);
        ImGui::BeginGroup();
        const std::string caption =
            qm::ui::display_text(std::string(TAB_LABELS[card.tab]) + "  —  " + std::string(card.title));
        // Written on a click alone, so the caller has to set chosen to NO_TAB beforehand to tell a
        // choice from none.
        if (ImGui::Button(caption.c_str(), ImVec2(card_w, 0))) chosen = card.tab;
        // The wrap position is relative to the window, so the card's own left edge is added;
        // card_w alone would be wrong for the right-hand column.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + card_w);
        ImGui::PushStyleColor(ImGuiCol_Text, SECONDARY_GREY);
        ImGui::TextUnformatted(card.text.data(), card.text.data() + card.text.size());
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
        ImGui::EndGroup();
        ImGui::PopID();
    }
    ImGui::Spacing();
    para("Switch tabs any time with the buttons at the top or Ctrl+1 … Ctrl+0; F1 shows help.", SECONDARY_GREY);
}

}  // namespace qm::app
