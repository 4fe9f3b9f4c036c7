#include "emu/ai_attack.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace qm::emu {

namespace {

constexpr std::uint64_t MIN_PAIRS = 100;
constexpr double BASE_RATE = 0.05;
constexpr std::uint64_t QUICK_AVALANCHE_SEED = 11;

// ±1 per difference bit, laid out sample after sample for the training loops.
struct FeatureSet {
    std::vector<float> x;  // count × n; ±1 is exact in a float, and half the memory traffic
    std::vector<std::uint8_t> y;
    std::size_t n = 0;
    std::size_t count() const { return y.size(); }
    const float* row(std::size_t i) const { return x.data() + i * n; }
};

Result<FeatureSet> collect(const PreparedKey& pk, Machine& m, BlockDraws& draws, std::uint64_t pairs, Block delta) {
    FeatureSet set;
    set.n = pk.program.block_bits;
    set.x.resize(pairs * set.n);
    set.y.resize(pairs);
    for (std::uint64_t i = 0; i < pairs; ++i) {
        auto s = ai_sample_pair(pk, m, draws, i, delta);
        if (!s) return fail(s.error());
        float* row = set.x.data() + i * set.n;
        for (std::size_t half = 0; half * 64 < set.n; ++half) {
            const std::uint64_t bits = static_cast<std::uint64_t>(s->feature >> (64 * half));
            // Arithmetic, not a branch: the bits are random, a branch would mispredict half the time.
            for (std::size_t k = 0; k < 64 && half * 64 + k < set.n; ++k) {
                row[half * 64 + k] = static_cast<float>(static_cast<int>((bits >> k) & 1) * 2 - 1);
            }
        }
        set.y[i] = s->label ? 1 : 0;
    }
    return set;
}

struct Model {
    std::vector<double> w;
    double b = 0;

    double score(const float* x) const {
        // Eight running sums (n is a multiple of 32) keep the additions independent, so the
        // loop vectorises; the order is fixed, so results stay the same run to run.
        double acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        const double* wk = w.data();
        for (std::size_t k = 0; k < w.size(); k += 8) {
            for (std::size_t l = 0; l < 8; ++l) acc[l] += static_cast<double>(x[k + l]) * wk[k + l];
        }
        return (((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]))) + b;
    }
    // e^(−s) may overflow to infinity: p is then 0, as it should be.
    static double probability_of(double s) { return 1.0 / (1.0 + std::exp(-s)); }
    double probability(const float* x) const { return probability_of(score(x)); }
    // p ≥ ½ without the exponential where the sign of s already decides it: for s < −1e-6,
    // e^(−s) > 1 + 1e-7 and p < ½; only a hair below zero can round to ½.
    bool predicts_true(const float* x) const {
        double s = score(x);
        if (s >= 0) return true;
        if (s < -1e-6) return false;
        return probability_of(s) >= 0.5;
    }
    double accuracy(const FeatureSet& set) const {
        std::uint64_t correct = 0;
        for (std::size_t i = 0; i < set.count(); ++i) {
            bool predicted = predicts_true(set.row(i));
            if (predicted == (set.y[i] != 0)) ++correct;
        }
        return static_cast<double>(correct) / static_cast<double>(set.count());
    }
};

}  // namespace

Result<AiSample> ai_sample_pair(const PreparedKey& prepared, Machine& machine, BlockDraws& draws, std::uint64_t index,
                                Block delta) {
    const std::uint32_t n = prepared.program.block_bits;
    Block x = draws.block(n);
    bool is_delta = index % 2 == 0;
    Block x2 = is_delta ? x ^ delta : draws.block(n);
    auto a = run_entry(prepared, machine, prepared.program.encrypt, x);
    if (!a) return fail(a.error());
    auto b = run_entry(prepared, machine, prepared.program.encrypt, x2);
    if (!b) return fail(b.error());
    return AiSample{a->output ^ b->output, is_delta};
}

Result<AiAttackResult> ai_attack(const PreparedKey& prepared, const AiAttackOptions& options) {
    const std::uint32_t n = prepared.program.block_bits;
    if (options.delta_bit >= n) {
        return fail(fmt::format("input-difference bit {} is outside the {}-bit block", options.delta_bit, n));
    }
    if (options.train_pairs < MIN_PAIRS || options.test_pairs < MIN_PAIRS) {
        return fail("need at least 100 training and 100 test pairs");
    }
    AiAttackResult res;
    res.delta = static_cast<Block>(1) << options.delta_bit;
    res.block_bits = n;
    res.encryptions = 2 * (options.train_pairs + options.test_pairs);

    Machine m = new_machine(prepared);
    BlockDraws draws(options.seed);  // the test set continues where the training set stopped
    auto train = collect(prepared, m, draws, options.train_pairs, res.delta);
    if (!train) return fail(train.error());
    auto test = collect(prepared, m, draws, options.test_pairs, res.delta);
    if (!test) return fail(test.error());

    Model model{std::vector<double>(n, 0.0), 0.0};
    const std::uint64_t epochs = std::max<std::uint64_t>(options.epochs, 1);
    for (std::uint64_t e = 0; e < epochs; ++e) {
        const double rate = BASE_RATE / (0.5 * static_cast<double>(e) + 1.0);
        // Each update is fused with the next sample's score; the sums run in score()'s order,
        // so the numbers are the same as scoring afterwards.
        const std::size_t count = train->count();
        double s = model.score(train->row(0));
        for (std::size_t i = 0; i < count; ++i) {
            const float* x = train->row(i);
            const float* next = train->row(i + 1 < count ? i + 1 : i);
            const double g = (Model::probability_of(s) - static_cast<double>(train->y[i])) * rate;
            double acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            double* w = model.w.data();
            for (std::size_t k = 0; k < n; k += 8) {
                for (std::size_t l = 0; l < 8; ++l) {
                    w[k + l] -= g * static_cast<double>(x[k + l]);
                    acc[l] += static_cast<double>(next[k + l]) * w[k + l];
                }
            }
            model.b -= g;
            s = (((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]))) + model.b;
        }
        res.curve.emplace_back(e + 1, model.accuracy(*test));
    }
    res.train_accuracy = model.accuracy(*train);
    res.test_accuracy = model.accuracy(*test);
    res.z_score = (res.test_accuracy - 0.5) / (0.5 / std::sqrt(static_cast<double>(options.test_pairs)));
    res.ai_wins = res.z_score > AI_WIN_Z;
    res.bias = model.b;
    res.weights = model.w;

    std::vector<std::pair<std::uint64_t, double>> ranked;
    for (std::uint64_t k = 0; k < n; ++k) ranked.emplace_back(k, res.weights[k]);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return std::abs(a.second) > std::abs(b.second); });
    ranked.resize(std::min<std::size_t>(n, 8));
    res.top_bits = std::move(ranked);
    return res;
}

std::string ai_verdict_text(const AiAttackResult& r) {
    if (r.ai_wins) {
        return fmt::format(
            "AI WINS: tells your cipher from random {:.1f}% of the time (z = {:.1f}) — a learnable statistical weakness",
            100.0 * r.test_accuracy, r.z_score);
    }
    return fmt::format("AI fails: {:.1f}% ≈ coin flip (z = {:.1f}) — no pattern this model can learn (not a proof of "
                       "security)",
                       100.0 * r.test_accuracy, r.z_score);
}

Result<AiAttackResult> ai_attack_job(PreparedKey prepared, AiAttackOptions options) {
    return ai_attack(prepared, options);
}

Result<double> quick_avalanche(const PreparedKey& prepared, std::uint64_t samples) {
    const std::uint32_t n = prepared.program.block_bits;
    Machine m = new_machine(prepared);
    BlockDraws draws(QUICK_AVALANCHE_SEED);
    std::uint64_t total = 0;
    for (std::uint64_t s = 0; s < samples; ++s) {
        Block x = draws.block(n);
        auto y = run_entry(prepared, m, prepared.program.encrypt, x);
        if (!y) return fail(y.error());
        for (std::uint32_t i = 0; i < n; ++i) {
            auto y2 = run_entry(prepared, m, prepared.program.encrypt, x ^ (static_cast<Block>(1) << i));
            if (!y2) return fail(y2.error());
            total += popcount128(y->output ^ y2->output);
        }
    }
    const double dn = static_cast<double>(n);
    return static_cast<double>(total) / (static_cast<double>(std::max<std::uint64_t>(samples, 1)) * dn * dn);
}

}  // namespace qm::emu
