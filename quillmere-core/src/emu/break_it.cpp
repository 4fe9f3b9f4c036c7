/*
 * Attacks a toy cipher as a black box on the assumption that it is affine over GF(2). Encrypting
 * zero gives the constant, encrypting each unit vector gives one matrix column, and elimination
 * yields the rank and, if there is one, the inverse. Pseudo-random blocks then test the model, and
 * only a full match lets the cipher be reported as broken. Each stage adds its findings to the
 * step list in the result, and affine_decrypt later works from the stored constant and inverse
 * alone.
 */
#include "emu/break_it.hpp"

#include <fmt/format.h>

#include "emu/draws.hpp"

namespace qm::emu {

// Every row operation is repeated on an identity matrix, so once work has become the identity, inv
// holds the inverse. rows needs at least n entries, as the first n are copied. With n = 2 and rows
// {0b11, 0b10}, row 0 loses bit 1 by XOR with row 1 and inv ends as {0b11, 0b10}.
std::pair<std::uint64_t, std::optional<BitMatrix>> gf2_eliminate(const BitMatrix& rows, std::uint32_t n) {
    BitMatrix work(rows.begin(), rows.begin() + n);
    BitMatrix inv(n);
    for (std::uint32_t j = 0; j < n; ++j) inv[j] = static_cast<Block>(1) << j;
    std::uint32_t l = 0;
    for (std::uint32_t m = 0; m < n && l < n; ++m) {
        const Block bit = static_cast<Block>(1) << m;
        std::uint32_t pivot = l;
        while (pivot < n && !(work[pivot] & bit)) ++pivot;
        // A column without a pivot is skipped and l does not advance, so l ends as the rank and
        // stays below n for a singular matrix.
        if (pivot == n) continue;
        std::swap(work[pivot], work[l]);
        std::swap(inv[pivot], inv[l]);
        for (std::uint32_t r = 0; r < n; ++r) {
            if (r != l && (work[r] & bit)) {
                work[r] ^= work[l];
                inv[r] ^= inv[l];
            }
        }
        ++l;
    }
    if (l < n) return {l, std::nullopt};
    return {l, std::move(inv)};
}

Block gf2_apply(const BitMatrix& rows, Block x) {
    Block out = 0;
    for (std::size_t j = 0; j < rows.size(); ++j) {
        if (popcount128(rows[j] & x) & 1) out |= static_cast<Block>(1) << j;
    }
    return out;
}

// Tests only for an inverse, not for verified: break_it can store an inverse for a cipher that
// then fails the random check, so look at verified first.
std::optional<Block> affine_decrypt(const BreakItResult& result, Block y) {
    if (!result.inverse) return std::nullopt;
    return gf2_apply(*result.inverse, y ^ result.c);
}

Result<BreakItResult> break_it(const PreparedKey& prepared, std::uint64_t seed) {
    const std::uint32_t n = prepared.program.block_bits;
    Machine m = new_machine(prepared);
    auto encrypt = [&](Block x) -> Result<Block> {
        auto r = run_entry(prepared, m, prepared.program.encrypt, x);
        if (!r) return fail(r.error());
        return r->output;
    };
    BreakItResult res;
    res.block_bits = n;
    res.queries = n + 1;

    auto c = encrypt(0);
    if (!c) return fail(c.error());
    res.c = *c;
    res.steps.push_back({"query E(0)",
                         fmt::format("c = E(0) = {}  (the constant part of the affine map)", format_block_hex(res.c, n)),
                         STEP_INFO});

    res.matrix.assign(n, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        auto e = encrypt(static_cast<Block>(1) << i);
        if (!e) return fail(e.error());
        // XOR with c leaves column i of A. Its bit j goes to row j at position i, because
        // gf2_apply works by rows.
        Block y = *e ^ res.c;
        for (std::uint32_t j = 0; j < n; ++j) {
            if ((y >> j) & 1) res.matrix[j] |= static_cast<Block>(1) << i;
        }
        // The log shows columns 0, 1, 2 and n - 1 and sums up the rest: for n = 32, one line for
        // e_3 to e_30, 28 queries. With n = 4, column 3 is also the last and takes this branch, so
        // no summary appears.
        if (i < 3 || i == n - 1) {
            res.steps.push_back({fmt::format("query E(e_{})", i),
                                 fmt::format("column {} of A = E(e_{}) ⊕ c = {}", i, i, format_block_hex(y, n)),
                                 STEP_INFO});
        } else if (i == 3) {
            res.steps.push_back({fmt::format("query E(e_3) … E(e_{})", n - 2),
                                 fmt::format("{} more chosen plaintexts, one per input bit", n - 4), STEP_INFO});
        }
    }

    auto [rank, inverse] = gf2_eliminate(res.matrix, n);
    res.rank = rank;
    res.inverse = std::move(inverse);
    if (res.inverse) {
        res.steps.push_back({"Gaussian elimination over GF(2)",
                             fmt::format("rank(A) = {} = n → A is invertible, A⁻¹ computed", rank), STEP_SUCCESS});
    } else {
        res.steps.push_back({"Gaussian elimination over GF(2)",
                             fmt::format("rank(A) = {} < {} → A is singular, no inverse", rank, n), STEP_FAILURE});
    }

    BlockDraws draws(seed);
    for (std::uint64_t k = 0; k < BREAK_IT_CHECKS; ++k) {
        Block x = draws.block(n);
        auto y = encrypt(x);
        if (!y) return fail(y.error());
        if ((gf2_apply(res.matrix, x) ^ res.c) == *y) ++res.matches;
    }
    res.verified = res.matches == BREAK_IT_CHECKS;
    std::string label = fmt::format("verify on {} random blocks", BREAK_IT_CHECKS);
    if (!res.verified) {
        res.steps.push_back(
            {label,
             fmt::format("only {}/{} match → the cipher is NOT affine; this simple attack fails. Real cryptanalysis "
                         "(differential, linear, algebraic attacks) is much harder and needs far more data and "
                         "cleverness.",
                         res.matches, BREAK_IT_CHECKS),
             STEP_FAILURE});
        return res;
    }
    res.steps.push_back(
        {label, fmt::format("{}/{} match E(x) = A·x ⊕ c → the cipher IS affine", res.matches, BREAK_IT_CHECKS),
         STEP_SUCCESS});
    // Reached only with a verified model, so an identity matrix here means plain XOR with c; in
    // other cases key_material stays empty.
    bool identity = true;
    for (std::uint32_t j = 0; j < n; ++j) identity = identity && res.matrix[j] == (static_cast<Block>(1) << j);
    if (identity) {
        res.key_material = res.c;
        res.steps.push_back({"A = identity",
                             fmt::format("E(x) = x ⊕ c, so the recovered key material is c = {}",
                                         format_block_hex(res.c, n)),
                             STEP_SUCCESS});
    }
    if (res.inverse) {
        res.steps.push_back({"BROKEN", "any ciphertext y now decrypts without the key: x = A⁻¹·(y ⊕ c)", STEP_SUCCESS});
    }
    return res;
}

}  // namespace qm::emu
