#pragma once
// A one-neuron distinguisher: logistic regression on ciphertext differences of Δ pairs
// against random pairs.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "emu/draws.hpp"
#include "emu/result.hpp"
#include "emu/runner.hpp"

namespace qm::emu {

struct AiAttackOptions {
    std::uint64_t train_pairs = 4000;  // at least 100
    std::uint64_t test_pairs = 1333;   // at least 100
    std::uint64_t epochs = 10;         // 0 runs one pass
    std::uint64_t seed = 2019;
    std::uint32_t delta_bit = 0;       // below n
};

struct AiSample {
    Block feature = 0;  // E(x) ⊕ E(x′)
    bool label = false; // true for a Δ pair
};

struct AiAttackResult {
    Block delta = 0;
    std::vector<double> weights;                          // n, entry k for bit k
    std::vector<std::pair<std::uint64_t, double>> curve;  // (epoch from 1, test accuracy)
    std::vector<std::pair<std::uint64_t, double>> top_bits;  // (bit, weight), |weight| descending
    std::uint64_t block_bits = 0;
    double train_accuracy = 0;
    double test_accuracy = 0;
    double z_score = 0;
    double bias = 0;
    std::uint64_t encryptions = 0;
    bool ai_wins = false;  // z_score > 5
};

inline constexpr double AI_WIN_Z = 5.0;

Result<AiAttackResult> ai_attack(const PreparedKey& prepared, const AiAttackOptions& options);

// Sample `index` of a set: even indices are Δ pairs, odd ones random pairs.
Result<AiSample> ai_sample_pair(const PreparedKey& prepared, Machine& machine, BlockDraws& draws, std::uint64_t index,
                                Block delta);

std::string ai_verdict_text(const AiAttackResult& result);

// The job thread's body: its one message.
Result<AiAttackResult> ai_attack_job(PreparedKey prepared, AiAttackOptions options);

// Mean fraction of output bits that change per flipped input bit, random blocks from seed 11.
Result<double> quick_avalanche(const PreparedKey& prepared, std::uint64_t samples);

}  // namespace qm::emu
