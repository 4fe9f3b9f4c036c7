// Elliptic-curve core beside its floors: the point count against the same Euler count done
// with GMP's mpz_powm and with mpz_legendre per x, the enumeration against allocating and
// writing the same bytes, and the rebuilds and per-frame work that run inside a UI frame
// (targets: count ≥ 2× mpz_powm and ≤ mpz_legendre, enumeration ≤ 3× the floor, rebuilds
// over F₂₀₀₁₁ < 50 ms, over F₁₉₉₉ < 3 ms, key demo over F₄₉₉₉ < 10 ms).
// QM_BENCH_SHORT=1 keeps every case to a few iterations.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ec/fp_section.hpp"
#include "ec/group.hpp"
#include "ec/key_section.hpp"
#include "ec/state.hpp"

namespace {

using namespace qm::ec;

bool short_run() {
    const char* v = std::getenv("QM_BENCH_SHORT");
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

void limit(benchmark::internal::Benchmark* b) {
    if (short_run()) b->Iterations(3);
}

Curve make(std::uint64_t p, std::uint64_t a, std::uint64_t b) { return std::get<Curve>(curve_new(p, a, b)); }

const Curve& big_curve() {
    static const Curve c = make(1000003, 0, 7);
    return c;
}

// [SECTION] Point count at p = 1000003

void BM_GroupOrder(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(group_order(big_curve()));
}
BENCHMARK(BM_GroupOrder)->Unit(benchmark::kMillisecond)->Apply(limit);

// The same count with GMP doing the per-x work: r = x³ + ax + b, then Euler or Legendre.
template <bool Legendre>
void gmp_count(benchmark::State& state) {
    const Curve& c = big_curve();
    const std::uint64_t p = c.p();
    mpz_t r, e, m, out;
    mpz_inits(r, e, m, out, nullptr);
    mpz_set_ui(m, p);
    mpz_set_ui(e, (p - 1) / 2);
    for (auto _ : state) {
        std::uint64_t count = 1;
        for (std::uint64_t x = 0; x < p; ++x) {
            const std::uint64_t v = (x * x % p * x + c.a() * x % p + c.b()) % p;
            if (v == 0) {
                ++count;
                continue;
            }
            mpz_set_ui(r, v);
            if constexpr (Legendre) {
                count += mpz_legendre(r, m) == 1 ? 2 : 0;
            } else {
                mpz_powm(out, r, e, m);
                count += mpz_cmp_ui(out, 1) == 0 ? 2 : 0;
            }
        }
        benchmark::DoNotOptimize(count);
    }
    mpz_clears(r, e, m, out, nullptr);
}
void BM_GroupOrderGmpPowm(benchmark::State& state) { gmp_count<false>(state); }
void BM_GroupOrderGmpLegendre(benchmark::State& state) { gmp_count<true>(state); }
BENCHMARK(BM_GroupOrderGmpPowm)->Unit(benchmark::kMillisecond)->Apply(limit);
BENCHMARK(BM_GroupOrderGmpLegendre)->Unit(benchmark::kMillisecond)->Apply(limit);

// [SECTION] Enumeration at p = 1000003

void BM_EnumeratePoints(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(enumerate_points(big_curve()));
}
BENCHMARK(BM_EnumeratePoints)->Unit(benchmark::kMillisecond)->Apply(limit);

// Floor: a fresh table of p 64-bit entries and a fresh point list of the same length as the
// enumeration, each written once in order.
void BM_EnumerateFloorAllocateAndWrite(benchmark::State& state) {
    const std::uint64_t p = big_curve().p();
    const std::size_t n = std::get<std::vector<XY>>(enumerate_points(big_curve())).size();
    for (auto _ : state) {
        std::vector<std::uint64_t> table(p, ~0ULL);
        benchmark::DoNotOptimize(table.data());
        std::vector<XY> points;
        points.reserve(n);
        for (std::size_t i = 0; i < n; ++i) points.push_back({i, i});
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EnumerateFloorAllocateAndWrite)->Unit(benchmark::kMillisecond)->Apply(limit);

// [SECTION] Rebuilds inside a frame

void rebuild_fp(benchmark::State& state, const char* p, const char* a, const char* b) {
    EllipticState s = elliptic_initial_state();
    s.fp_p_text = std::string(p);
    s.fp_a_text = std::string(a);
    s.fp_b_text = std::string(b);
    for (auto _ : state) {
        rebuild_fp_curve(s);
        benchmark::DoNotOptimize(s.fp_view);
    }
    if (!s.fp_view) state.SkipWithError("the rebuild failed");
}
void BM_RebuildFpCurve20011(benchmark::State& state) { rebuild_fp(state, "20011", "2", "15"); }
void BM_RebuildFpCurve1999(benchmark::State& state) { rebuild_fp(state, "1999", "2", "15"); }
BENCHMARK(BM_RebuildFpCurve20011)->Unit(benchmark::kMillisecond)->Apply(limit);
BENCHMARK(BM_RebuildFpCurve1999)->Unit(benchmark::kMillisecond)->Apply(limit);

void BM_RebuildKeyDemo4999(benchmark::State& state) {
    EllipticState s = elliptic_initial_state();
    s.key_p_text = std::string("4999");
    s.key_a_text = std::string("2");
    s.key_b_text = std::string("3");
    for (auto _ : state) {
        rebuild_key_demo(s);
        benchmark::DoNotOptimize(s.key_view);
    }
    if (!s.key_view) state.SkipWithError("the rebuild failed");
}
BENCHMARK(BM_RebuildKeyDemo4999)->Unit(benchmark::kMillisecond)->Apply(limit);

// [SECTION] Per-frame work

void BM_FpFrame20011(benchmark::State& state) {
    EllipticState s = elliptic_initial_state();
    s.fp_p_text = std::string("20011");
    rebuild_fp_curve(s);
    for (auto _ : state) {
        clamp_fp_indices(s);
        const FpFrame f = fp_frame(*s.fp_view, s.fp_p_index, s.fp_q_index);
        benchmark::DoNotOptimize(shown_multiples(s.fp_view->curve, f.p, multiples_in_view(s)));
        benchmark::DoNotOptimize(fp_line(*s.fp_view, f, s.fp_show_line));
    }
}
BENCHMARK(BM_FpFrame20011)->Unit(benchmark::kMicrosecond)->Apply(limit);

void BM_KeyFrame4999(benchmark::State& state) {
    EllipticState s = elliptic_initial_state();
    s.key_p_text = std::string("4999");
    s.key_a_text = std::string("2");
    s.key_b_text = std::string("3");
    rebuild_key_demo(s);
    s.private_key = 4000;  // clamped to n − 1: Eve's search walks almost the whole order
    for (auto _ : state) benchmark::DoNotOptimize(key_frame(s));
}
BENCHMARK(BM_KeyFrame4999)->Unit(benchmark::kMicrosecond)->Apply(limit);

}  // namespace

BENCHMARK_MAIN();
