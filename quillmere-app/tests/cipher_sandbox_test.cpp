/*
 * Tests the cipher design tab from its plain state up to whole frames drawn without a renderer.
 * The first tests call the parsing, preset, layer and text functions directly on a state object.
 * The job tests then follow a request: the rerun flag is consumed by a start, a background job
 * computes, and polling moves its result or error into the state. These wait on a real thread with
 * a time limit, since results arrive at no fixed frame. The last tests draw the tab in a headless
 * ImGui context, mostly from analyses computed in advance.
 */
#include "tabs/cipher_sandbox.hpp"

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <imgui.h>

#include "tabs/avalanche_matrix.hpp"
#include "theme.hpp"

namespace qm::tabs {
namespace {

using cipher::LayerKind;

// Keeps the list order and includes switched-off layers, so comparisons see the arrangement and
// not the switches.
std::vector<LayerKind> kinds(const CipherSandbox& t) {
    std::vector<LayerKind> out;
    for (const auto& l : t.layers) out.push_back(l.kind);
    return out;
}

TEST(CipherSandboxState, Defaults) {
    const CipherSandbox t = cipher_sandbox_initial_state();
    EXPECT_EQ(t.plaintext.size(), 412u);
    EXPECT_EQ(t.plaintext.substr(0, 16), "Attack at dawn. ");
    EXPECT_EQ(t.plaintext.substr(t.plaintext.size() - 15), "Attack at dawn.");
    EXPECT_EQ(t.custom_sbox, "C 5 6 B 9 0 A D 3 E F 8 4 7 1 2");
    EXPECT_EQ(t.key_hex, "5a1e9c07b3d84f26 e2c7046b9fa15d38");
    EXPECT_EQ(kinds(t), (std::vector<LayerKind>{LayerKind::XorKey, LayerKind::Sbox, LayerKind::Permute,
                                                LayerKind::AddKey, LayerKind::Rotate}));
    EXPECT_TRUE(t.layers[0].enabled && t.layers[1].enabled && t.layers[2].enabled);
    EXPECT_FALSE(t.layers[3].enabled || t.layers[4].enabled);
    EXPECT_EQ(t.rounds, 8u);
    EXPECT_EQ(t.sbox_preset, 0u);
    EXPECT_EQ(t.perm_preset, 0u);
    EXPECT_EQ(t.perm_seed, 2024u);
    EXPECT_EQ(t.samples, 128u);
    EXPECT_EQ(t.rotate_bits, 7u);
    // With rerun set from the start, the first frame launches an analysis without any click.
    EXPECT_TRUE(t.wide && t.auto_run && t.rerun);
    EXPECT_FALSE(t.analysis || t.aes || t.error || t.job.busy());
}

TEST(ParseDesignInputs, DefaultsGiveTheStrongDesign) {
    const auto r = parse_design_inputs(cipher_sandbox_initial_state());
    ASSERT_TRUE(r.ok()) << r.error();
    const cipher::CipherSettings& s = r.value();
    EXPECT_EQ(s.sbox_preset, cipher::SboxPreset::Present);
    EXPECT_EQ(s.permutation, cipher::PermutationPreset::PresentStyle);
    EXPECT_EQ(s.rounds, 8u);
    EXPECT_TRUE(s.wide);
    // Only enabled layers reach the settings, in list order, so the five of the state become three
    // here.
    EXPECT_EQ(s.layers, (std::vector<LayerKind>{LayerKind::XorKey, LayerKind::Sbox, LayerKind::Permute}));
    EXPECT_EQ(s.rotation, 7u);
    EXPECT_EQ(s.permutation_seed, 2024u);
    // The two groups of 16 hex digits fill the 128-bit key from the top: the first is key_hi, the
    // second key_lo.
    EXPECT_EQ(s.key_hi, 0x5a1e9c07b3d84f26u);
    EXPECT_EQ(s.key_lo, 0xe2c7046b9fa15d38u);
}

TEST(ParseDesignInputs, ErrorsAndWhatIsIgnored) {
    struct Case {
        const char* name;
        std::size_t sbox_preset;
        std::string custom, key;
        std::string error;  // empty: parses
    };
    // The S-box is checked before the key, so with both wrong its message wins. Custom text
    // matters only when the custom box is selected, by index 3 or anything above it; with index 1
    // the same broken text passes. Sixteen equal digits also parse, because this step doesn't ask
    // for distinct values.
    const Case cases[] = {
        {"short custom S-box wins over a bad key", 3, "C 5 6 B", "", "custom S-box: need exactly 16 hex digits, got 4"},
        {"short custom S-box, good key", 3, "C 5 6 B", "ff", "custom S-box: need exactly 16 hex digits, got 4"},
        {"custom index above 3", 9, "0x12", "ff", "custom S-box: use hex digits 0-F separated by spaces or commas"},
        {"broken custom text ignored", 1, "C 5 6 B", "ff", ""},
        {"empty key", 0, "", "", "key: key is empty"},
        {"bad key", 2, "", "-1", "key: key must be hexadecimal (0-9, a-f)"},
        {"repeated custom values parse", 3, "0000000000000000", "1", ""},
    };
    for (const Case& c : cases) {
        CipherSandbox t = cipher_sandbox_initial_state();
        t.sbox_preset = c.sbox_preset;
        t.custom_sbox = c.custom;
        t.key_hex = c.key;
        const auto r = parse_design_inputs(t);
        if (c.error.empty()) {
            // GoogleTest evaluates the streamed part only when the check fails, so error() isn't
            // called on a successful result.
            EXPECT_TRUE(r.ok()) << c.name << ": " << r.error();
        } else {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_EQ(r.error(), c.error) << c.name;
        }
    }
}

TEST(ParseDesignInputs, AllLayersOffStillParses) {
    CipherSandbox t = cipher_sandbox_initial_state();
    for (auto& l : t.layers) l.enabled = false;
    t.perm_preset = 7;  // counts as Random
    const auto r = parse_design_inputs(t);
    ASSERT_TRUE(r.ok());
    // An empty layer list is no parse error; the analysis itself rejects it later, as
    // CoreErrorKeepsThePreviousAnalysis shows.
    EXPECT_TRUE(r.value().layers.empty());
    EXPECT_EQ(r.value().permutation, cipher::PermutationPreset::Random);
}

TEST(CipherPresets, ResetThenChange) {
    struct Case {
        CipherPreset preset;
        std::size_t sbox, perm;
        std::uint64_t rounds;
        std::vector<LayerKind> enabled;
    };
    const std::vector<LayerKind> strong = {LayerKind::XorKey, LayerKind::Sbox, LayerKind::Permute};
    // Each row lists the full outcome, not just the change: TwoRounds differs from Strong in the
    // rounds alone, LinearSbox in the S-box alone. Arx also reorders, since its AddKey, Rotate,
    // XorKey sequence can't come from the default order by switching layers on and off.
    const Case cases[] = {
        {CipherPreset::Strong, 0, 0, 8, strong},
        {CipherPreset::LinearSbox, 2, 0, 8, strong},
        {CipherPreset::TwoRounds, 0, 0, 2, strong},
        {CipherPreset::NoSp, 1, 1, 8, strong},
        {CipherPreset::Arx, 0, 0, 8, {LayerKind::AddKey, LayerKind::Rotate, LayerKind::XorKey}},
    };
    for (const Case& c : cases) {
        CipherSandbox t = cipher_sandbox_initial_state();
        // A messed-up design, and inputs a preset must leave alone.
        t.layers = {{LayerKind::Rotate, true}, {LayerKind::Sbox, false}, {LayerKind::AddKey, true},
                    {LayerKind::Permute, false}, {LayerKind::XorKey, false}};
        // These values differ from the defaults, so the checks below tell a field that was reset
        // from one that was left alone.
        t.rounds = 13;
        t.wide = false;
        t.rotate_bits = 3;
        t.sbox_preset = 3;
        t.perm_preset = 2;
        t.perm_seed = 5;
        t.samples = 300;
        t.key_hex = "abc";
        t.auto_run = false;
        t.rerun = false;
        apply_cipher_preset(t, c.preset);
        const std::string name(preset_label(c.preset));
        EXPECT_EQ(t.sbox_preset, c.sbox) << name;
        EXPECT_EQ(t.perm_preset, c.perm) << name;
        EXPECT_EQ(t.rounds, c.rounds) << name;
        EXPECT_TRUE(t.wide) << name;
        EXPECT_EQ(t.rotate_bits, 7u) << name;
        EXPECT_TRUE(t.rerun) << name;
        // A preset switches layers off but keeps them in the list, so the user can enable them
        // again.
        EXPECT_EQ(t.layers.size(), 5u) << name;
        std::vector<LayerKind> on;
        for (const auto& l : t.layers) {
            if (l.enabled) on.push_back(l.kind);
        }
        EXPECT_EQ(on, c.enabled) << name;
        // From here on the checks cover what a preset must not touch: seed, sample count, key and
        // the auto switch.
        EXPECT_EQ(t.perm_seed, 5u) << name;
        EXPECT_EQ(t.samples, 300u) << name;
        EXPECT_EQ(t.key_hex, "abc") << name;
        EXPECT_FALSE(t.auto_run) << name;
    }
}

TEST(NoteDesignEdit, OnlyAutoRerunsOnEdits) {
    CipherSandbox t = cipher_sandbox_initial_state();
    t.rerun = false;
    // The second argument says whether this frame changed anything. A false must not request a
    // run, or an idle tab would compute without end.
    note_design_edit(t, false);
    EXPECT_FALSE(t.rerun);
    note_design_edit(t, true);
    EXPECT_TRUE(t.rerun);
    t.rerun = false;
    t.auto_run = false;
    note_design_edit(t, true);
    EXPECT_FALSE(t.rerun) << "with auto off an edit waits for the button";
    apply_cipher_preset(t, CipherPreset::TwoRounds);
    EXPECT_TRUE(t.rerun) << "a preset runs even with auto off";
}

TEST(MoveLayer, SwapsNeighboursOnly) {
    CipherSandbox t = cipher_sandbox_initial_state();
    // True moves a layer towards the front. The first has nothing before it, the last nothing
    // after it, and index 9 lies outside the five layers; each returns false and changes nothing.
    EXPECT_FALSE(move_layer(t, 0, true));
    EXPECT_FALSE(move_layer(t, 4, false));
    EXPECT_FALSE(move_layer(t, 9, true));
    // Rotate moves from index 4 to 3 and AddKey takes its place.
    EXPECT_TRUE(move_layer(t, 4, true));
    EXPECT_EQ(kinds(t), (std::vector<LayerKind>{LayerKind::XorKey, LayerKind::Sbox, LayerKind::Permute,
                                                LayerKind::Rotate, LayerKind::AddKey}));
    EXPECT_TRUE(move_layer(t, 0, false));
    EXPECT_EQ(kinds(t)[0], LayerKind::Sbox);
    EXPECT_FALSE(t.layers[3].enabled);  // the switch travels with its layer
}

TEST(LiveSboxFigures, FollowTheChoiceAndHideOnBadInput) {
    CipherSandbox t = cipher_sandbox_initial_state();
    auto f = live_sbox_figures(t);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->values, "C 5 6 B 9 0 A D 3 E F 8 4 7 1 2");
    EXPECT_EQ(f->summary, "diff. uniformity 4 (best 4) · nonlinearity 4 (best 4)");
    EXPECT_TRUE(f->good);
    t.sbox_preset = 2;
    f = live_sbox_figures(t);
    ASSERT_TRUE(f);
    // A linear S-box sends a given input difference to one fixed output difference, so a single
    // table entry collects all 16 inputs, and nonlinearity drops to 0.
    EXPECT_EQ(f->summary, "diff. uniformity 16 (best 4) · nonlinearity 0 (best 4)");
    EXPECT_FALSE(f->good);
    t.key_hex = "";
    // An unusable key hides the figures too, although they describe the S-box alone.
    EXPECT_FALSE(live_sbox_figures(t));
}

TEST(RoundKeyLines, AtMostFourPaddedToTheBlock) {
    // Five keys, of which the last must not show. The third has nine hex digits and is padded to
    // 16 for the wide block; the narrow block uses four digits.
    const std::vector<std::uint64_t> keys = {0x1, 0xabcd, 0x123456789, 0xffff, 0x5};
    EXPECT_EQ(round_key_lines(keys, true),
              (std::vector<std::string>{"k0 = 0000000000000001", "k1 = 000000000000abcd", "k2 = 0000000123456789",
                                        "k3 = 000000000000ffff"}));
    EXPECT_EQ(round_key_lines({0x1, 0xabcd}, false), (std::vector<std::string>{"k0 = 0001", "k1 = abcd"}));
}

// Runs the analysis directly on the calling thread. Both value() calls need a design that parses
// and has a layer enabled, which holds for the default state with the presets used here.
cipher::CipherAnalysis analysis_of(std::size_t sbox_preset) {
    CipherSandbox t = cipher_sandbox_initial_state();
    t.sbox_preset = sbox_preset;
    const auto s = parse_design_inputs(t).value();
    return cipher::build_cipher(s, cipher::Bytes(t.plaintext.begin(), t.plaintext.end()), t.samples).value();
}

TEST(SummaryCards, StrongAndLinearDesigns) {
    const auto strong = summary_cards(analysis_of(0));
    EXPECT_EQ(strong[0].title, "Avalanche");
    EXPECT_EQ(strong[0].subtitle, "ideal 50%");
    EXPECT_TRUE(strong[0].good);
    // The measured percentage isn't pinned down, only its unit.
    EXPECT_EQ(strong[0].value.back(), '%');
    EXPECT_EQ(strong[1].title, "Worst SAC cell");
    // The plus-minus sign takes two bytes in UTF-8, hence a prefix of length 2.
    EXPECT_EQ(strong[1].value.substr(0, 2), "±");
    EXPECT_EQ(strong[2].value, "4 / 4");
    EXPECT_TRUE(strong[2].good);
    EXPECT_EQ(strong[3].title, "CTR stat. tests");
    EXPECT_EQ(strong[3].subtitle, "p ≥ 0.01");
    EXPECT_EQ(strong[4].value, "✔ OK");
    EXPECT_TRUE(strong[4].good);

    const auto linear = summary_cards(analysis_of(2));
    EXPECT_EQ(linear[2].value, "16 / 0");
    EXPECT_FALSE(linear[2].good);

    // Starts from a real analysis and spoils chosen fields, so every card can be driven to its bad
    // side without searching for a design that does it.
    cipher::CipherAnalysis broken = analysis_of(0);
    broken.decrypt_ok = false;
    broken.keystream_tests[1].pass = false;
    broken.avalanche.avalanche = 0.52;
    broken.avalanche.worst_bias = 0.2;
    const auto bad = summary_cards(broken);
    EXPECT_EQ(bad[0].value, "52.0%");
    EXPECT_FALSE(bad[0].good);  // off by exactly 0.02 is not good
    EXPECT_EQ(bad[1].value, "±0.20");
    EXPECT_FALSE(bad[1].good);
    // Only one test was forced to fail, so the passes are counted rather than assumed.
    std::size_t passed = 0;
    for (const auto& r : broken.keystream_tests) passed += r.pass ? 1 : 0;
    EXPECT_EQ(bad[3].value, std::to_string(passed) + "/4");
    EXPECT_FALSE(bad[3].good);
    EXPECT_EQ(bad[4].value, "✖ FAIL");
    EXPECT_FALSE(bad[4].good);
}

TEST(DdtSummaryLine, NamesTheBestDifferentialAndBias) {
    // An entry of 4 means that 4 of the 16 inputs follow the differential, hence 4/16.
    EXPECT_EQ(ddt_summary_line(cipher::sbox_analysis(cipher::PRESENT_SBOX)),
              "max entry (Δin≠0) = 4 → best differential holds with prob 4/16. Max linear bias 4/8.");
}

// [SECTION] The job: polling outcomes and the defer policy

CipherAnalysisMessage ok_message(bool with_aes) {
    // Wraps a successful result as the job would deliver it. The AES side is optional, as it is in
    // a run that doesn't recompute it.
    cipher::CipherAnalysis a = analysis_of(0);
    if (with_aes) a.aes = cipher::aes_comparison({}, 1).value();
    return a;
}

TEST(ApplyCipherPoll, Outcomes) {
    CipherSandbox t = cipher_sandbox_initial_state();
    t.error = "old";
    // A good result clears the old error and splits in two: the AES part moves to the tab's own
    // field.
    apply_cipher_poll(t, {app::JobState::Done, ok_message(true)});
    ASSERT_TRUE(t.analysis && t.aes);
    EXPECT_FALSE(t.error);
    EXPECT_FALSE(t.analysis->aes) << "the AES side lives in the tab, not in the analysis";

    // A result without the AES side keeps the one shown.
    t.aes->avalanche = 0.123;
    // The marker value 0.123 would vanish if the missing AES side overwrote the one on show.
    apply_cipher_poll(t, {app::JobState::Done, ok_message(false)});
    ASSERT_TRUE(t.aes);
    EXPECT_EQ(t.aes->avalanche, 0.123);

    // An error replaces the message but leaves the earlier figures on screen.
    apply_cipher_poll(t, {app::JobState::Done, CipherAnalysisMessage(cipher::Error{"enable at least one layer"})});
    EXPECT_EQ(t.error, "enable at least one layer");
    EXPECT_TRUE(t.analysis && t.aes);

    // A failed job carries no message, so the tab supplies the text itself.
    apply_cipher_poll(t, {app::JobState::Failed, std::nullopt});
    EXPECT_EQ(t.error, "analysis thread stopped unexpectedly");
    EXPECT_TRUE(t.analysis);

    // Neither state brings news, so even the last error has to stay.
    apply_cipher_poll(t, {app::JobState::Pending, std::nullopt});
    apply_cipher_poll(t, {app::JobState::Idle, std::nullopt});
    EXPECT_EQ(t.error, "analysis thread stopped unexpectedly");
}

TEST(TakeCipherStart, RecomputesAesOnlyForANewPlaintext) {
    CipherSandbox t = cipher_sandbox_initial_state();
    // Taking a start consumes the request, which is why the second call below returns nothing.
    auto in = take_cipher_start(t);
    ASSERT_TRUE(in);
    EXPECT_FALSE(t.rerun);
    EXPECT_TRUE(in->with_aes) << "nothing kept yet";
    EXPECT_EQ(in->samples, 128u);
    EXPECT_EQ(std::string(in->plaintext.begin(), in->plaintext.end()), t.plaintext);
    EXPECT_FALSE(take_cipher_start(t)) << "no request, no start";

    // Any AES result counts as kept, even a default one. As the plaintext equals that of the last
    // start, the comparison needn't run again.
    t.aes = cipher::AesComparison{};
    t.key_hex = "1234";
    t.rerun = true;
    in = take_cipher_start(t);
    ASSERT_TRUE(in);
    EXPECT_FALSE(in->with_aes) << "only the key changed";
    // A short key lands in the low half.
    EXPECT_EQ(in->settings.key_lo, 0x1234u);

    t.plaintext += "!";
    t.rerun = true;
    in = take_cipher_start(t);
    ASSERT_TRUE(in);
    EXPECT_TRUE(in->with_aes) << "plaintext changed";
    // The plaintext of this start is remembered for the next comparison: 412 characters plus the
    // added one.
    EXPECT_EQ(t.last_plaintext.size(), 413u);

    t.key_hex = "";
    t.rerun = true;
    t.analysis = analysis_of(0);
    // Bad input uses up the request as well; if rerun stayed set, each frame would parse and fail
    // again until the next edit.
    EXPECT_FALSE(take_cipher_start(t));
    EXPECT_EQ(t.error, "key: key is empty");
    EXPECT_FALSE(t.rerun);
    EXPECT_TRUE(t.analysis) << "the previous analysis stays";
}

// Frames until the job slot is empty again (the analysis takes milliseconds).
void run_until_idle(CipherSandbox& t) {
    // The deadline turns a job that never finishes into a failed check instead of a hanging test.
    // A steady clock isn't moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (t.job.busy() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Polls without starting anything, so a pending request isn't served while waiting.
        poll_cipher_job(t);
    }
    // A fatal check in a helper leaves only the helper; the calling test carries on.
    ASSERT_FALSE(t.job.busy());
}

TEST(CipherJobs, ChangeDuringARunShowsThatResultThenRunsOnceMore) {
    CipherSandbox t = cipher_sandbox_initial_state();
    update_cipher_jobs(t);  // the first frame starts the demo analysis
    ASSERT_TRUE(t.job.busy());
    EXPECT_FALSE(t.rerun);

    // Two edits while it runs: one request, served with the latest inputs.
    t.rounds = 3;
    // The slot is busy, so this update can't start a run; the request waits. The second edit sets
    // the same flag again, so the two edits add up to one run.
    t.rerun = true;
    update_cipher_jobs(t);
    t.rounds = 2;
    t.rerun = true;

    // Frames until the first result lands; the same frame starts the deferred run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!t.analysis && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Unlike a bare poll, this call both takes in a finished result and starts a waiting
        // request, which is what the busy check after the loop relies on.
        update_cipher_jobs(t);
    }
    ASSERT_TRUE(t.analysis);
    // There is one more round key than rounds: 9 keys belong to the 8 rounds in force when the job
    // started, not to the later edits.
    EXPECT_EQ(t.analysis->round_keys.size(), 9u) << "the running job's result is shown first";
    EXPECT_TRUE(t.aes);
    EXPECT_TRUE(t.job.busy()) << "the deferred run started";
    EXPECT_FALSE(t.rerun);

    run_until_idle(t);
    ASSERT_TRUE(t.analysis);
    EXPECT_EQ(t.analysis->round_keys.size(), 3u) << "latest inputs: 2 rounds";
    update_cipher_jobs(t);
    EXPECT_FALSE(t.job.busy()) << "exactly one more run";
    EXPECT_FALSE(t.error);
}

TEST(CipherJobs, CoreErrorKeepsThePreviousAnalysis) {
    CipherSandbox t = cipher_sandbox_initial_state();
    update_cipher_jobs(t);
    run_until_idle(t);
    ASSERT_TRUE(t.analysis);
    // This design still parses, so the error has to come from the job rather than from the input
    // check.
    for (auto& l : t.layers) l.enabled = false;
    t.rerun = true;
    update_cipher_jobs(t);
    run_until_idle(t);
    EXPECT_EQ(t.error, "enable at least one layer");
    EXPECT_TRUE(t.analysis);
}

// [SECTION] Avalanche matrix colours

TEST(AvalancheColour, EndsNeutralAndBlend) {
    struct Case {
        double p;
        ImU32 colour;
    };
    // Colours blend from neutral at 0.5 towards either end. At 0.25 the result is halfway between
    // (42, 47, 56) and (30, 96, 200): 36, 71.5 rounded to 72, and 128. A value of -3 is clamped to
    // the low end.
    const Case cases[] = {
        {0.5, IM_COL32(42, 47, 56, 255)},   {0.0, IM_COL32(30, 96, 200, 255)},
        {1.0, IM_COL32(255, 138, 48, 255)}, {0.25, IM_COL32(36, 72, 128, 255)},
        {-3.0, IM_COL32(30, 96, 200, 255)}, {0.75, IM_COL32(149, 93, 52, 255)},
    };
    for (const Case& c : cases) EXPECT_EQ(avalanche_colour(c.p), c.colour) << "p = " << c.p;
    EXPECT_EQ(avalanche_cell_text(3, 17, 0.525), "in bit 3 → out bit 17: 0.53");
}

}  // namespace
}  // namespace qm::tabs

// [SECTION] Drawing, headless (no renderer)

namespace qm::tabs {
namespace {

// Gives each test its own ImGui context, so no widget state carries over from one to the next.
class CipherSandboxFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Keeps ImGui from reading or writing a settings file, which would tie the layout to
        // earlier runs.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 820);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Fetching the pixels builds the font atlas. No renderer backend does it here, and
        // NewFrame needs it built; the pixels themselves go unused.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    void TearDown() override { ImGui::DestroyContext(ctx_); }

    // One frame of the tab in a full-screen window; returns the vertices drawn.
    int frame(CipherSandbox& t) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("cipher_frame", nullptr, ImGuiWindowFlags_NoDecoration);
        cipher_sandbox_tab_ui(t);
        ImGui::End();
        ImGui::Render();
        // The draw data is complete only after Render. A count above 0 shows that something was
        // drawn, not that it looks right.
        return ImGui::GetDrawData()->TotalVtxCount;
    }

    ImGuiContext* ctx_ = nullptr;
};

// A finished analysis without running a job.
CipherSandbox finished(CipherSandbox t) {
    // Without this the first frame would start a job, and the drawing test expects none.
    t.rerun = false;
    const auto s = parse_design_inputs(t).value();
    const cipher::Bytes pt(t.plaintext.begin(), t.plaintext.end());
    // The small sample counts keep this quick; the figures only have to exist to be drawn.
    t.analysis = cipher::build_cipher(s, pt, 16).value();
    t.aes = cipher::aes_comparison(pt, 4).value();
    return t;
}

// The job may still be running when the test ends, as only the start is checked.
TEST_F(CipherSandboxFrame, FirstFrameStartsTheDemoAnalysis) {
    CipherSandbox t = cipher_sandbox_initial_state();
    EXPECT_GT(frame(t), 0);
    EXPECT_TRUE(t.shown_once);
    EXPECT_TRUE(t.job.busy());
    EXPECT_FALSE(t.rerun);
}

TEST_F(CipherSandboxFrame, DrawsEveryDesignInBothThemes) {
    CipherSandbox wide = finished(cipher_sandbox_initial_state());
    CipherSandbox narrow = cipher_sandbox_initial_state();
    narrow.wide = false;
    narrow.sbox_preset = 3;
    narrow.perm_preset = 2;
    narrow.layers[4].enabled = true;  // shows the rotate slider
    // The options are set first because the analysis is computed from them. The failing tab below
    // goes the other way round: its key is emptied afterwards, since finished() needs input that
    // parses.
    narrow = finished(std::move(narrow));
    CipherSandbox failing = finished(cipher_sandbox_initial_state());
    failing.error = "enable at least one layer";
    failing.key_hex = "";  // the input error under the run button
    CipherSandbox no_aes = finished(cipher_sandbox_initial_state());
    no_aes.aes.reset();
    // Has no analysis at all, so it covers the tab before any result, with an error showing.
    CipherSandbox before_first = cipher_sandbox_initial_state();
    before_first.rerun = false;
    before_first.error = "key: key is empty";

    for (bool dark : {true, false}) {
        app::apply_theme(ctx_, dark);
        for (CipherSandbox* t : {&wide, &narrow, &failing, &no_aes, &before_first}) {
            // Several frames, because ImGui lays out some content with sizes measured in the frame
            // before.
            for (int i = 0; i < 3; ++i) EXPECT_GT(frame(*t), 0) << "dark " << dark;
            EXPECT_FALSE(t->job.busy()) << "drawing alone starts nothing";
        }
    }
}

}  // namespace
}  // namespace qm::tabs
