// Number theory core beside GMP's own floor, so the ratio is read from one run.
#include <benchmark/benchmark.h>
#include <gmpxx.h>

#include <cstdlib>
#include <cstring>

#include "nt/bigint.hpp"
#include "nt/euclid.hpp"
#include "nt/factor.hpp"
#include "nt/primes.hpp"

namespace {

bool short_run() {
    const char* v = std::getenv("QM_BENCH_SHORT");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

// One fixed 2048-bit prime per run, drawn from a seeded generator.
const mpz_class& prime_2048() {
    static const mpz_class p = [] {
        auto rng = qm::ChaCha12::from_u64(2048);
        return qm::nt::random_prime(2048, rng);
    }();
    return p;
}

const mpz_class& exponent_2048() {
    static const mpz_class e = [] {
        auto rng = qm::ChaCha12::from_u64(4096);
        mpz_class x = qm::nt::random_bits(rng, 2048);
        mpz_setbit(x.get_mpz_t(), 2047);
        return x;
    }();
    return e;
}

// [SECTION] Primality: 13 fixed + 16 random rounds against 29 plain modular powers.

void BM_is_prime_2048(benchmark::State& state) {
    const mpz_class& p = prime_2048();
    auto rng = qm::ChaCha12::from_u64(1);
    for (auto _ : state) benchmark::DoNotOptimize(qm::nt::is_prime(p, rng));
}
BENCHMARK(BM_is_prime_2048)->Unit(benchmark::kMillisecond);

void BM_gmp_powm_x29_2048(benchmark::State& state) {
    const mpz_class& p = prime_2048();
    const mpz_class d = p - 1;  // the odd part differs by a bit or two at most on average
    mpz_class r;
    for (auto _ : state) {
        for (unsigned long a = 2; a < 31; ++a) {
            const mpz_class base(a);
            mpz_powm(r.get_mpz_t(), base.get_mpz_t(), d.get_mpz_t(), p.get_mpz_t());
        }
        benchmark::DoNotOptimize(r.get_mpz_t());
    }
}
BENCHMARK(BM_gmp_powm_x29_2048)->Unit(benchmark::kMillisecond);

// For reference only: GMP's test is Baillie-PSW plus its own rounds, not ours.
void BM_gmp_probab_prime_p_2048(benchmark::State& state) {
    const mpz_class& p = prime_2048();
    for (auto _ : state) benchmark::DoNotOptimize(mpz_probab_prime_p(p.get_mpz_t(), 29));
}
BENCHMARK(BM_gmp_probab_prime_p_2048)->Unit(benchmark::kMillisecond);

// [SECTION] Square-and-multiply with its rows against mpz_powm alone.

void BM_modpow_steps_2048(benchmark::State& state) {
    const mpz_class& m = prime_2048();
    const mpz_class& e = exponent_2048();
    const mpz_class b = m / 3;
    for (auto _ : state) {
        auto r = qm::nt::modpow_steps(b, e, m);
        benchmark::DoNotOptimize(r.steps.data());
    }
}
BENCHMARK(BM_modpow_steps_2048)->Unit(benchmark::kMillisecond);

void BM_gmp_powm_2048(benchmark::State& state) {
    const mpz_class& m = prime_2048();
    const mpz_class& e = exponent_2048();
    const mpz_class b = m / 3;
    mpz_class r;
    for (auto _ : state) {
        mpz_powm(r.get_mpz_t(), b.get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
        benchmark::DoNotOptimize(r.get_mpz_t());
    }
}
BENCHMARK(BM_gmp_powm_2048)->Unit(benchmark::kMillisecond);

// [SECTION] Factorisation of two 30-bit primes.

void BM_factorize_rsa_ish(benchmark::State& state) {
    const mpz_class n("1000000016000000063");
    auto rng = qm::ChaCha12::from_u64(3);
    for (auto _ : state) {
        auto r = qm::nt::factorize(n, rng);
        if (!r) state.SkipWithError(r.error().c_str());
        benchmark::DoNotOptimize(r.ok());
    }
}
BENCHMARK(BM_factorize_rsa_ish)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Every row here is already short (the 2048-bit prime of the setup dominates a smoke run);
    // the flag is only recorded so that a short run is recognisable in its output.
    if (short_run()) benchmark::AddCustomContext("QM_BENCH_SHORT", "1");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
