/*
 * Computes element orders, primitive roots, combined congruences and discrete logarithms. The
 * order and generator searches factor a group order with factorize, then test powers through powm.
 * crt folds in one congruence at a time, using a coefficient from egcd_steps. The two logarithm
 * searches work on 64-bit words: dlog_bsgs spends a table of about sqrt(p) entries to shorten the
 * search, while dlog_brute walks the powers in order.
 */
#include "nt/groups.hpp"

#include <algorithm>
#include <cmath>

#include "nt/bigint.hpp"
#include "nt/euclid.hpp"
#include "nt/factor.hpp"
#include "nt/primes.hpp"

namespace qm::nt {

namespace {

using u128 = unsigned __int128;

// The 128-bit product cannot overflow, so the operands need no prior reduction; p must not be 0.
std::uint64_t mul_mod(std::uint64_t a, std::uint64_t b, std::uint64_t p) {
    return static_cast<std::uint64_t>(static_cast<u128>(a) * b % p);
}

std::uint64_t pow_mod(std::uint64_t b, std::uint64_t e, std::uint64_t p) {
    std::uint64_t acc = 1 % p;
    b %= p;
    while (e != 0) {
        if (e & 1) acc = mul_mod(acc, b, p);
        b = mul_mod(b, b, p);
        e >>= 1;
    }
    return acc;
}

// Group element -> smallest exponent, open addressing with linear probing. Elements are below
// p <= 2^64 - 1, so the all-ones word marks an empty slot; exponents are below m <= 2^32.
class BabyStepTable {
public:
    explicit BabyStepTable(std::uint64_t entries) {
        // Keeps about a third of the slots free, so that probing ends at an empty one: 100 entries
        // ask for 150, which rounds up to 256 slots and a shift of 56.
        std::uint64_t capacity = 16;
        while (capacity < entries + entries / 2) capacity <<= 1;
        shift_ = 64 - static_cast<unsigned>(__builtin_ctzll(capacity));
        mask_ = capacity - 1;
        keys_.assign(capacity, EMPTY);
        values_.resize(capacity);
    }
    // Keeps the first exponent stored for a key.
    void insert(std::uint64_t key, std::uint32_t value) {
        for (std::uint64_t i = slot(key);; i = (i + 1) & mask_) {
            if (keys_[i] == EMPTY) {
                keys_[i] = key;
                values_[i] = value;
                return;
            }
            if (keys_[i] == key) return;
        }
    }
    std::optional<std::uint32_t> find(std::uint64_t key) const {
        for (std::uint64_t i = slot(key);; i = (i + 1) & mask_) {
            if (keys_[i] == EMPTY) return std::nullopt;
            if (keys_[i] == key) return values_[i];
        }
    }

private:
    static constexpr std::uint64_t EMPTY = ~std::uint64_t{0};
    std::uint64_t slot(std::uint64_t key) const { return (key * 0x9E3779B97F4A7C15ull) >> shift_; }
    unsigned shift_ = 0;
    std::uint64_t mask_ = 0;
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> values_;
};

mpz_class powm(const mpz_class& b, const mpz_class& e, const mpz_class& m) {
    mpz_class r;
    mpz_powm(r.get_mpz_t(), b.get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
    return r;
}

}  // namespace

Result<std::optional<mpz_class>> multiplicative_order(const mpz_class& a, const mpz_class& n, ChaCha12& rng) {
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), a.get_mpz_t(), n.get_mpz_t());
    if (g != 1) return std::optional<mpz_class>{};
    auto phi = euler_phi(n, rng);
    if (!phi) return Error{phi.error()};
    // phi(n) is a multiple of the order, and each prime is divided out as long as the power stays
    // 1. For a = 2, n = 7: 6 drops to 3 because 2^3 = 1, and 3 stays because 2^1 is not 1.
    mpz_class order = phi.value();
    auto factors = factorize(order, rng);
    if (!factors) return Error{factors.error()};
    for (const auto& pp : factors.value()) {
        while (mpz_divisible_p(order.get_mpz_t(), pp.prime.get_mpz_t())) {
            mpz_class t = order / pp.prime;
            if (powm(a, t, n) != 1) break;
            order = t;
        }
    }
    return std::optional<mpz_class>{order};
}

Result<mpz_class> primitive_root(const mpz_class& p, ChaCha12& rng) {
    if (!is_probable_prime(p, DEFAULT_ROUNDS, rng)) return fail(dec(p) + " is not prime");
    // p - 1 = 1 has no prime factors and the search from 2 would not run, so this case is answered
    // here.
    if (p == 2) return mpz_class(1);
    const mpz_class pm1 = p - 1;
    auto factors = factorize(pm1, rng);
    if (!factors) return Error{factors.error()};
    std::vector<mpz_class> exponents;
    // g generates the group exactly when none of these powers is 1. For p = 7 the exponents are 3
    // and 2: 2^3 = 1 rejects 2, while 3 gives 6 and 2 and is returned.
    for (const auto& pp : factors.value()) exponents.push_back(pm1 / pp.prime);
    for (mpz_class g = 2; g < p; ++g) {
        bool generator = true;
        for (const auto& t : exponents) {
            if (powm(g, t, p) == 1) {
                generator = false;
                break;
            }
        }
        if (generator) return g;
    }
    return fail("no primitive root found");
}

Result<CrtSolution> crt(const std::vector<mpz_class>& residues, const std::vector<mpz_class>& moduli) {
    if (residues.size() != moduli.size() || residues.empty())
        return fail("crt needs equal-length, non-empty lists");
    mpz_class x = 0, M = 1;
    for (std::size_t i = 0; i < residues.size(); ++i) {
        const mpz_class& r = residues[i];
        const mpz_class& m = moduli[i];
        if (m <= 0) return fail("moduli must be positive");
        // x solves the congruences so far modulo M, and x + M·k must also meet the next one. From
        // 1 mod 4 and 3 mod 6: g = 2, diff = 2, t.x = -1, so k = 2 and x = 9 modulo 12.
        EgcdTrace t = egcd_steps(M, m);
        const mpz_class diff = r - x;
        if (!mpz_divisible_p(diff.get_mpz_t(), t.g.get_mpz_t()))
            return fail("no solution (moduli not compatible)");
        const mpz_class L = (M / t.g) * m;
        const mpz_class k = mod_positive((diff / t.g) * t.x, m / t.g);
        x = mod_positive(x + M * k, L);
        M = L;
    }
    return CrtSolution{x, M};
}

std::optional<BsgsResult> dlog_bsgs(std::uint64_t g, std::uint64_t h, std::uint64_t p) {
    if (p <= 1) return std::nullopt;
    const auto m = static_cast<std::uint64_t>(std::ceil(std::sqrt(static_cast<double>(p))));
    const std::uint64_t gr = g % p;
    const std::uint64_t target = h % p;
    // With g = 0 the inverse below does not exist (Fermat gives 0) and every giant step
    // would collapse to 0; only the powers g^0 = 1 and g^1 = 0 exist.
    if (gr == 0) {
        if (target == 1 % p) return BsgsResult{0, m};
        if (target == 0) return BsgsResult{1, m};
        return std::nullopt;
    }
    BabyStepTable baby(m);
    std::uint64_t e = 1;
    for (std::uint64_t j = 0; j < m; ++j) {
        baby.insert(e, static_cast<std::uint32_t>(j));  // keeps the smallest j
        e = mul_mod(e, gr, p);
    }
    // c = g^-m, with the inverse taken as g^(p-2), which relies on p being prime. For p = 23, g =
    // 5, h = 8: m = 5 and c = 15; gamma goes 8, then 5 = g^1, so x = 1·5 + 1 = 6.
    const std::uint64_t c = pow_mod(pow_mod(gr, p - 2, p), m, p);
    std::uint64_t gamma = target;
    for (std::uint64_t j = 0; j < m; ++j) {
        if (auto i = baby.find(gamma)) return BsgsResult{j * m + *i, m + j};
        gamma = mul_mod(gamma, c, p);
    }
    return std::nullopt;
}

DlogBruteResult dlog_brute(std::uint64_t g, std::uint64_t h, std::uint64_t p, std::uint64_t limit) {
    DlogBruteResult out;
    if (p < 2) return out;
    const std::uint64_t target = h % p;
    const std::uint64_t tries = std::min(p, limit);
    // Caps the up-front allocation at 2^21 entries; a longer search grows the vector as it goes.
    out.powers.reserve(std::min<std::uint64_t>(tries, std::uint64_t{1} << 21));
    std::uint64_t e = 1;
    for (std::uint64_t i = 0; i < tries; ++i) {
        out.powers.push_back(e);
        if (e == target) {
            out.x = i;
            return out;
        }
        e = mul_mod(g, e, p);
    }
    return out;
}

}  // namespace qm::nt
