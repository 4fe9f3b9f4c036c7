#include "nt/factor.hpp"

#include <algorithm>

#include "common/panic.hpp"
#include "nt/bigint.hpp"
#include "nt/primes.hpp"

namespace qm::nt {

namespace {

std::string budget_message(const mpz_class& x) {
    return "could not factor " + dec(x) + " within budget (too large — that's the point of RSA!)";
}

using Limb = mp_limb_t;

// Arithmetic modulo an odd x in Montgomery form (R = 2^(64·limbs)) on fixed-size limb arrays:
// the walk's squarings then cost a product and a reduction without any division.
class OddModulus {
public:
    explicit OddModulus(const mpz_class& x)
        : x_(x), n_(static_cast<mp_size_t>(mpz_size(x.get_mpz_t()))), m_(mpz_limbs_read(x.get_mpz_t())),
          wide_(2 * n_) {
        Limb inv = m_[0];  // correct to 3 bits for an odd limb; each Newton step doubles that
        for (int i = 0; i < 5; ++i) inv *= 2 - m_[0] * inv;
        minv_ = 0 - inv;
    }
    mp_size_t limbs() const { return n_; }

    // v·R mod x, for 0 <= v.
    void to_montgomery(Limb* out, const mpz_class& v) const {
        const mpz_class r = (v << (64 * n_)) % x_;
        std::fill(out, out + n_, Limb{0});
        std::copy(mpz_limbs_read(r.get_mpz_t()), mpz_limbs_read(r.get_mpz_t()) + mpz_size(r.get_mpz_t()), out);
    }
    // The limbs read as a number, without leaving Montgomery form.
    mpz_class raw(const Limb* a) const {
        mpz_class v;
        Limb* out = mpz_limbs_write(v.get_mpz_t(), n_);
        std::copy(a, a + n_, out);
        mpz_limbs_finish(v.get_mpz_t(), n_);
        return v;
    }
    // out = a·b·R^-1 mod x; out may be a or b.
    void mul(Limb* out, const Limb* a, const Limb* b) {
        if (a == b) mpn_sqr(wide_.data(), a, n_);
        else mpn_mul_n(wide_.data(), a, b, n_);
        reduce(out);
    }
    // out = (a + b) mod x for a, b < x.
    void add(Limb* out, const Limb* a, const Limb* b) const {
        const Limb carry = mpn_add_n(out, a, b, n_);
        if (carry != 0 || mpn_cmp(out, m_, n_) >= 0) mpn_sub_n(out, out, m_, n_);
    }
    static void abs_diff(Limb* out, const Limb* a, const Limb* b, mp_size_t n) {
        if (mpn_cmp(a, b, n) >= 0) mpn_sub_n(out, a, b, n);
        else mpn_sub_n(out, b, a, n);
    }

private:
    // Montgomery reduction of wide_ (< x·R) into out: one limb of the quotient per round.
    void reduce(Limb* out) {
        Limb* t = wide_.data();
        for (mp_size_t i = 0; i < n_; ++i) {
            const Limb u = t[i] * minv_;
            t[i] = mpn_addmul_1(t + i, m_, n_, u);  // t[i] is now 0: keep the carry there
        }
        const Limb carry = mpn_add_n(out, t + n_, t, n_);
        if (carry != 0 || mpn_cmp(out, m_, n_) >= 0) mpn_sub_n(out, out, m_, n_);
    }

    const mpz_class& x_;
    mp_size_t n_;
    const Limb* m_;
    Limb minv_ = 0;
    std::vector<Limb> wide_;
};

// Steps whose differences are multiplied together before one gcd decides the whole run.
constexpr std::uint64_t RHO_BATCH = 64;

// Floyd's walk on v -> v^2 + c mod x for an odd composite x; it stops at the first step whose
// gcd(|tortoise - hare|, x) is not 1. The walk runs in Montgomery form, which multiplies every
// difference by R, prime to x, so each of those gcds is unchanged. That gcd dominates the cost,
// so runs of steps share one gcd of the product of their differences (it is not 1 exactly when
// one of theirs is not), and a run that hits is walked again step by step to find that first
// step: the divisor is the one a gcd at every step gives.
std::optional<mpz_class> rho_divisor(const mpz_class& x, ChaCha12& rng, const RhoBudget& budget) {
    OddModulus mod(x);
    const mp_size_t n = mod.limbs();
    std::vector<Limb> c(n), tortoise(n), hare(n), diff(n), product(n), tortoise0(n), hare0(n);
    auto step = [&] {
        mod.mul(tortoise.data(), tortoise.data(), tortoise.data());
        mod.add(tortoise.data(), tortoise.data(), c.data());
        for (int k = 0; k < 2; ++k) {
            mod.mul(hare.data(), hare.data(), hare.data());
            mod.add(hare.data(), hare.data(), c.data());
        }
        OddModulus::abs_diff(diff.data(), tortoise.data(), hare.data(), n);
    };
    mpz_class g;
    for (std::uint32_t attempt = 0; attempt < budget.attempts; ++attempt) {
        mod.to_montgomery(c.data(), random_below(rng, x));
        mod.to_montgomery(tortoise.data(), random_below(rng, x));
        hare = tortoise;
        g = 1;
        for (std::uint64_t steps = 0; g == 1 && steps < budget.steps;) {
            const std::uint64_t run = std::min(RHO_BATCH, budget.steps - steps);
            tortoise0 = tortoise;
            hare0 = hare;
            std::fill(product.begin(), product.end(), Limb{0});
            product[0] = 1;
            for (std::uint64_t i = 0; i < run; ++i) {
                step();
                mod.mul(product.data(), product.data(), diff.data());
            }
            const mpz_class p = mod.raw(product.data());
            mpz_gcd(g.get_mpz_t(), p.get_mpz_t(), x.get_mpz_t());
            if (g == 1) {
                steps += run;
                continue;
            }
            tortoise = tortoise0;
            hare = hare0;
            for (std::uint64_t i = 0; i < run; ++i) {
                step();
                const mpz_class d = mod.raw(diff.data());
                mpz_gcd(g.get_mpz_t(), d.get_mpz_t(), x.get_mpz_t());
                if (g != 1) break;
            }
        }
        if (g > 1 && g < x) return g;
    }
    return std::nullopt;
}

}  // namespace

Result<FactorList> factorize(const mpz_class& n, ChaCha12& rng, RhoBudget budget) {
    if (n == 0) return fail("0 has no prime factorisation");
    std::vector<mpz_class> primes;
    mpz_class rem = n;
    for (unsigned long d = 2; d < TRIAL_DIVISION_LIMIT; d = (d == 2 ? 3 : d + 2)) {
        if (mpz_cmp_ui(rem.get_mpz_t(), d * d) < 0) break;
        while (mpz_divisible_ui_p(rem.get_mpz_t(), d)) {
            primes.emplace_back(d);
            mpz_divexact_ui(rem.get_mpz_t(), rem.get_mpz_t(), d);
        }
    }
    std::vector<mpz_class> stack{rem};
    while (!stack.empty()) {
        mpz_class x = std::move(stack.back());
        stack.pop_back();
        if (x == 1) continue;
        if (is_probable_prime(x, DEFAULT_ROUNDS, rng)) {
            primes.push_back(std::move(x));
            continue;
        }
        // Trial division has taken out the factor 2, so every composite cofactor here is odd.
        if (mpz_even_p(x.get_mpz_t())) panic("factorize: even cofactor after trial division");
        auto d = rho_divisor(x, rng, budget);
        if (!d) return fail(budget_message(x));
        stack.push_back(x / *d);
        stack.push_back(std::move(*d));
    }
    std::sort(primes.begin(), primes.end());
    FactorList out;
    for (auto& p : primes) {
        if (!out.empty() && out.back().prime == p) ++out.back().exponent;
        else out.push_back(PrimePower{std::move(p), 1});
    }
    return out;
}

mpz_class phi_from_factors(const mpz_class& n, const FactorList& factors) {
    mpz_class result = n;
    for (const auto& [p, e] : factors) {
        (void)e;
        mpz_divexact(result.get_mpz_t(), result.get_mpz_t(), p.get_mpz_t());
        result *= p - 1;
    }
    return result;
}

Result<mpz_class> euler_phi(const mpz_class& n, ChaCha12& rng) {
    auto factors = factorize(n, rng);
    if (!factors) return Error{factors.error()};
    return phi_from_factors(n, factors.value());
}

}  // namespace qm::nt
