#include "lattice/attack.hpp"

#include <fmt/format.h>

#include <span>

#include "common/format.hpp"

namespace qm::lattice {

namespace {

std::int64_t wrap_mul(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

std::int64_t wrap_sub(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// x mod⁺ q; for moduli below 2^31 by a multiply with 1/q (entries stay below q², far under
// 2^50, so the estimate is off by at most one and corrected), else by division.
struct Reducer {
    std::int64_t q;
    double inv;
    bool fast;
    explicit Reducer(std::int64_t m) : q(m), inv(1.0 / static_cast<double>(m)), fast(m > 0 && m < (std::int64_t{1} << 31)) {}
    std::int64_t operator()(std::int64_t x) const {
        if (!fast || x >= (std::int64_t{1} << 62) || x <= -(std::int64_t{1} << 62)) return rem_euclid_q(x, q);
        std::int64_t r = x - static_cast<std::int64_t>(static_cast<double>(x) * inv) * q;
        while (r < 0) r += q;
        while (r >= q) r -= q;
        return r;
    }
};

}  // namespace

std::optional<std::int64_t> mod_inverse_q(std::int64_t a, std::int64_t q) {
    std::int64_t r_prev = rem_euclid_q(a, q), r = q, t_prev = 1, t = 0;
    if (r_prev == 0) return std::nullopt;
    for (;;) {
        const std::int64_t quotient = r_prev / r;
        const std::int64_t remainder = wrap_sub(r_prev, wrap_mul(quotient, r));
        if (remainder == 0) {
            if (r != 1) return std::nullopt;
            return rem_euclid_q(t, q);
        }
        r_prev = r;
        r = remainder;
        const std::int64_t next_t = wrap_sub(t_prev, wrap_mul(quotient, t));
        t_prev = t;
        t = next_t;
    }
}

namespace {

std::optional<std::vector<std::int64_t>> solve_rows(std::span<const std::vector<std::int64_t>> rows,
                                                    std::span<const std::int64_t> values, std::int64_t q) {
    const std::size_t N = rows.size();
    if (N < 1 || values.size() != N) return std::nullopt;
    const std::size_t k = rows[0].size();
    if (N < k) return std::nullopt;
    const Reducer mod(q);
    std::vector<std::vector<std::int64_t>> mat(N);
    for (std::size_t i = 0; i < N; ++i) {
        mat[i].reserve(rows[i].size() + 1);
        for (std::int64_t x : rows[i]) mat[i].push_back(rem_euclid_q(x, q));
        mat[i].push_back(rem_euclid_q(values[i], q));
    }
    for (std::size_t c = 0; c < k; ++c) {
        std::size_t p = c;
        while (p < N && !(c < mat[p].size() && mat[p][c] != 0)) ++p;
        if (p == N) return std::nullopt;
        std::swap(mat[c], mat[p]);
        const auto inv = mod_inverse_q(mat[c][c], q);
        if (!inv) return std::nullopt;
        for (auto& x : mat[c]) x = mod(wrap_mul(*inv, x));
        // Row c is already zero left of column c when all rows have the same length, so
        // the elimination can start there; ragged rows take every column.
        for (std::size_t i = 0; i < N; ++i) {
            if (i == c || c >= mat[i].size()) continue;
            const std::int64_t f = mat[i][c];
            if (f == 0) continue;
            const std::size_t len = std::min(mat[i].size(), mat[c].size());
            const std::size_t from = mat[i].size() == k + 1 && mat[c].size() == k + 1 ? c : 0;
            std::int64_t* xi = mat[i].data();
            const std::int64_t* xc = mat[c].data();
            for (std::size_t j = from; j < len; ++j) xi[j] = mod(wrap_sub(xi[j], wrap_mul(f, xc[j])));
        }
    }
    for (std::size_t i = k; i < N; ++i)
        if (mat[i].back() != 0) return std::nullopt;
    std::vector<std::int64_t> solution(k);
    for (std::size_t i = 0; i < k; ++i) solution[i] = mat[i].back();
    return solution;
}

}  // namespace

std::optional<std::vector<std::int64_t>> solve_mod_q(const std::vector<std::vector<std::int64_t>>& rows,
                                                     const std::vector<std::int64_t>& values, std::int64_t q) {
    return solve_rows(rows, values, q);
}

LweAttackResult attack_without_noise(const LweKey& key) {
    LweAttackResult result;
    const std::size_t m = key.a.size();
    const std::size_t k = std::min<std::size_t>(m, key.params.n);
    // With fewer equations than unknowns there is no unique candidate.
    if (k < key.params.n || key.b.size() < k) return result;
    result.candidate = solve_rows(std::span(key.a).first(k), std::span(key.b).first(k), key.params.q);
    if (result.candidate) {
        const std::size_t limit = std::min(m, key.b.size());
        for (std::size_t i = 0; i < limit; ++i)
            if (dot_mod_q(*result.candidate, key.a[i], key.params.q) == key.b[i]) ++result.satisfied;
        result.matches_secret = *result.candidate == key.s;
    }
    return result;
}

std::vector<AttackPanelLine> attack_panel_lines(std::uint64_t n, std::uint64_t m, const LweAttackResult& result,
                                                const std::vector<std::int64_t>& secret) {
    using Style = AttackPanelLine::Style;
    std::vector<AttackPanelLine> lines;
    if (!result.candidate) {
        // No candidate, no verdict: "attack failed — the noise…" would be false on the noiseless key.
        lines.push_back({Style::Plain, "first n×n block not invertible mod q — try another seed"});
        return lines;
    }
    lines.push_back({Style::Mono, fmt::format("solve first {} equations → s' = {}", n, format_int_list(*result.candidate))});
    lines.push_back({Style::Mono, "real secret          s  = " + format_int_list(secret)});
    lines.push_back({Style::Plain, fmt::format("s' satisfies {}/{} equations", result.satisfied, m)});
    if (result.matches_secret)
        lines.push_back({Style::Red, "✖ SECRET RECOVERED — without noise LWE is just linear algebra"});
    else
        lines.push_back({Style::Green, "✔ attack failed — the noise makes the system inconsistent"});
    return lines;
}

}  // namespace qm::lattice
