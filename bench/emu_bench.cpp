// Interpreter speed on the stock ciphers (target: at least 150 million steps per second on
// one core for encrypt_block on Speck64/128), beside Speck compiled natively as the floor.
// The analyses sit beside encrypt_block running the same instructions, so their overhead is
// the ratio of two rows: test bench within 1.25×, AI attack and challenge 5 within 1.3×,
// Break-it on a 200,000-step 128-bit cipher within 1.1×.
// QM_BENCH_SHORT=1 keeps every case to a few iterations.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "emu/ai_attack.hpp"
#include "emu/assembler.hpp"
#include "emu/break_it.hpp"
#include "emu/challenges.hpp"
#include "emu/test_bench.hpp"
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

// encrypt_block repeated `blocks` times: the floor of an analysis that runs that many blocks.
void encrypt_blocks(benchmark::State& state, const PreparedKey& pk, std::uint64_t blocks) {
    const std::uint64_t steps = steps_per_block(pk);
    for (auto _ : state) {
        Block x = 1;
        for (std::uint64_t b = 0; b < blocks; ++b) x = encrypt_block(pk, x).value() ^ b;
        benchmark::DoNotOptimize(x);
    }
    state.counters["instructions"] = static_cast<double>(steps * blocks);
}

std::uint64_t decrypt_steps(const PreparedKey& pk) {
    Machine m = new_machine(pk);
    return run_entry(pk, m, *pk.program.decrypt, 0).value().steps;
}

// Instructions of one Speck test bench, counted from its parts (every Speck block takes
// the same path), and the number of encrypt_block runs that execute as many.
std::uint64_t speck_bench_instructions(std::uint64_t samples) {
    const PreparedKey pk = prepared_template(TEMPLATE_SPECK);
    const std::uint64_t e = steps_per_block(pk), d = decrypt_steps(pk), n = 64, key_bits = 128;
    // round trip, one failing affine triple, avalanche, key avalanche, keystream, E(0)
    std::uint64_t encryptions = 256 + 4 + samples * (n + 1) + 4 + 32768 / 8 + 1;
    return pk.setup_steps + encryptions * e + 256 * d + key_bits * (pk.setup_steps + 4 * e);
}

void BM_TestBench(benchmark::State& state) {
    const Program p = assemble(TEMPLATES[TEMPLATE_SPECK].source).value();
    const auto key = parse_emu_key_hex(TEMPLATES[TEMPLATE_SPECK].key_hex, 128).value();
    const std::uint64_t samples = static_cast<std::uint64_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(test_bench(p, key, TestBenchOptions{samples, 32768, 2026}));
    state.counters["instructions"] = static_cast<double>(speck_bench_instructions(samples));
}

void BM_TestBenchFloor(benchmark::State& state) {
    const PreparedKey pk = prepared_template(TEMPLATE_SPECK);
    encrypt_blocks(state, pk, speck_bench_instructions(static_cast<std::uint64_t>(state.range(0))) / steps_per_block(pk));
}

void BM_AiAttack(benchmark::State& state) {
    const PreparedKey pk = prepared_template(TEMPLATE_SPECK);
    for (auto _ : state) benchmark::DoNotOptimize(ai_attack(pk, AiAttackOptions{4000, 1333, 10, 2019, 0}));
    state.counters["encryptions"] = 2 * (4000 + 1333);
}

void BM_AiAttackFloor(benchmark::State& state) {
    encrypt_blocks(state, prepared_template(TEMPLATE_SPECK), 2 * (4000 + 1333));
}

// Challenge 5 on the Toy Feistel: 64 cost blocks, 256 round trips, Break-it, three AI attacks.
void BM_Challenge5(benchmark::State& state) {
    const Program p = assemble(TEMPLATES[TEMPLATE_TOY_FEISTEL].source).value();
    const auto key = parse_emu_key_hex(TEMPLATES[TEMPLATE_TOY_FEISTEL].key_hex, 128).value();
    for (auto _ : state) benchmark::DoNotOptimize(check_challenge(5, p, key));
}

void BM_Challenge5Floor(benchmark::State& state) {
    // Decryptions take the same path as encryptions in this Feistel, so they count as blocks too.
    encrypt_blocks(state, prepared_template(TEMPLATE_TOY_FEISTEL), 64 + 2 * 256 + 65 + 100 + 3 * 2 * (8000 + 3000));
}

// The worst case of Break-it: a 128-bit cipher close to the step limit.
PreparedKey slow_wide_cipher() {
    Program p = assemble(".block 128\nencrypt:\n    mov r4, 199987\nspin:\n    loop r4, spin\n    mul r0, r1\n"
                         "    xor r2, r0\n    halt\n")
                    .value();
    return prepare_key(p, {}, STEP_BUDGET).value();
}

void BM_BreakIt(benchmark::State& state) {
    const PreparedKey pk = slow_wide_cipher();
    for (auto _ : state) benchmark::DoNotOptimize(break_it(pk, 2026));
    state.counters["instructions"] = static_cast<double>(229 * steps_per_block(pk));
}

void BM_BreakItFloor(benchmark::State& state) { encrypt_blocks(state, slow_wide_cipher(), 229); }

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
    auto analysis = [quick](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond);
        if (quick) b->Iterations(1);
    };
    analysis(benchmark::RegisterBenchmark("BM_TestBench/speck", BM_TestBench)->Arg(64));
    analysis(benchmark::RegisterBenchmark("BM_TestBenchFloor/speck", BM_TestBenchFloor)->Arg(64));
    if (!quick) {
        analysis(benchmark::RegisterBenchmark("BM_TestBench/speck", BM_TestBench)->Arg(512));
        analysis(benchmark::RegisterBenchmark("BM_TestBenchFloor/speck", BM_TestBenchFloor)->Arg(512));
    }
    analysis(benchmark::RegisterBenchmark("BM_AiAttack/speck", BM_AiAttack));
    analysis(benchmark::RegisterBenchmark("BM_AiAttackFloor/speck", BM_AiAttackFloor));
    analysis(benchmark::RegisterBenchmark("BM_Challenge5/toy_feistel", BM_Challenge5));
    analysis(benchmark::RegisterBenchmark("BM_Challenge5Floor/toy_feistel", BM_Challenge5Floor));
    analysis(benchmark::RegisterBenchmark("BM_BreakIt/slow_128", BM_BreakIt));
    analysis(benchmark::RegisterBenchmark("BM_BreakItFloor/slow_128", BM_BreakItFloor));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
