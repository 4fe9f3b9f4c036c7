// The four scoring calls the threat tab makes every frame, per profile (target: < 20 µs).
#include <benchmark/benchmark.h>

#include "threat/scoring.hpp"

namespace {

void BM_ScoreProfile(benchmark::State& state) {
    const auto target = static_cast<std::uint8_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(qm::threat::profile_total_risk(target));
        benchmark::DoNotOptimize(qm::threat::risk_by_category(target));
        benchmark::DoNotOptimize(qm::threat::attacks_by_risk(target, false));
        benchmark::DoNotOptimize(qm::threat::ranked_defenses(target));
    }
    state.SetLabel(std::string(qm::threat::TARGET_LABELS[target]));
}
BENCHMARK(BM_ScoreProfile)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
