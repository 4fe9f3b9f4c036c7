#pragma once
// The affine attack: model E(x) = A·x ⊕ c from n + 1 chosen plaintexts, check it, invert it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "emu/result.hpp"
#include "emu/runner.hpp"

namespace qm::emu {

struct BreakItStep {
    std::string label;
    std::string detail;
    std::uint8_t kind = 2;  // 0 failure, 1 success, 2 information
    bool operator==(const BreakItStep&) const = default;
};

inline constexpr std::uint8_t STEP_FAILURE = 0;
inline constexpr std::uint8_t STEP_SUCCESS = 1;
inline constexpr std::uint8_t STEP_INFO = 2;
inline constexpr std::uint64_t BREAK_IT_CHECKS = 100;

// Row j holds output bit j of A·x: its parity with x. Bit i of row j = bit j of E(e_i) ⊕ c.
using BitMatrix = std::vector<Block>;

struct BreakItResult {
    std::optional<Block> key_material;  // c, when A is the identity and the model held
    Block c = 0;
    BitMatrix matrix;
    std::vector<BreakItStep> steps;
    std::optional<BitMatrix> inverse;
    std::uint64_t block_bits = 0;
    std::uint64_t queries = 0;
    std::uint64_t checks = BREAK_IT_CHECKS;
    std::uint64_t rank = 0;
    std::uint64_t matches = 0;
    bool verified = false;
};

Result<BreakItResult> break_it(const PreparedKey& prepared, std::uint64_t seed);

// Gauss–Jordan over GF(2) on whole rows: (rank, the inverse when rank = n).
std::pair<std::uint64_t, std::optional<BitMatrix>> gf2_eliminate(const BitMatrix& rows, std::uint32_t n);

// Output bit j = parity(rows[j] AND x).
Block gf2_apply(const BitMatrix& rows, Block x);

// Key-free decryption x = A⁻¹·(y ⊕ c); absent without an inverse.
std::optional<Block> affine_decrypt(const BreakItResult& result, Block y);

}  // namespace qm::emu
