#pragma once
// Five design goals checked against the user's program and key.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emu/program.hpp"
#include "emu/result.hpp"
#include "emu/runner.hpp"

namespace qm::emu {

struct Challenge {
    std::string_view name;
    std::string_view description;
    std::uint64_t number = 0;  // 1..5
};

extern const std::array<Challenge, 5> CHALLENGES;

struct ChallengeOutcome {
    bool passed = false;
    std::string message;
    bool operator==(const ChallengeOutcome&) const = default;
};

// An error means the check couldn't be carried out; a failed challenge is an outcome.
Result<ChallengeOutcome> check_challenge(std::uint64_t number, const Program& program,
                                         const std::vector<std::uint32_t>& key_words);

struct ChallengeJobInput {
    Program program;
    std::vector<std::uint32_t> key_words;
    std::uint64_t number = 0;
};

// The job thread's body: its one message.
Result<ChallengeOutcome> challenge_job(ChallengeJobInput input);

// Blocks with D(E(x)) = x; absent (nothing run) without decrypt:.
Result<std::optional<std::uint64_t>> round_trip_count(const PreparedKey& prepared, std::uint64_t blocks,
                                                      std::uint64_t seed);
// Mean instructions of E over random blocks.
Result<double> measure_cost(const PreparedKey& prepared, std::uint64_t blocks, std::uint64_t seed);
// The short name of the stock cipher whose instructions the program has, operand for operand.
std::optional<std::string> stock_cipher_name(const Program& program);
// A source the core holds; an assembly failure is an internal error.
Result<Program> assemble_stock(std::string_view source);

}  // namespace qm::emu
