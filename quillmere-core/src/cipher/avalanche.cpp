/*
 * Measures how far a one-bit input change spreads through the cipher, and computes the binomial
 * curve for ideal diffusion. Each random base block is traced once, then once more per flipped
 * input bit, and the XOR of the two traces shows the bits changed after each round. Tallies stay
 * integers until the last sample is done and only then become fractions.
 */
#include "cipher/avalanche.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/numerics.hpp"
#include "common/random.hpp"

namespace qm::cipher {

AvalancheStats per_round_avalanche(const ToySpn& cipher, std::uint64_t samples, std::uint64_t seed) {
    const std::uint64_t s_count = samples == 0 ? 1 : samples;
    const unsigned n = cipher.bits();
    const unsigned rounds = cipher.rounds();
    const std::uint64_t mask = cipher.mask();

    std::vector<std::uint64_t> round_totals(rounds + 1, 0);
    std::vector<std::uint64_t> histogram(n + 1, 0);
    std::vector<std::uint64_t> counts(std::size_t{n} * n, 0);
    // Both traces live here for the whole run: nothing is allocated per sample.
    std::vector<std::uint64_t> base(rounds + 1);
    std::vector<std::uint64_t> flipped(rounds + 1);

    SplitMix64 rng(seed);
    for (std::uint64_t s = 0; s < s_count; ++s) {
        const std::uint64_t x = rng.next() & mask;
        spn_round_trace_into(cipher, x, base);
        for (unsigned i = 0; i < n; ++i) {
            spn_round_trace_into(cipher, x ^ (std::uint64_t{1} << i), flipped);
            for (unsigned r = 0; r <= rounds; ++r) round_totals[r] += std::popcount(base[r] ^ flipped[r]);
            std::uint64_t d = base[rounds] ^ flipped[rounds];
            ++histogram[std::popcount(d)];
            std::uint64_t* row = &counts[std::size_t{i} * n];
            // Visits only the set bits: d & (d - 1) clears the lowest one, so 0b1010 counts output
            // bits 1 and 3 in two passes.
            while (d != 0) {
                row[std::countr_zero(d)] += 1;
                d &= d - 1;
            }
        }
    }

    AvalancheStats st;
    st.bits = n;
    st.samples = s_count;
    const double sd = static_cast<double>(s_count);
    st.matrix.assign(n, std::vector<double>(n, 0.0));
    for (unsigned i = 0; i < n; ++i) {
        for (unsigned j = 0; j < n; ++j) {
            const double p = static_cast<double>(counts[std::size_t{i} * n + j]) / sd;
            st.matrix[i][j] = p;
            st.worst_bias = std::max(st.worst_bias, std::fabs(p - 0.5));
        }
    }
    st.per_round.resize(rounds + 1);
    // A round total covers n flips per sample with up to n changed bits each, hence n * samples *
    // n. Round 0 differs in exactly one bit, so it gives 1/n, or 1/64 for a wide block.
    const double denom = static_cast<double>(n) * sd * static_cast<double>(n);
    for (unsigned r = 0; r <= rounds; ++r) st.per_round[r] = static_cast<double>(round_totals[r]) / denom;
    st.avalanche = st.per_round[rounds];
    st.histogram = std::move(histogram);
    return st;
}

std::vector<double> binomial_half_pmf(unsigned n) {
    if (n == 0) return {1.0};
    std::vector<double> p(n + 1);
    const double nd = n;
    const double ln2 = std::log(2.0);
    const double ln_n = nr_gammln(nd + 1.0);
    for (unsigned k = 0; k < n; ++k) {
        const double kd = k;
        // C(n, k) / 2^n is formed in logarithms so that large factorials cannot overflow.
        p[k] = std::exp(ln_n - nr_gammln(kd + 1.0) - nr_gammln(nd - kd + 1.0) - nd * ln2);
    }
    // C(n, n) is 1, which leaves 2^-n.
    p[n] = std::exp(-nd * ln2);
    return p;
}

}  // namespace qm::cipher
