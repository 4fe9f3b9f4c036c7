// Interpreter speed on the stock ciphers (target: at least 150 million steps per second on
// one core for encrypt_block on Speck64/128), beside Speck compiled natively as the floor.
// QM_BENCH_SHORT=1 keeps every case to a few iterations.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "emu/assembler.hpp"
#include "emu/runner.hpp"
#include "emu/templates.hpp"

namespace {

using namespace qm::emu;

bool short_run() {
    const char* v = std::getenv("QM_BENCH_SHORT");
    return v != nullptr && std::string_view(v) == "1";
}

PreparedKey prepared_template(std::size_t row) {
    const Template& t = TEMPLATES[row];
    Program p = assemble(t.source).value();
    return prepare_key(p, parse_emu_key_hex(t.key_hex, p.key_bits).value(), STEP_BUDGET).value();
}

std::uint64_t steps_per_block(const PreparedKey& pk) {
    Machine m = new_machine(pk);
    return run_entry(pk, m, pk.program.encrypt, 0).value().steps;
}

void report_steps(benchmark::State& state, std::uint64_t steps) {
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(steps) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["steps/block"] = static_cast<double>(steps);
}

// arg: template row
void BM_EncryptBlock(benchmark::State& state) {
    const PreparedKey pk = prepared_template(static_cast<std::size_t>(state.range(0)));
    const std::uint64_t steps = steps_per_block(pk);
    Block x = 0x0123456789abcdefull;
    for (auto _ : state) {
        auto y = encrypt_block(pk, x);
        x = y.value();
        benchmark::DoNotOptimize(x);
    }
    report_steps(state, steps);
}

// One machine reused over the blocks, as the analyses run.
void BM_RunEntry(benchmark::State& state) {
    const PreparedKey pk = prepared_template(static_cast<std::size_t>(state.range(0)));
    const std::uint64_t steps = steps_per_block(pk);
    Machine m = new_machine(pk);
    Block x = 0x0123456789abcdefull;
    for (auto _ : state) {
        auto y = run_entry(pk, m, pk.program.encrypt, x);
        x = y.value().output;
        benchmark::DoNotOptimize(x);
    }
    report_steps(state, steps);
}

// The floor: Speck64/128 compiled, same key schedule and rounds.
void BM_NativeSpeck(benchmark::State& state) {
    std::uint32_t l[30] = {0x0b0a0908, 0x13121110, 0x1b1a1918};
    std::uint32_t k[27] = {0x03020100};
    for (std::uint32_t i = 0; i < 26; ++i) {
        l[i + 3] = (k[i] + std::rotr(l[i], 8)) ^ i;
        k[i + 1] = std::rotl(k[i], 3) ^ l[i + 3];
    }
    std::uint32_t x = 0x3b726574, y = 0x7475432d;
    for (auto _ : state) {
        for (std::uint32_t rk : k) {
            x = (std::rotr(x, 8) + y) ^ rk;
            y = std::rotl(y, 3) ^ x;
        }
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = short_run();
    auto limit = [quick](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond);
        if (quick) b->Iterations(200);
    };
    limit(benchmark::RegisterBenchmark("BM_EncryptBlock/speck", BM_EncryptBlock)->Arg(TEMPLATE_SPECK));
    limit(benchmark::RegisterBenchmark("BM_EncryptBlock/xtea", BM_EncryptBlock)->Arg(TEMPLATE_XTEA));
    limit(benchmark::RegisterBenchmark("BM_EncryptBlock/toy_feistel", BM_EncryptBlock)->Arg(TEMPLATE_TOY_FEISTEL));
    limit(benchmark::RegisterBenchmark("BM_RunEntry/speck", BM_RunEntry)->Arg(TEMPLATE_SPECK));
    limit(benchmark::RegisterBenchmark("BM_NativeSpeck", BM_NativeSpeck));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
