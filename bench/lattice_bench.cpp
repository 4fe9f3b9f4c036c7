// Lattice lab: the per-frame searches, the playground refresh, and the ChaCha12 stream beside
// OpenSSL's ChaCha20 keystream (targets: searches < 50 µs, refresh < 6 ms at the defaults and
// < 16 ms at the largest parameters, stream ≥ 0.5× OpenSSL, attack < 10 µs, reduction < 5 µs).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

#include "lattice/state.hpp"

namespace {

using namespace qm::lattice;

// The two vectors span an area of only |8·7 − 7.5·7.5| = 0.25 though each is more than 10 long, so
// they are almost parallel. The basis is scrambled once at start-up, outside the timing, and
// shared by the two searches below.
const Basis2 NEAR_PARALLEL_BAD = scramble_basis({{8, 7.5}, {7.5, 7}}, 8);

void BM_ShortestVectorNearParallel(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(shortest_vector_2d(NEAR_PARALLEL_BAD));
}
BENCHMARK(BM_ShortestVectorNearParallel)->Unit(benchmark::kMicrosecond);

void BM_ClosestVectorNearParallel(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(closest_vector_2d(NEAR_PARALLEL_BAD, {7.6, 6.3}));
}
BENCHMARK(BM_ClosestVectorNearParallel)->Unit(benchmark::kMicrosecond);

void BM_GaussReduceDefault(benchmark::State& state) {
    // Scrambled before the loop and const, so each iteration reduces the same basis and only the
    // reduction is timed.
    const Basis2 bad = scramble_basis({{5, 1}, {-1, 4}}, 3);
    for (auto _ : state) benchmark::DoNotOptimize(gauss_reduce_logged(bad));
}
BENCHMARK(BM_GaussReduceDefault)->Unit(benchmark::kMicrosecond);

void BM_LweRefresh(benchmark::State& state) {
    LatticeState s = lattice_initial_state();
    // Argument 0 keeps the parameters of the initial state, 1 puts the large set in.
    // sigma_range_max takes the same 7681 and 64 as the fields beside it, so these have to change
    // together, and the label with them.
    if (state.range(0) == 1) {
        s.params = {16, 64, 7681, sigma_range_max(7681, 64)};
    }
    for (auto _ : state) lwe_refresh(s);
    state.SetLabel(state.range(0) == 1 ? "n16 m64 q7681 sigma max" : "defaults");
}
BENCHMARK(BM_LweRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AttackWithoutNoise(benchmark::State& state) {
    auto rng = Rng::from_u64(3);
    // The last parameter is sigma; 0.0 gives a key without noise. It is made once, so key
    // generation is not timed.
    const LweKey key = lwe_keygen(rng, {16, 64, 7681, 0.0});
    for (auto _ : state) benchmark::DoNotOptimize(attack_without_noise(key));
}
BENCHMARK(BM_AttackWithoutNoise)->Unit(benchmark::kMicrosecond);

// Both stream rows produce this much per iteration, 65536 bytes, so their byte rates compare
// directly.
constexpr std::size_t STREAM_BYTES = 1 << 16;

void BM_ChaCha12Stream(benchmark::State& state) {
    auto rng = Rng::from_u64(1);
    std::uint64_t sink = 0;
    for (auto _ : state) {
        // Each call yields four bytes, so 16384 calls fill one iteration. The sum depends on each
        // word drawn, which is why a single DoNotOptimize after the loop is enough to keep the
        // draws.
        for (std::size_t i = 0; i < STREAM_BYTES / 4; ++i) sink += rng.next_u32();
    }
    benchmark::DoNotOptimize(sink);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * STREAM_BYTES));
}
BENCHMARK(BM_ChaCha12Stream);

void BM_OpenSslChaCha20Keystream(benchmark::State& state) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const unsigned char key[32] = {1}, iv[16] = {};
    // Key and IV are set once; each EVP_EncryptUpdate then carries on along the keystream, so key
    // setup stays out of the timing.
    EVP_EncryptInit_ex(ctx, EVP_chacha20(), nullptr, key, iv);
    // Encrypting zeros leaves the bare keystream, since ChaCha20 XORs it onto the input.
    std::vector<unsigned char> zeros(STREAM_BYTES), out(STREAM_BYTES + 16);
    for (auto _ : state) {
        int len = 0;
        EVP_EncryptUpdate(ctx, out.data(), &len, zeros.data(), static_cast<int>(zeros.size()));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * STREAM_BYTES));
}
BENCHMARK(BM_OpenSslChaCha20Keystream);

}  // namespace

BENCHMARK_MAIN();
