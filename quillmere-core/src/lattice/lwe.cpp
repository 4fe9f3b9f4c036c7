#include "lattice/lwe.hpp"

#include <algorithm>
#include <cmath>

#include "common/numerics.hpp"
#include "common/panic.hpp"
#include "common/text.hpp"

namespace qm::lattice {

namespace {

std::int64_t half_q(std::int64_t q) { return q / 2; }

}  // namespace

std::uint64_t draw_uniform(Rng& rng, std::int64_t q) { return rng.below(static_cast<std::uint64_t>(q)); }

double draw_unit(Rng& rng) { return rng.unit_f64(); }

std::uint8_t draw_row_bit(Rng& rng) { return static_cast<std::uint8_t>(rng.next_u64() >> 63); }

std::uint8_t draw_plaintext_bit(Rng& rng) { return static_cast<std::uint8_t>(rng.next_u32() >> 31); }

std::int64_t rem_euclid_q(std::int64_t x, std::int64_t q) {
    if (q == 0) panic("rem_euclid_q: modulus 0");
    if (q == -1) return 0;  // INT64_MIN % -1 would trap
    const std::int64_t r = x % q;
    if (r >= 0) return r;
    // |q| as unsigned, so q = INT64_MIN cannot overflow.
    const std::uint64_t abs_q = q < 0 ? 0 - static_cast<std::uint64_t>(q) : static_cast<std::uint64_t>(q);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(r) + abs_q);
}

std::int64_t dot_mod_q(const std::vector<std::int64_t>& x, const std::vector<std::int64_t>& y, std::int64_t q) {
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0) return 0;
    // Fast path: entries in [0, 2^26) make every product and the whole sum exact in 64 bits,
    // and reducing once equals reducing after every step.
    constexpr std::int64_t small = std::int64_t{1} << 26;
    if (q > 0 && n <= 4096) {
        std::uint64_t acc = 0;
        bool fits = true;
        for (std::size_t i = 0; i < n; ++i) {
            fits &= static_cast<std::uint64_t>(x[i]) < small && static_cast<std::uint64_t>(y[i]) < small;
            acc += static_cast<std::uint64_t>(x[i]) * static_cast<std::uint64_t>(y[i]);
        }
        if (fits) return static_cast<std::int64_t>(acc % static_cast<std::uint64_t>(q));
    }
    std::int64_t acc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Two's-complement wrap, as the products of the offered parameters never overflow.
        const auto p = static_cast<std::int64_t>(static_cast<std::uint64_t>(x[i]) * static_cast<std::uint64_t>(y[i]));
        const auto sum = static_cast<std::int64_t>(static_cast<std::uint64_t>(acc) +
                                                   static_cast<std::uint64_t>(rem_euclid_q(p, q)));
        acc = rem_euclid_q(sum, q);
    }
    return acc;
}

LweKey lwe_keygen(Rng& rng, const LweParams& params) {
    LweKey key;
    key.params = params;
    const std::int64_t q = params.q;
    if (q <= 0 && params.n > 0 && params.m > 0) panic("lwe_keygen: modulus must be positive");
    key.a.assign(params.m, std::vector<std::int64_t>(params.n));
    for (auto& row : key.a)
        for (auto& v : row) v = static_cast<std::int64_t>(draw_uniform(rng, q));
    key.s.resize(params.n);
    for (auto& v : key.s) v = static_cast<std::int64_t>(draw_uniform(rng, q));
    key.e.assign(params.m, 0);
    if (params.sigma > 0) {
        constexpr double two_pi = 6.283185307179586;
        constexpr double tiny = 2.2250738585072014e-308;  // 2^-1022
        for (auto& e : key.e) {
            const double u1 = draw_unit(rng);
            const double u2 = draw_unit(rng);
            const double z = std::cos(two_pi * u2) * std::sqrt(-2.0 * std::log(u1 + tiny));
            e = round_to_i64(z * params.sigma);
        }
    }
    key.b.resize(params.m);
    for (std::size_t i = 0; i < params.m; ++i) {
        const auto sum = static_cast<std::int64_t>(static_cast<std::uint64_t>(key.e[i]) +
                                                   static_cast<std::uint64_t>(dot_mod_q(key.a[i], key.s, q)));
        key.b[i] = rem_euclid_q(sum, q);
    }
    return key;
}

namespace {

// A key laid out once for many encryptions: the rows of a, each followed by its b, in one
// block, so the chosen rows are summed without walking per-row vectors and their sizes, and
// the sum of the chosen b (the dot product behind v) comes out of the same pass.
struct PreparedKey {
    const LweKey& key;
    std::size_t rows = 0;   // rows of a a ciphertext uses
    std::size_t width = 0;  // n + 1
    bool flat = false;      // block filled: entries fit the unreduced sums, every row is full
    bool b_column = false;  // the last column is the dot product's whole fast path
    std::vector<std::int64_t> block;

    explicit PreparedKey(const LweKey& k) : key(k) {
        const std::int64_t q = k.params.q;
        const std::size_t n = k.params.n;
        rows = std::min<std::size_t>(k.params.m, k.a.size());
        // Unreduced sums stay far below 2^62 while entries lie in [0, q) with q < 2^31
        // and at most 2^31 rows.
        const bool small = q > 0 && q < (std::int64_t{1} << 31) && rows < (std::size_t{1} << 31);
        flat = small && std::all_of(k.a.begin(), k.a.begin() + static_cast<std::ptrdiff_t>(rows),
                                    [n](const std::vector<std::int64_t>& row) { return row.size() >= n; });
        if (!flat) return;
        // dot_mod_q(r, b, q) over min(m, |b|) terms: when those are exactly these rows and every
        // b is in [0, 2^26) (r being bits), it is the plain sum of the chosen b reduced once.
        const std::size_t dot_terms = std::min<std::size_t>(k.params.m, k.b.size());
        constexpr std::uint64_t dot_small = std::uint64_t{1} << 26;
        b_column = dot_terms == rows && rows > 0 && rows <= 4096 &&
                   std::all_of(k.b.begin(), k.b.begin() + static_cast<std::ptrdiff_t>(rows),
                               [](std::int64_t v) { return static_cast<std::uint64_t>(v) < dot_small; });
        width = n + 1;
        block.resize(rows * width);
        for (std::size_t i = 0; i < rows; ++i) {
            std::copy_n(k.a[i].begin(), n, block.begin() + static_cast<std::ptrdiff_t>(i * width));
            block[i * width + n] = b_column ? k.b[i] : 0;
        }
    }
};

// Adds the chosen rows (offsets into the block) to acc[j0..width): columns in groups of
// WIDTH whose sums stay in registers over all rows. Inlined, so it is built for each target.
template <std::size_t WIDTH>
[[gnu::always_inline]] inline std::size_t add_rows_in_groups(const std::int64_t* block, const std::size_t* chosen,
                                                             std::size_t k, std::size_t width, std::size_t j0,
                                                             std::int64_t* acc) {
    for (; j0 + WIDTH <= width; j0 += WIDTH) {
        std::int64_t sum[WIDTH];
        for (std::size_t c = 0; c < WIDTH; ++c) sum[c] = acc[j0 + c];
        for (std::size_t i = 0; i < k; ++i) {
            const std::int64_t* row = block + chosen[i] + j0;
            for (std::size_t c = 0; c < WIDTH; ++c) sum[c] += row[c];
        }
        for (std::size_t c = 0; c < WIDTH; ++c) acc[j0 + c] = sum[c];
    }
    return j0;
}

// Encrypts into ct, reusing its buffers: the measurements encrypt thousands of bits a frame.
__attribute__((target_clones("avx2", "default")))
void encrypt_bit_into(Rng& rng, const PreparedKey& pk, std::uint8_t bit, LweCiphertext& ct) {
    const LweKey& key = pk.key;
    const std::int64_t q = key.params.q;
    ct.r.resize(key.params.m);
    for (auto& r : ct.r) r = draw_row_bit(rng);  // every draw before anything else
    ct.u.assign(key.params.n, 0);
    const std::size_t rows = pk.rows;
    std::int64_t dot = 0;
    if (pk.flat) {
        // The chosen rows are summed unreduced and reduced once: the same residue as reducing
        // after every addition. They are listed without a branch per row (the bits are
        // random), a batch at a time so the list and the sums live on the stack.
        const std::size_t n = ct.u.size();
        const std::size_t width = pk.width;
        std::int64_t* u = ct.u.data();
        constexpr std::size_t BATCH = 64;
        std::size_t chosen[BATCH];
        // Sums on the stack for the playground's n ≤ 16; larger keys take a heap buffer.
        constexpr std::size_t STACK_WIDTH = 17;
        std::int64_t acc_small[STACK_WIDTH];
        std::vector<std::int64_t> acc_large;
        std::int64_t* acc = acc_small;
        if (width > STACK_WIDTH) {
            acc_large.assign(width, 0);
            acc = acc_large.data();
        } else {
            std::fill_n(acc_small, width, 0);
        }
        for (std::size_t i0 = 0; i0 < rows; i0 += BATCH) {
            const std::size_t end = std::min(rows, i0 + BATCH);
            std::size_t k = 0;
            for (std::size_t i = i0; i < end; ++i) {
                chosen[k] = i * width;
                k += static_cast<std::size_t>(ct.r[i]);
            }
            std::size_t j0 = add_rows_in_groups<16>(pk.block.data(), chosen, k, width, 0, acc);
            j0 = add_rows_in_groups<4>(pk.block.data(), chosen, k, width, j0, acc);
            add_rows_in_groups<1>(pk.block.data(), chosen, k, width, j0, acc);
        }
        // Division by multiplying with 1/q: off by at most one for sums below 2^50, then corrected.
        const double inv_q = 1.0 / static_cast<double>(q);
        for (std::size_t j = 0; j < n; ++j) {
            const std::int64_t x = acc[j];
            std::int64_t r = x - static_cast<std::int64_t>(static_cast<double>(x) * inv_q) * q;
            if (r < 0) r += q;
            if (r >= q) r -= q;
            u[j] = r;
        }
        dot = pk.b_column ? acc[n] % q : dot_mod_q(ct.r, key.b, q);
    } else {
        for (std::size_t i = 0; i < rows; ++i) {
            if (ct.r[i] == 0) continue;
            const std::size_t len = std::min(ct.u.size(), key.a[i].size());
            for (std::size_t j = 0; j < len; ++j) ct.u[j] = rem_euclid_q(ct.u[j] + key.a[i][j], q);
        }
        dot = dot_mod_q(ct.r, key.b, q);
    }
    ct.v = rem_euclid_q(dot + (bit & 1) * half_q(q), q);
}

}  // namespace

LweCiphertext lwe_encrypt_bit(Rng& rng, const LweKey& key, std::uint8_t bit) {
    LweCiphertext ct;
    encrypt_bit_into(rng, PreparedKey(key), bit, ct);
    return ct;
}

LweDecryption lwe_decrypt_value(const LweKey& key, const LweCiphertext& ct) {
    const std::int64_t q = key.params.q;
    LweDecryption d;
    d.value = rem_euclid_q(ct.v - dot_mod_q(key.s, ct.u, q), q);
    d.noise = 0;
    const std::size_t len = std::min(ct.r.size(), key.e.size());
    // Saturated errors of an extreme sigma may overflow the sum: it wraps, as 64-bit sums do.
    std::uint64_t noise = 0;
    for (std::size_t i = 0; i < len; ++i)
        noise += static_cast<std::uint64_t>(ct.r[i]) * static_cast<std::uint64_t>(key.e[i]);
    d.noise = static_cast<std::int64_t>(noise);
    d.centered = d.value > half_q(q) ? d.value - q : d.value;
    d.threshold = static_cast<double>(q) * 0.25;
    d.bit = d.threshold < std::fabs(static_cast<double>(d.centered)) ? 1 : 0;
    return d;
}

double predicted_error_rate(const LweParams& params) {
    const double width = std::sqrt(static_cast<double>(params.m) * 0.5) * params.sigma;
    if (!(width > 0)) return 0;
    const double z = (static_cast<double>(params.q) * 0.25) / (width * 1.4142135623730951);
    return std::min(nr_erfcc(z), 1.0);
}

double sigma_range_max(std::int64_t q, std::uint64_t m) {
    const double mm = static_cast<double>(std::max<std::uint64_t>(m, 1));
    return std::max(4.0, round_half_away(static_cast<double>(q) / (2.0 * std::sqrt(mm * 0.5))));
}

MessageRoundTrip encrypt_decrypt_message(Rng& rng, const LweKey& key, std::string_view message) {
    std::string rebuilt;
    rebuilt.reserve(message.size());
    std::uint64_t wrong = 0;
    const PreparedKey prepared(key);
    LweCiphertext ct;
    for (const char c : message) {
        const auto byte = static_cast<std::uint8_t>(c);
        std::uint8_t out = 0;
        for (int i = 0; i < 8; ++i) {
            const std::uint8_t sent = (byte >> i) & 1;
            encrypt_bit_into(rng, prepared, sent, ct);
            const std::uint8_t got = lwe_decrypt_value(key, ct).bit;
            out = static_cast<std::uint8_t>(out | (got << i));
            if (got != sent) ++wrong;
        }
        rebuilt.push_back(static_cast<char>(out));
    }
    return {utf8_lossy(rebuilt), wrong};
}

std::vector<DecryptionSample> measure_decryption(Rng& rng, const LweKey& key, std::size_t count) {
    std::vector<DecryptionSample> samples;
    samples.reserve(count);
    const PreparedKey prepared(key);
    LweCiphertext ct;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t sent = draw_plaintext_bit(rng);
        encrypt_bit_into(rng, prepared, sent, ct);
        const LweDecryption d = lwe_decrypt_value(key, ct);
        samples.push_back({d.centered, sent, sent == d.bit});
    }
    return samples;
}

}  // namespace qm::lattice
