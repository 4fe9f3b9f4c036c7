#pragma once
// The lattice tab's state and everything its sections derive from it each frame, as plain
// functions; the tab only draws what these return.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lattice/attack.hpp"
#include "lattice/geometry.hpp"
#include "lattice/lwe.hpp"
#include "lattice/reduction.hpp"

namespace qm::lattice {

enum class LatticeSection : std::uint8_t { Geometry, ReductionCvp, LwePlayground, WhyQuantumResistant };
inline constexpr std::array<std::string_view, 4> SECTION_LABELS = {
    "Lattice geometry", "Basis reduction & CVP", "LWE playground", "Why it's quantum-resistant"};

// Its default key has an invertible first 8×8 block, so the noiseless attack shows the recovery.
inline constexpr std::uint64_t DEMO_SEED = 2024;

struct BitDemo {
    LweCiphertext ciphertext;
    std::uint8_t sent;
    LweDecryption decryption;
};

struct LatticeState {
    LatticeSection section = LatticeSection::Geometry;
    Basis2 basis{{5, 1}, {-1, 4}};
    std::int64_t scramble_k = 3;
    Vec2 target{7.6, 6.3};
    bool show_babai_cells = true;
    std::size_t reduction_step = 0;
    LweParams params;
    std::uint64_t seed = DEMO_SEED;
    Rng rng = Rng::from_u64(DEMO_SEED);
    LweKey key;
    LweKey noiseless_key;
    LweAttackResult attack;
    LweAttackResult attack_noiseless;
    std::vector<DecryptionSample> decrypt_samples;
    std::vector<std::pair<double, double>> error_curve;
    std::optional<BitDemo> bit_demo;
    std::optional<MessageRoundTrip> message_demo;
    std::string message = "PQC";
};

LatticeState lattice_initial_state();
void lwe_refresh(LatticeState& state);

// [SECTION] Lattice geometry
inline constexpr Basis2 DEFAULT_BASIS{{5, 1}, {-1, 4}};
inline constexpr Vec2 DEFAULT_TARGET{7.6, 6.3};
void reset_geometry_demo(LatticeState& state);  // "↺ Reset demo"

struct GridRow {
    std::string label, good, bad;
};
struct Verdict {
    bool ok;
    std::string text;
};
struct GeometryReport {
    bool independent = false;
    std::vector<GridRow> rows;  // after the header row
    std::optional<std::string> closest_line;
    std::optional<Verdict> verdict;
};
GeometryReport geometry_report(const Basis2& basis, std::int64_t k, Vec2 target);

struct ViewBox {
    double x_min, x_max, y_min, y_max;
};
// Box around the key points with a margin, at most ±60, widened to the plot's aspect.
ViewBox fit_view_box(const std::vector<Vec2>& key_points, double margin, double width, double height);
std::vector<Vec2> geometry_key_points(const Basis2& basis, std::int64_t k, Vec2 target);
double geometry_plot_height(double available_height);   // minus 40, within 380..540
double reduction_plot_height(double available_height);  // minus 10, within 380..560

// [SECTION] Basis reduction & CVP
struct ReductionData {
    Basis2 bad;
    ReductionResult log;
    std::size_t count;
    Basis2 current;
};
// Clamps state.reduction_step to the log length, as the frame does before drawing.
ReductionData prepare_reduction(LatticeState& state);

enum class StepperAction { First, Back, Forward, Last };
std::size_t step_after(StepperAction action, std::size_t step, std::size_t count);

struct StepRow {
    std::string index, text, hadamard, det;
};
std::vector<StepRow> reduction_step_rows(const ReductionData& data);
struct ReductionReport {
    std::string current_line;
    std::vector<std::string> babai_lines;  // coords, rounded, exact CVP
    std::optional<Verdict> verdict;
    std::vector<std::string> shortest_lines;
};
ReductionReport reduction_report(const ReductionData& data, Vec2 target);
std::vector<Vec2> reduction_key_points(const ReductionData& data, Vec2 target);

// [SECTION] LWE playground
inline constexpr std::array<std::int64_t, 6> Q_CHOICES = {97, 257, 769, 1153, 3329, 7681};
std::string noise_line(const LweParams& params);
struct MeasuredLine {
    std::string text;
    bool all_correct;
};
MeasuredLine measured_line(const std::vector<DecryptionSample>& samples);
double too_much_noise_sigma(const LweParams& params);
std::vector<std::string> bit_demo_lines(const BitDemo& demo);  // three: subset, decryption, verdict
bool bit_demo_correct(const BitDemo& demo);
std::string message_line(const MessageRoundTrip& demo, std::string_view message, std::uint64_t n);
std::string attack_title_current(double sigma);
inline constexpr std::string_view ATTACK_TITLE_NOISELESS = "σ = 0 (same A and s, no error):";

struct KeyGridLayout {
    std::size_t cols;
    bool ellipsis;
    std::size_t rows;
    std::optional<std::string> more_rows;  // "… {m − 8} more rows"
};
KeyGridLayout key_grid_layout(const LweKey& key);
std::string signed_error_text(std::int64_t e);  // "+2", "-1", "+0"

// [SECTION] Charts and comparison tables
struct HistogramBar {
    double center, height, width;
};
struct Histogram {
    double lo, width;
    std::array<std::uint32_t, 128> sent0{}, sent1{};
};
std::size_t histogram_bin(std::int64_t centered, std::int64_t q);
Histogram decryption_histogram(const std::vector<DecryptionSample>& samples, std::int64_t q);
std::vector<HistogramBar> histogram_bars(const Histogram& h, bool sent_one);
std::vector<std::pair<double, double>> prediction_points(const LweParams& params);  // 101 points

struct MlKemParamSet {
    std::string_view name;
    std::uint64_t n, k, public_key, secret_key, ciphertext, shared_secret;
    std::uint32_t q, eta1, eta2, du, dv, category;
};
extern const std::array<MlKemParamSet, 3> MLKEM_PARAM_SETS;
std::string mlkem_category_text(std::uint32_t category);

}  // namespace qm::lattice
