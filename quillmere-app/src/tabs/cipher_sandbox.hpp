#pragma once
// ⚙ Cipher Sandbox tab: design a toy SPN and measure it beside AES-256-GCM.
// The analysis runs on a background job; what the frame shows and starts is decided by the
// plain functions below, which tests drive without a window.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/aes_compare.hpp"
#include "cipher/analysis.hpp"
#include "cipher/result.hpp"
#include "cipher/spn.hpp"
#include "job.hpp"

namespace qm::tabs {

// One message per analysis job: the analysis (with the AES side when it was recomputed)
// or the core's error text.
using CipherAnalysisMessage = cipher::Result<cipher::CipherAnalysis>;

struct CipherLayer {
    cipher::LayerKind kind;
    bool enabled;
};

inline constexpr std::string_view kDefaultCipherPlaintext =
    "Attack at dawn. The quick brown fox jumps over the lazy dog. Cryptography is the practice of secure "
    "communication in the presence of adversaries. A block cipher should behave like a random permutation: "
    "flipping a single plaintext bit should flip about half of the ciphertext bits. Never roll your own crypto "
    "for real data; use vetted standards such as AES-256-GCM. Attack at dawn. Attack at dawn. Attack at dawn.";

inline constexpr std::string_view kAnalysisThreadFailed = "analysis thread stopped unexpectedly";

struct CipherSandbox {
    // Each of the five kinds exactly once; the user reorders them and switches them.
    std::vector<CipherLayer> layers;
    std::string custom_sbox;
    std::string key_hex;
    std::string plaintext;
    std::optional<cipher::CipherAnalysis> analysis;
    std::optional<cipher::AesComparison> aes;  // kept across analyses that did not recompute it
    cipher::Bytes last_plaintext;              // what the last started analysis used
    std::optional<std::string> error;
    app::Job<CipherAnalysisMessage> job;
    std::uint64_t rounds = 8;
    std::size_t sbox_preset = 0;  // PRESENT, Identity, Linear, then Custom (3 and above)
    std::size_t perm_preset = 0;  // PRESENT-style, Identity, then Random (2 and above)
    std::uint64_t perm_seed = 2024;
    std::uint64_t samples = 128;
    std::uint32_t rotate_bits = 7;
    bool wide = true;
    bool auto_run = true;
    bool rerun = true;  // an analysis is requested: started once no job is pending
    bool shown_once = false;
};

CipherSandbox cipher_sandbox_initial_state();
void cipher_sandbox_tab_ui(CipherSandbox& tab);

// [SECTION] Decisions (no drawing)

cipher::Result<cipher::CipherSettings> parse_design_inputs(const CipherSandbox& tab);

// The job body: build_cipher and, when asked, the AES comparison.
CipherAnalysisMessage cipher_analysis_job(const cipher::CipherJobInput& input);

// Step 1 of a frame: one non-blocking poll of the job and what it brings.
void poll_cipher_job(CipherSandbox& tab);
// Applies one poll outcome (split out so that tests can hand in any outcome).
void apply_cipher_poll(CipherSandbox& tab, app::JobPoll<CipherAnalysisMessage> poll);
// Step 2 of a frame: when no job is pending and a run is requested, clears the request and
// returns the job input (the AES side flagged when it must be recomputed), or stores the
// input error and returns nothing.
std::optional<cipher::CipherJobInput> take_cipher_start(CipherSandbox& tab);
// Steps 1 and 2 together, starting the job: what every frame does before drawing.
void update_cipher_jobs(CipherSandbox& tab);

// An input edited in this frame asks for a rerun only while `auto` is on.
void note_design_edit(CipherSandbox& tab, bool changed);

enum class CipherPreset { Strong, LinearSbox, TwoRounds, NoSp, Arx };
inline constexpr std::array<CipherPreset, 5> kCipherPresets = {
    CipherPreset::Strong, CipherPreset::LinearSbox, CipherPreset::TwoRounds, CipherPreset::NoSp, CipherPreset::Arx};
std::string_view preset_label(CipherPreset p);
// Resets the design to the default layers, S-box, permutation, rounds, rotation and width,
// applies the preset's change and requests a run.
void apply_cipher_preset(CipherSandbox& tab, CipherPreset p);

std::string_view layer_label(cipher::LayerKind kind);
// A swap of row `row` with its neighbour above (up) or below; false when there is none.
bool move_layer(CipherSandbox& tab, std::size_t row, bool up);

// "diff. uniformity 4 (best 4) · nonlinearity 4 (best 4)" and whether it is the best value.
struct SboxFigures {
    std::string values;   // "C 5 6 B …"
    std::string summary;  // the line under it
    bool good = false;
};
std::optional<SboxFigures> live_sbox_figures(const CipherSandbox& tab);

// "k0 = 0123…": at most four, zero-padded to the block width shown now.
std::vector<std::string> round_key_lines(const std::vector<std::uint64_t>& keys, bool wide);

struct SummaryCard {
    std::string title, value, subtitle;
    bool good = false;
};
std::array<SummaryCard, 5> summary_cards(const cipher::CipherAnalysis& a);

// "max entry (Δin≠0) = … Max linear bias …/8."
std::string ddt_summary_line(const cipher::SboxAnalysis& s);

}  // namespace qm::tabs
