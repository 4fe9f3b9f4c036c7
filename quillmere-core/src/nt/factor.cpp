#include "nt/factor.hpp"

#include <algorithm>

#include "nt/bigint.hpp"
#include "nt/primes.hpp"

namespace qm::nt {

namespace {

std::string budget_message(const mpz_class& x) {
    return "could not factor " + dec(x) + " within budget (too large — that's the point of RSA!)";
}

// One step of Floyd's walk on v -> v^2 + c mod x: the tortoise moves once, the hare twice.
struct RhoWalk {
    const mpz_class& x;
    const mpz_class& c;
    mpz_class tortoise, hare;

    void advance(mpz_class& v) const {
        mpz_mul(v.get_mpz_t(), v.get_mpz_t(), v.get_mpz_t());
        mpz_add(v.get_mpz_t(), v.get_mpz_t(), c.get_mpz_t());
        mpz_tdiv_r(v.get_mpz_t(), v.get_mpz_t(), x.get_mpz_t());
    }
    void step(mpz_class& diff) {
        advance(tortoise);
        advance(hare);
        advance(hare);
        mpz_sub(diff.get_mpz_t(), tortoise.get_mpz_t(), hare.get_mpz_t());
        mpz_abs(diff.get_mpz_t(), diff.get_mpz_t());
    }
};

// Steps whose differences are multiplied together before one gcd decides the whole run.
constexpr std::uint64_t RHO_BATCH = 64;

// The walk stops at the first step whose gcd(|tortoise - hare|, x) is not 1. That gcd dominates
// the cost, so runs of steps share one gcd of the product of their differences mod x (it is not
// 1 exactly when one of theirs is not), and a run that hits is walked again step by step to
// find that first step: the divisor is the one a gcd at every step gives.
std::optional<mpz_class> rho_divisor(const mpz_class& x, ChaCha12& rng, const RhoBudget& budget) {
    mpz_class diff, product, g;
    for (std::uint32_t attempt = 0; attempt < budget.attempts; ++attempt) {
        const mpz_class c = random_below(rng, x);
        const mpz_class y0 = random_below(rng, x);
        RhoWalk walk{x, c, y0, y0};
        g = 1;
        for (std::uint64_t steps = 0; g == 1 && steps < budget.steps;) {
            const std::uint64_t run = std::min(RHO_BATCH, budget.steps - steps);
            const mpz_class tortoise0 = walk.tortoise, hare0 = walk.hare;
            product = 1;
            for (std::uint64_t i = 0; i < run; ++i) {
                walk.step(diff);
                product *= diff;
                mpz_tdiv_r(product.get_mpz_t(), product.get_mpz_t(), x.get_mpz_t());
            }
            mpz_gcd(g.get_mpz_t(), product.get_mpz_t(), x.get_mpz_t());
            if (g == 1) {
                steps += run;
                continue;
            }
            walk.tortoise = tortoise0;
            walk.hare = hare0;
            for (std::uint64_t i = 0; i < run; ++i) {
                walk.step(diff);
                mpz_gcd(g.get_mpz_t(), diff.get_mpz_t(), x.get_mpz_t());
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
