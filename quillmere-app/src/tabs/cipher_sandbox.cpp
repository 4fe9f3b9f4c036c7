/*
 * Runs the cipher design tab: the left panel edits a toy block cipher, a background job measures
 * it, and the right panel shows the figures. Edits set a rerun flag in CipherSandbox; at the start
 * of a frame update_cipher_jobs first takes in a finished result, then turns the flag into a new
 * job if none is running and the inputs parse. The job works on its own copy of the input, so the
 * panels can go on changing the tab meanwhile. The AES comparison is kept apart from the analysis,
 * so that runs which skip it can still show the earlier one.
 */
#include "tabs/cipher_sandbox.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "tabs/avalanche_matrix.hpp"
#include "ui/chart.hpp"
#include "ui/colours.hpp"
#include "ui/fonts.hpp"
#include "ui/widgets.hpp"

namespace qm::tabs {

using cipher::LayerKind;

namespace {

// These two index the last entries of kSboxChoices and kPermChoices. Lower indices are cast
// straight to the preset enums, so the order of the choice lists must follow those enums.
constexpr std::size_t kCustomSboxIndex = 3;
constexpr std::size_t kRandomPermIndex = 2;
constexpr std::uint64_t kMinSamples = 16, kMaxSamples = 512;
constexpr std::uint64_t kMinRounds = 1, kMaxRounds = 16;
// The upper end stays below the 16-bit block width, so the same slider range serves both block
// sizes.
constexpr std::uint32_t kMinRotate = 1, kMaxRotate = 15;

// Both the initial state and the presets start from this list. Disabled layers stay in it, so the
// panel can still offer them for switching on or moving.
const std::vector<CipherLayer> kDefaultLayers = {
    {LayerKind::XorKey, true}, {LayerKind::Sbox, true}, {LayerKind::Permute, true},
    {LayerKind::AddKey, false}, {LayerKind::Rotate, false},
};

constexpr const char* kSboxChoices[] = {"PRESENT (strong)", "Identity (none)", "Linear / affine (weak)",
                                        "Custom (16 hex values)"};
constexpr const char* kPermChoices[] = {"PRESENT-style", "Identity (none)", "Random (seeded)"};

constexpr ImU32 kGood = ui::palette::success_dark;
constexpr ImU32 kBad = ui::palette::failure_dark;

cipher::Sbox chosen_sbox(const cipher::CipherSettings& s) { return cipher::sbox_of(s.sbox_preset, s.custom_sbox); }

}  // namespace

// [SECTION] State and decisions

CipherSandbox cipher_sandbox_initial_state() {
    CipherSandbox t;
    t.layers = kDefaultLayers;
    t.custom_sbox = "C 5 6 B 9 0 A D 3 E F 8 4 7 1 2";
    t.key_hex = "5a1e9c07b3d84f26 e2c7046b9fa15d38";
    t.plaintext = std::string(kDefaultCipherPlaintext);
    return t;
}

// Turns the raw tab fields into settings for the core, or into the first error found, with the
// S-box checked before the key. It changes nothing in the tab, so the panel can call it on each
// frame for live messages as well as before a run.
cipher::Result<cipher::CipherSettings> parse_design_inputs(const CipherSandbox& tab) {
    cipher::CipherSettings s;
    // The custom text is read only when custom is selected, so a half-typed S-box does not block
    // the other presets. An index past the end also counts as custom, and an oversized permutation
    // index is likewise cut to the random one below.
    if (tab.sbox_preset >= kCustomSboxIndex) {
        auto sbox = cipher::parse_sbox_hex(tab.custom_sbox);
        if (!sbox) return cipher::Error{"custom S-box: " + sbox.error()};
        s.sbox_preset = cipher::SboxPreset::Custom;
        s.custom_sbox = sbox.value();
    } else {
        s.sbox_preset = static_cast<cipher::SboxPreset>(tab.sbox_preset);
    }
    s.permutation = static_cast<cipher::PermutationPreset>(std::min(tab.perm_preset, kRandomPermIndex));
    s.permutation_seed = tab.perm_seed;
    // The core gets the enabled kinds alone, in list order: the default list of five yields
    // XorKey, Sbox, Permute.
    for (const CipherLayer& l : tab.layers) {
        if (l.enabled) s.layers.push_back(l.kind);
    }
    s.rounds = tab.rounds;  // the core checks the range
    s.rotation = tab.rotate_bits;
    s.wide = tab.wide;
    auto key = cipher::parse_key_hex(tab.key_hex);
    if (!key) return cipher::Error{"key: " + key.error()};
    s.key_lo = key.value().lo;
    s.key_hi = key.value().hi;
    return s;
}

CipherAnalysisMessage cipher_analysis_job(const cipher::CipherJobInput& input) {
    return cipher::run_cipher_analysis(input);
}

// Idle and pending polls leave the tab untouched. A failed thread or an error message sets the
// error but keeps the previous analysis, so old figures stay on screen beneath the message; a good
// result replaces the analysis and clears the error.
void apply_cipher_poll(CipherSandbox& tab, app::JobPoll<CipherAnalysisMessage> poll) {
    switch (poll.state) {
        case app::JobState::Idle:
        case app::JobState::Pending: return;
        case app::JobState::Failed: tab.error = std::string(kAnalysisThreadFailed); return;
        case app::JobState::Done: break;
    }
    CipherAnalysisMessage& msg = *poll.message;
    if (!msg.ok()) {
        tab.error = msg.error();
        return;
    }
    cipher::CipherAnalysis a = std::move(msg).value();
    // A run without the AES part must not wipe the comparison already held, hence the test. Moving
    // out of the optional's value leaves the optional itself engaged, so it is reset before the
    // analysis is stored; otherwise the analysis would carry a hollowed-out comparison.
    if (a.aes) tab.aes = std::move(*a.aes);
    a.aes.reset();
    tab.analysis = std::move(a);
    tab.error.reset();
}

void poll_cipher_job(CipherSandbox& tab) { apply_cipher_poll(tab, tab.job.poll()); }

std::optional<cipher::CipherJobInput> take_cipher_start(CipherSandbox& tab) {
    // While a job is busy the flag is left set, so several edits made during one run collapse into
    // a single further run with the latest inputs.
    if (tab.job.busy() || !tab.rerun) return std::nullopt;
    // Cleared before parsing, so that input which does not parse is reported once and not retried
    // on each frame; the next edit or button press sets the flag again.
    tab.rerun = false;
    auto settings = parse_design_inputs(tab);
    if (!settings) {
        tab.error = settings.error();
        return std::nullopt;
    }
    cipher::Bytes bytes(tab.plaintext.begin(), tab.plaintext.end());
    // The AES part is asked for when there is no comparison yet or the plaintext differs from the
    // one last sent with such a request. Changing just the rounds from 8 to 2, for example, reuses
    // the comparison already held.
    const bool with_aes = !tab.aes || bytes != tab.last_plaintext;
    if (with_aes) tab.last_plaintext = bytes;
    return cipher::CipherJobInput{std::move(settings).value(), std::move(bytes), tab.samples, with_aes};
}

void update_cipher_jobs(CipherSandbox& tab) {
    // Polling comes first so that a finished result is stored before the next start is considered.
    poll_cipher_job(tab);
    if (auto input = take_cipher_start(tab)) {
        // The closure owns the input by move, so the worker reads neither the tab nor anything
        // that dies with this frame.
        tab.job.start([in = std::move(*input)] { return cipher_analysis_job(in); });
    }
}

// With auto off an edit leaves the flag alone, and the figures shown stay those of the last run
// until the button is pressed.
void note_design_edit(CipherSandbox& tab, bool changed) {
    if (changed && tab.auto_run) tab.rerun = true;
}

std::string_view preset_label(CipherPreset p) {
    switch (p) {
        case CipherPreset::Strong: return "Strong";
        case CipherPreset::LinearSbox: return "Linear S-box";
        case CipherPreset::TwoRounds: return "2 rounds";
        case CipherPreset::NoSp: return "No S/P";
        case CipherPreset::Arx: return "ARX";
    }
    return "";
}

// Restores the common design fields before applying the preset's own changes, so presets do not
// add up: choosing "2 rounds" after "ARX" brings back the default layers. Key, plaintext, sample
// count, seed and the custom S-box text are left as the user set them.
void apply_cipher_preset(CipherSandbox& tab, CipherPreset p) {
    tab.layers = kDefaultLayers;
    tab.sbox_preset = 0;
    tab.perm_preset = 0;
    tab.rounds = 8;
    tab.rotate_bits = 7;
    tab.wide = true;
    switch (p) {
        case CipherPreset::Strong: break;
        case CipherPreset::LinearSbox: tab.sbox_preset = 2; break;
        case CipherPreset::TwoRounds: tab.rounds = 2; break;
        // Both layers stay enabled here and are made identities instead, so the layer list looks
        // the same as for the strong preset.
        case CipherPreset::NoSp:
            tab.sbox_preset = 1;
            tab.perm_preset = 1;
            break;
        case CipherPreset::Arx:
            tab.layers = {{LayerKind::AddKey, true}, {LayerKind::Rotate, true}, {LayerKind::XorKey, true},
                          {LayerKind::Sbox, false}, {LayerKind::Permute, false}};
            break;
    }
    // Set directly and not through note_design_edit, so a preset starts a run even with auto off.
    tab.rerun = true;
}

std::string_view layer_label(LayerKind kind) {
    switch (kind) {
        case LayerKind::XorKey: return "XOR round key";
        case LayerKind::Sbox: return "S-box layer";
        case LayerKind::Permute: return "Bit permutation";
        case LayerKind::AddKey: return "Add round key mod 2^n";
        case LayerKind::Rotate: return "Rotate left";
    }
    return "";
}

// Swaps a layer with its neighbour and reports whether anything moved, which the panel counts as
// an edit. The first row cannot go up, the last cannot go down, and a row outside the list is
// refused; moving row 1 up exchanges rows 0 and 1.
bool move_layer(CipherSandbox& tab, std::size_t row, bool up) {
    if (row >= tab.layers.size()) return false;
    if (up) {
        if (row == 0) return false;
        std::swap(tab.layers[row], tab.layers[row - 1]);
    } else {
        if (row + 1 >= tab.layers.size()) return false;
        std::swap(tab.layers[row], tab.layers[row + 1]);
    }
    return true;
}

// Computes the S-box figures from the current inputs without waiting for a job. It goes through
// parse_design_inputs, so it gives nullopt whenever that reports an error.
std::optional<SboxFigures> live_sbox_figures(const CipherSandbox& tab) {
    auto settings = parse_design_inputs(tab);
    if (!settings) return std::nullopt;
    const cipher::Sbox s = chosen_sbox(settings.value());
    const cipher::SboxAnalysis a = cipher::sbox_analysis(s);
    SboxFigures f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i > 0) f.values += ' ';
        f.values += fmt::format("{:X}", s[i]);
    }
    f.summary = fmt::format("diff. uniformity {} (best 4) · nonlinearity {} (best 4)", a.differential_uniformity,
                            a.nonlinearity);
    // The same limits, at most 4 and at least 4, decide the S-box card in summary_cards; change
    // both together or the two panels will disagree.
    f.good = a.differential_uniformity <= 4 && a.nonlinearity >= 4;
    return f;
}

std::vector<std::string> round_key_lines(const std::vector<std::uint64_t>& keys, bool wide) {
    std::vector<std::string> lines;
    // One hex digit stands for 4 bits, so a 64-bit key takes 16 and a 16-bit key takes 4. The
    // width is a minimum padded with zeros: 0x1f in narrow mode becomes "k0 = 001f".
    const int digits = wide ? 16 : 4;
    for (std::size_t i = 0; i < keys.size() && i < 4; ++i) {
        lines.push_back(fmt::format("k{} = {:0{}x}", i, keys[i], digits));
    }
    return lines;
}

// Condenses an analysis into five cards, each with its own pass rule. Avalanche must lie within 2
// percentage points of 50%, so 48.5% is good and 47.0% is not. The test card is good only if the
// passed count equals the number of tests, which also holds for an empty list.
std::array<SummaryCard, 5> summary_cards(const cipher::CipherAnalysis& a) {
    std::size_t passed = 0;
    for (const auto& t : a.keystream_tests) passed += t.pass ? 1 : 0;
    const double av = a.avalanche.avalanche;
    const double bias = a.avalanche.worst_bias;
    const auto du = a.sbox.differential_uniformity;
    const auto nl = a.sbox.nonlinearity;
    return {{
        {"Avalanche", fmt::format("{:.1f}%", av * 100.0), "ideal 50%", std::fabs(av - 0.5) < 0.02},
        {"Worst SAC cell", fmt::format("±{:.2f}", bias), "ideal ≈ 0", bias < 0.2},
        {"S-box DU / NL", fmt::format("{} / {}", du, nl), "best 4 / 4", du <= 4 && nl >= 4},
        {"CTR stat. tests", fmt::format("{}/{}", passed, a.keystream_tests.size()), "p ≥ 0.01",
         passed == a.keystream_tests.size()},
        {"Decrypt(Encrypt)", a.decrypt_ok ? "✔ OK" : "✖ FAIL", "inverse check", a.decrypt_ok},
    }};
}

// A table entry counts how many of the 16 inputs follow a difference, so the largest entry doubles
// as the numerator of the probability: a maximum of 4 reads as 4/16.
std::string ddt_summary_line(const cipher::SboxAnalysis& s) {
    return fmt::format(
        "max entry (Δin≠0) = {} → best differential holds with prob {}/16. Max linear bias {}/8.",
        s.differential_uniformity, s.differential_uniformity, s.max_linear_bias);
}

// [SECTION] Design panel

namespace {

constexpr std::string_view kWarnTests =
    "⚠ Passing statistical tests does NOT make a cipher secure. Many broken ciphers look perfectly random to "
    "these tests — security comes from resisting differential, linear, algebraic and side-channel attacks, "
    "proven by years of public cryptanalysis. For real data use AES-256-GCM.";
constexpr std::string_view kWarnLinear =
    "Why the linear S-box is weak: S(a⊕b) = S(a)⊕S(b)⊕c, so each input difference maps to exactly one output "
    "difference (DDT entry 16) and every output bit is an XOR of input bits (nonlinearity 0). The whole cipher "
    "becomes a linear system over GF(2): a few known plaintexts reveal the key by Gaussian elimination — even "
    "though avalanche and randomness tests can still look fine!";

void space(float points) { ImGui::Dummy(ImVec2(0.0f, ui::pt(points))); }

void grey(std::string_view text) { ui::grey_note_label(text); }

void coloured_line(std::string_view text, ImU32 colour) {
    ui::label(ui::RichText{std::string(text)}.coloured(colour), true);
}

// Buttons in a row that wraps when the next one would pass the right edge.
bool wrapping_button(const char* caption, bool first) {
    // The button's width is worked out before it is drawn, as text plus padding on both sides,
    // because SameLine has to be decided first. With the previous button ending at 200, a spacing
    // of 8 and a width of 90, the new edge is 298 and fits a limit of 300.
    const ImGuiStyle& st = ImGui::GetStyle();
    const float w = ImGui::CalcTextSize(caption).x + 2 * st.FramePadding.x;
    if (!first) {
        const float right = ImGui::GetItemRectMax().x + st.ItemSpacing.x + w;
        // The content region's maximum is relative to the window, while the item rectangle is in
        // screen coordinates, so the window position is added before comparing.
        const float limit = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        if (right <= limit) ImGui::SameLine();
    }
    return ImGui::Button(caption);
}

// The slider leaves room for its label inside the narrow design panel.
template <class T>
bool slider(const char* label, T& value, T lo, T hi, ImGuiDataType type) {
    // ImGui draws the label to the right of the slider, so its width and the gap are taken off the
    // room available. The floor of 80 points below keeps the slider usable when a long label
    // leaves little or nothing.
    const float room = ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(label).x -
                       ImGui::GetStyle().ItemInnerSpacing.x;
    ImGui::SetNextItemWidth(std::max(room, ui::pt(80)));
    // SliderScalar reads the value and limits through untyped pointers, so the data type passed
    // must match T. AlwaysClamp applies the limits to typed-in numbers too, not just to dragging.
    return ImGui::SliderScalar(label, type, &value, &lo, &hi, nullptr, ImGuiSliderFlags_AlwaysClamp);
}

// Returns true only when a different entry is picked; choosing the entry already shown is no edit
// and starts no run. The list must not be empty, since its last index is computed by subtraction.
bool combo(const char* label, std::size_t& index, std::span<const char* const> items, float width_pt) {
    bool changed = false;
    // An index past the end is shown as the last entry but is not written back, which matches how
    // parse_design_inputs reads it.
    const std::size_t shown = std::min(index, items.size() - 1);
    ImGui::SetNextItemWidth(ui::pt(width_pt));
    if (ImGui::BeginCombo(label, items[shown])) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (ImGui::Selectable(items[i], i == shown) && i != shown) {
                index = i;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    return changed;
}

// Draws the editors and gathers their edits into one flag, handed to note_design_edit near the
// end. The flag is combined with |=, which does not short-circuit, so each widget is still drawn
// after an earlier one has reported a change.
void cipher_design_panel(CipherSandbox& tab) {
    ui::label(ui::RichText{"Cipher Sandbox"}.sized(20));
    grey("Design a toy SPN, then measure it");

    bool changed = false;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Presets:");
    for (std::size_t i = 0; i < kCipherPresets.size(); ++i) {
        const CipherPreset p = kCipherPresets[i];
        if (i == 0) ImGui::SameLine();
        if (wrapping_button(std::string(preset_label(p)).c_str(), i == 0)) apply_cipher_preset(tab, p);
    }

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Block:");
    ImGui::SameLine();
    // A radio button also reports a click when it is already selected; the second test keeps such
    // a click from counting as an edit.
    if (ImGui::RadioButton("64-bit", tab.wide) && !tab.wide) {
        tab.wide = true;
        changed = true;
    }
    ImGui::SameLine();
    if (ImGui::RadioButton("16-bit", !tab.wide) && tab.wide) {
        tab.wide = false;
        changed = true;
    }
    changed |= slider<std::uint64_t>("rounds", tab.rounds, kMinRounds, kMaxRounds, ImGuiDataType_U64);

    ui::section_heading("Round layers (in order)");
    // The arrows only note the wanted move, and it is carried out after the loop, so the list does
    // not change order while its rows are being drawn.
    std::optional<std::pair<std::size_t, bool>> swap;
    for (std::size_t i = 0; i < tab.layers.size(); ++i) {
        // The arrow captions repeat on each row, so the row number is pushed to give the buttons
        // distinct ids.
        ImGui::PushID(static_cast<int>(i));
        ImGui::BeginDisabled(i == 0);
        if (ImGui::SmallButton("▲")) swap = {i, true};
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::BeginDisabled(i + 1 == tab.layers.size());
        if (ImGui::SmallButton("▼")) swap = {i, false};
        ImGui::EndDisabled();
        ImGui::SameLine();
        const std::string name(layer_label(tab.layers[i].kind));
        changed |= ImGui::Checkbox(name.c_str(), &tab.layers[i].enabled);
        ImGui::PopID();
    }
    if (swap) changed |= move_layer(tab, swap->first, swap->second);
    grey("+ final whitening XOR after the last round");

    ui::section_heading("S-box (4-bit)");
    changed |= combo("S-box", tab.sbox_preset, kSboxChoices, 220);
    if (tab.sbox_preset >= kCustomSboxIndex) {
        ImGui::SetNextItemWidth(ui::pt(260));
        changed |= ImGui::InputTextWithHint("##custom_sbox", "custom S-box: 16 hex digits", &tab.custom_sbox);
    }
    // Read after the combo and the text field, so the figures already reflect an edit made in this
    // frame.
    const auto figures = live_sbox_figures(tab);
    if (figures) {
        grey(figures->values);
        coloured_line(figures->summary, figures->good ? kGood : kBad);
    }

    ui::section_heading("Bit permutation");
    changed |= combo("permutation", tab.perm_preset, kPermChoices, 180);
    if (tab.perm_preset >= kRandomPermIndex) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("seed");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(ui::pt(160));
        changed |= ImGui::DragScalar("##perm_seed", ImGuiDataType_U64, &tab.perm_seed, 1.0f);
    }
    // Checked after the layer checkboxes, so the slider appears or goes in the same frame. While
    // hidden it leaves the rotation value as it was.
    const bool rotate_on = std::any_of(tab.layers.begin(), tab.layers.end(), [](const CipherLayer& l) {
        return l.kind == LayerKind::Rotate && l.enabled;
    });
    if (rotate_on) {
        changed |= slider<std::uint32_t>("rotate bits", tab.rotate_bits, kMinRotate, kMaxRotate, ImGuiDataType_U32);
    }

    ui::section_heading("Key & data");
    ImGui::TextUnformatted("Key (hex, ≤128 bits)");
    ImGui::SetNextItemWidth(ui::pt(255));
    changed |= ImGui::InputText("##key_hex", &tab.key_hex);
    ImGui::TextUnformatted("Plaintext (for frequency analysis)");
    changed |= ImGui::InputTextMultiline("##plaintext", &tab.plaintext,
                                         ImVec2(ui::pt(255), ImGui::GetTextLineHeight() * 3 +
                                                                 ImGui::GetStyle().FramePadding.y * 2));
    changed |= slider<std::uint64_t>("avalanche samples", tab.samples, kMinSamples, kMaxSamples, ImGuiDataType_U64);

    space(4);
    const bool pending = tab.job.busy();
    // The button is blocked during a run, but the editors are not: with auto on, their edits still
    // raise the flag, and it waits until the job is no longer busy.
    ImGui::BeginDisabled(pending);
    if (ImGui::Button("▶ Run analysis")) tab.rerun = true;
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::Checkbox("auto", &tab.auto_run);
    if (pending) {
        ImGui::SameLine();
        ui::spinner();
    }
    // Called after the auto checkbox, so its new state already applies. Ticking auto is not itself
    // an edit and starts nothing.
    note_design_edit(tab, changed);

    // This message follows the inputs as they are typed, whereas the error in the results panel
    // comes from the last attempted run.
    if (auto parsed = parse_design_inputs(tab); !parsed) ui::error_line(parsed.error());

    if (tab.analysis) {
        space(4);
        grey("Round keys (first 4)");
        for (const std::string& line : round_key_lines(tab.analysis->round_keys, tab.wide)) {
            ui::label(ui::RichText{line}.monospace());
        }
    }
}

// [SECTION] Results panel

void summary_card(const SummaryCard& c) {
    ui::FrameStyle style = ui::tinted_card_style(c.good);
    style.full_width = true;
    ui::with_frame(style, [&] {
        grey(c.title);
        ui::label(ui::RichText{c.value}.bold().sized(18).coloured(c.good ? ui::success_colour() : ui::failure_colour()));
        grey(c.subtitle);
    });
}

void randomness_table(const char* id, const std::vector<cipher::RandomnessTest>& rows) {
    constexpr ImGuiTableFlags flags =
        ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp;
    // EndTable may be called only when BeginTable returned true, hence the early return. The id
    // must differ between tables in one window, as the keystream and AES tables here do.
    if (!ImGui::BeginTable(id, 4, flags)) return;
    ImGui::TableSetupColumn("test", ImGuiTableColumnFlags_WidthStretch, 2.2f);
    ImGui::TableSetupColumn("statistic", ImGuiTableColumnFlags_WidthStretch, 1.0f);
    ImGui::TableSetupColumn("p-value", ImGuiTableColumnFlags_WidthStretch, 1.0f);
    ImGui::TableSetupColumn("result", ImGuiTableColumnFlags_WidthStretch, 0.9f);
    ImGui::TableHeadersRow();
    for (const auto& r : rows) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(r.name.data(), r.name.data() + r.name.size());
        ImGui::TableNextColumn();
        const std::string stat = fmt::format("{:.3f}", r.statistic);
        ImGui::TextUnformatted(stat.c_str());
        ImGui::TableNextColumn();
        const std::string p = fmt::format("{:.4f}", r.p_value);
        ImGui::TextUnformatted(p.c_str());
        ImGui::TableNextColumn();
        ui::label(ui::pass_fail_text(r.pass, "PASS", "FAIL"));
    }
    ImGui::EndTable();
}

// Uses the index as x and scales y: per-round fractions are multiplied by 100 to give percent, and
// the ideal probabilities by the trial count to give expected trials.
std::vector<ui::chart::PlotPoint> series(const std::vector<double>& ys, double scale) {
    std::vector<ui::chart::PlotPoint> pts;
    pts.reserve(ys.size());
    for (std::size_t i = 0; i < ys.size(); ++i) pts.push_back({static_cast<double>(i), ys[i] * scale});
    return pts;
}

ui::chart::PlotConfig plot_config(std::string id, std::string x_label, std::string y_label, bool legend) {
    ui::chart::PlotConfig cfg;
    cfg.id = std::move(id);
    cfg.height = 190;
    cfg.x_label = std::move(x_label);
    cfg.y_label = std::move(y_label);
    cfg.legend = legend;
    return cfg;
}

ui::chart::Stroke stroke(ImU32 colour, float width, ui::chart::LineStyle style = ui::chart::LineStyle::solid) {
    ui::chart::Stroke s;
    s.colour = colour;
    s.width = width;
    s.style = style;
    return s;
}

ui::chart::Line line(std::string name, std::vector<ui::chart::PlotPoint> points, ui::chart::Stroke st) {
    ui::chart::Line l;
    l.name = std::move(name);
    l.points = std::move(points);
    l.stroke = st;
    return l;
}

ui::chart::BarChart bar_chart(std::string name, ImU32 colour) {
    ui::chart::BarChart b;
    b.name = std::move(name);
    b.colour = colour;
    return b;
}

ui::chart::Bar bar(double position, double value, double width, std::string name) {
    ui::chart::Bar b;
    b.position = position;
    b.value = value;
    b.width = width;
    b.name = std::move(name);
    return b;
}

void per_round_plot(const cipher::AvalancheStats& st) {
    ui::chart::PlotConfig cfg = plot_config("cipher_per_round", "round", "% bits changed", false);
    // The axis is made to include 0 to 60, so the 50% line stays in view even for a cipher that
    // barely changes any bits.
    cfg.include_y = {0.0, 60.0};
    ui::chart::Plot plot(std::move(cfg));
    ui::chart::HLine ideal;
    ideal.y = 50.0;
    ideal.stroke = stroke(ui::palette::warning, 1.0f, ui::chart::LineStyle::dashed);
    plot.hline(std::move(ideal));
    plot.line(line("avalanche", series(st.per_round, 100.0), stroke(ui::palette::tab_title, 2.0f)));
    plot.show();
}

void histogram_plot(const cipher::AvalancheStats& st) {
    ui::chart::BarChart bars = bar_chart("trials", ui::palette::tab_title);
    std::uint64_t total = 0;
    for (std::size_t w = 0; w < st.histogram.size(); ++w) {
        // The total turns the ideal distribution into counts comparable with the bars. For 16 bits
        // the chance of exactly 8 changes is about 0.196, so 1000 trials put the curve near 196
        // there.
        total += st.histogram[w];
        bars.bars.push_back(bar(static_cast<double>(w), static_cast<double>(st.histogram[w]), 0.9,
                                fmt::format("{} bits: {} trials", w, st.histogram[w])));
    }
    const std::vector<double> ideal = cipher::binomial_half_pmf(st.bits);
    ui::chart::Plot plot(plot_config("cipher_hist", "# output bits changed", "", true));
    plot.bars(std::move(bars));
    plot.line(line("ideal Binomial(n, ½)", series(ideal, static_cast<double>(total)),
                   stroke(ui::palette::warning, 1.5f)));
    plot.show();
}

void comparison_plot(const cipher::CipherAnalysis& a, const cipher::AesComparison& aes) {
    const double toy_vals[2] = {a.avalanche.avalanche * 100.0, a.keystream_entropy};
    const double aes_vals[2] = {aes.avalanche * 100.0, aes.stream_entropy};
    ui::chart::BarChart toy = bar_chart("toy cipher", ui::palette::warning);
    ui::chart::BarChart ref = bar_chart("AES-256-GCM", ui::palette::success_dark);
    for (int k = 0; k < 2; ++k) {
        const char* unit = k == 0 ? "%" : " bits/B";
        // Each pair straddles its mark at k: a width of 0.38 centred at k - 0.2 and k + 0.2 covers
        // -0.39 to -0.01 and 0.01 to 0.39 for k = 0, leaving a narrow gap between the two.
        toy.bars.push_back(bar(k - 0.2, toy_vals[k], 0.38, fmt::format("toy cipher: {:.2f}{}", toy_vals[k], unit)));
        ref.bars.push_back(bar(k + 0.2, aes_vals[k], 0.38, fmt::format("AES-256-GCM: {:.2f}{}", aes_vals[k], unit)));
    }
    // Percent and bits per byte share the axis; each bar's hover text carries its unit.
    ui::chart::PlotConfig cfg = plot_config("cipher_cmp", "", "", true);
    // Marks are limited to the two group centres, and the formatter tells them apart at 0.5, so no
    // plain numbers appear on this axis.
    cfg.x_marks = [](double, double) { return std::vector<double>{0.0, 1.0}; };
    cfg.x_formatter = [](double v, double) -> std::string {
        return v < 0.5 ? "Avalanche (ideal 50%)" : "Keystream entropy";
    };
    cfg.include_x = {-0.6, 1.6};
    cfg.include_y = {0.0, 60.0};
    ui::chart::Plot plot(std::move(cfg));
    plot.bars(std::move(toy));
    plot.bars(std::move(ref));
    plot.show();
}

void frequency_plot(const cipher::CipherAnalysis& a, const std::optional<cipher::AesComparison>& aes) {
    auto percent_bars = [](std::string name, const cipher::ByteHistogram& h, ImU32 colour) {
        std::uint64_t total = 0;
        // Each histogram is scaled by its own total, so texts of different lengths can share the
        // axis: 3 of 12 bytes show as 25.00%. An empty text returns a chart without bars, which
        // avoids dividing by zero.
        for (auto c : h) total += c;
        ui::chart::BarChart b = bar_chart(std::move(name), colour);
        if (total == 0) return b;
        for (std::size_t v = 0; v < h.size(); ++v) {
            if (h[v] == 0) continue;
            const double pct = 100.0 * static_cast<double>(h[v]) / static_cast<double>(total);
            b.bars.push_back(bar(static_cast<double>(v), pct, 1.0, fmt::format("0x{:02x}: {:.2f}%", v, pct)));
        }
        return b;
    };
    ui::chart::PlotConfig cfg = plot_config("cipher_freq", "", "% of bytes", true);
    cfg.include_x = {0.0, 255.0};
    ui::chart::Plot plot(std::move(cfg));
    plot.bars(percent_bars("plaintext", a.plaintext_histogram, ui::palette::secondary));
    plot.bars(percent_bars("toy ciphertext (ECB)", a.ciphertext_histogram, ui::palette::warning));
    if (aes) plot.bars(percent_bars("AES-256-GCM ciphertext", aes->ciphertext_histogram, ui::palette::success_dark));
    plot.show();
}

void ddt_table(const cipher::SboxAnalysis& s) {
    constexpr ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedSame |
                                      ImGuiTableFlags_NoHostExtendX;
    // One column for the row heading and 16 for the output differences; the loops below must fill
    // exactly that many cells per row.
    if (!ImGui::BeginTable("cipher_ddt", 17, flags)) return;
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("Δ");
    for (int b = 0; b < 16; ++b) {
        ImGui::TableNextColumn();
        const std::string h = fmt::format("{:X}", b);
        ImGui::TextUnformatted(h.c_str());
    }
    for (int a = 0; a < 16; ++a) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        const std::string h = fmt::format("{:X}", a);
        ImGui::TableSetBgColor(ImGuiTableBgTarget_CellBg, ImGui::GetColorU32(ImGuiCol_TableHeaderBg));
        ImGui::TextUnformatted(h.c_str());
        for (int b = 0; b < 16; ++b) {
            ImGui::TableNextColumn();
            const unsigned n = s.ddt[a][b];
            // Row 0 is left plain because equal inputs give equal outputs: its 0 column holds 16
            // for any S-box and says nothing about strength. Elsewhere the tint grows with the
            // count, from alpha 58 for 2 to 254 for 16.
            if (a != 0 && n > 0) {
                // Stronger tint for the entries an attacker would use.
                const int alpha = std::min(255, 30 + static_cast<int>(n) * 14);
                ImGui::TableSetBgColor(ImGuiTableBgTarget_CellBg, ui::with_alpha(ui::palette::warning, alpha));
            }
            const std::string v = std::to_string(n);
            if (n == 0) ImGui::PushStyleColor(ImGuiCol_Text, ui::palette::secondary);
            ImGui::TextUnformatted(v.c_str());
            // The pop repeats the condition of the push, so ImGui's colour stack stays balanced.
            if (n == 0) ImGui::PopStyleColor();
            // Refers to the number just drawn, so the pointer has to be over the text and not
            // merely in the cell.
            if (ImGui::IsItemHovered()) {
                const std::string tip = fmt::format("Δin {:X} → Δout {:X}: {} of 16 inputs", a, b, n);
                ImGui::BeginTooltip();
                ImGui::TextUnformatted(tip.c_str());
                ImGui::EndTooltip();
            }
        }
    }
    ImGui::EndTable();
}

void warning_box(std::string_view text) {
    ui::FrameStyle style;
    // A faint tint of the text colour reads as a light box in either theme.
    style.fill = ui::with_alpha(ImGui::GetColorU32(ImGuiCol_Text), 20);
    style.margin = 6;
    style.rounding = 8;
    style.full_width = true;
    ui::with_frame(style, [&] { ui::label(ui::RichText{std::string(text)}, true); });
}

// Two equal columns; each body draws into its own cell.
template <class L, class R>
void two_columns(const char* id, L&& left, R&& right) {
    // When the table is not shown neither body runs. Otherwise both run before this returns, so
    // callers can pass lambdas that capture locals by reference.
    if (!ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingStretchSame)) return;
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    left();
    ImGui::TableNextColumn();
    right();
    ImGui::EndTable();
}

void cipher_results_panel(CipherSandbox& tab) {
    // The error is drawn above the figures and does not replace them, since an earlier analysis
    // may still be there. The waiting text below shows until a first analysis has been stored.
    if (tab.error) ui::error_line(*tab.error);
    if (!tab.analysis) {
        grey("Computing demo analysis…");
        return;
    }
    const cipher::CipherAnalysis& a = *tab.analysis;
    // Read from the tab and not from the analysis, whose own AES part apply_cipher_poll has
    // emptied. It may be absent, so the tables and plots using it are conditional.
    const auto& aes = tab.aes;

    const auto cards = summary_cards(a);
    if (ImGui::BeginTable("cipher_cards", static_cast<int>(cards.size()), ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableNextRow();
        for (const SummaryCard& c : cards) {
            ImGui::TableNextColumn();
            summary_card(c);
        }
        ImGui::EndTable();
    }

    grey("ECB ciphertext (first blocks): " + a.ciphertext_hex);

    two_columns(
        "cipher_cols_1",
        [&] {
            ui::section_heading("Avalanche per round");
            per_round_plot(a.avalanche);
        },
        [&] {
            ui::section_heading("Bit-difference histogram (1-bit input flip)");
            histogram_plot(a.avalanche);
        });

    space(6);
    two_columns(
        "cipher_cols_2",
        [&] {
            ui::section_heading("Statistical tests on 2^16-byte CTR keystream");
            randomness_table("cipher_tests", a.keystream_tests);
            if (aes) {
                ui::section_heading("Comparison: AES-256-GCM (NIST-standard, vetted)");
                randomness_table("cipher_aes_tests", aes->tests);
            }
            ui::label(ui::RichText{"PASS = p-value ≥ 0.01 (NIST SP 800-22 convention)"}, true);
            if (aes) comparison_plot(a, *aes);
        },
        [&] {
            ui::section_heading("Avalanche matrix: P(out bit j flips | in bit i flips)");
            // avalanche_matrix_view takes points and scales them itself, so the pixel width is
            // divided by the display scale first. At scale 2, 600 pixels are 300 points and give a
            // side of 292; the clamp keeps the side between 120 and 360 points.
            const float avail_pt = ImGui::GetContentRegionAvail().x / ui::dpi_scale();
            avalanche_matrix_view("cipher_matrix", a.avalanche.matrix, std::clamp(avail_pt - 8.0f, 120.0f, 360.0f));
        });

    space(4);
    warning_box(kWarnTests);

    space(6);
    two_columns(
        "cipher_cols_3",
        [&] {
            ui::section_heading("Byte frequency: plaintext vs ciphertext");
            ui::label(ui::RichText{fmt::format("entropy (bits/byte): plaintext {:.2f} · toy ECB {:.2f}",
                                               a.plaintext_entropy, a.ciphertext_entropy)},
                      true);
            frequency_plot(a, aes);
        },
        [&] {
            ui::section_heading("S-box difference distribution table (DDT)");
            ddt_table(a.sbox);
            ui::label(ui::RichText{ddt_summary_line(a.sbox)}, true);
        });

    space(4);
    warning_box(kWarnLinear);
}

void notice_banner() {
    ui::FrameStyle style;
    style.fill = ui::palette::warning_fill;
    style.outline = ui::palette::warning;
    style.outline_width = 1.0f;
    style.rounding = 8;
    style.margin = 6;
    style.full_width = true;
    ui::with_frame(style, [] { ui::experimental_notice(); });
}

}  // namespace

// [SECTION] Frame

void cipher_sandbox_tab_ui(CipherSandbox& tab) {
    tab.shown_once = true;
    // Runs before the panels, so a result that has just arrived is drawn in this frame, while
    // edits made below are picked up by the next one.
    update_cipher_jobs(tab);

    notice_banner();
    space(4);

    // The children scroll separately: the design panel has a fixed 300 points, and a size of 0
    // gives the results the remaining space. Unlike tables, EndChild must be called whatever
    // BeginChild returns.
    ImGui::BeginChild("cipher_cfg_scroll", ImVec2(ui::pt(300), 0), false);
    cipher_design_panel(tab);
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("cipher_results_scroll", ImVec2(0, 0), false);
    cipher_results_panel(tab);
    ImGui::EndChild();
}

}  // namespace qm::tabs
