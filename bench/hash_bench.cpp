// Hash lab speeds beside their library floors: the 32-bit truncated SHA-256 collision search
// (orders made, hashed and looked up) against OpenSSL SHA-256 on 64-byte messages, and
// hash_password with the default costs against calling OpenSSL PBKDF2 and libargon2 directly.
// QM_BENCH_SHORT=1 keeps every case to a couple of iterations.
#include <argon2.h>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/panic.hpp"
#include "common/random.hpp"
#include "hash/collision.hpp"
#include "hash/password.hpp"

namespace {

using namespace qm::hash;

// Unset, empty and "0" mean a full run, while other text such as "1" or "yes" shortens it.
bool short_run() {
    const char* v = std::getenv("QM_BENCH_SHORT");
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

// Apply calls this while the static registrations run, before main, so the variable has to be set
// before the process starts. In a full run nothing is fixed here and the library picks the
// iteration count itself.
void limit(benchmark::internal::Benchmark* b) {
    if (short_run()) b->Iterations(2);
}

// OpenSSL's own SHA-256 over 64-byte messages, as `openssl speed -bytes 64 sha256` drives it.
double openssl_sha256_64_rate(int count) {
    // Fetching once outside the clock keeps the algorithm lookup out of every digest. The fetched
    // method belongs to the caller, hence the EVP_MD_free after the loop.
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    std::array<unsigned char, 64> msg{};
    unsigned char out[32];
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        // The cast keeps the low eight bits, so i = 256 gives the same message as i = 0. Only the
        // first byte varies, and the work per message stays the same.
        msg[0] = static_cast<unsigned char>(i);
        if (EVP_Digest(msg.data(), msg.size(), out, nullptr, md, nullptr) != 1) qm::panic("EVP_Digest failed");
        benchmark::DoNotOptimize(out);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EVP_MD_free(md);
    // The division is done in double: 2000000 messages in 0.5 s give 4000000 per second.
    return count / seconds;
}

void BM_OpenSslSha256_64B(benchmark::State& state) {
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    std::array<unsigned char, 64> msg{};
    unsigned char out[32];
    for (auto _ : state) {
        ++msg[0];
        EVP_Digest(msg.data(), msg.size(), out, nullptr, md, nullptr);
        benchmark::DoNotOptimize(out);
    }
    EVP_MD_free(md);
    // One item is one message, so the row also shows messages per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenSslSha256_64B);

// One full search per iteration; the ratio counter compares with OpenSSL in the same run.
void BM_CollisionSearch32Sha256(benchmark::State& state) {
    auto rng = qm::ChaCha12::from_u64(32);
    // Both totals run over all iterations, so the rate is total hashes over total search time and
    // not a mean of rates. Searches of 60000 and 100000 tries that take 10 ms each give 160000 /
    // 0.02 s = 8000000 per second.
    std::uint64_t tries = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::optional<HashError> error;
        auto searches = find_truncated_collisions(TruncatedHashKind::Sha256Truncated, 32, 1, rng, error);
        // The clock covers next() alone, which leaves the making of the search out of the hash
        // rate. The time of the row itself still includes it, since the benchmark loop is not
        // paused.
        const auto start = std::chrono::steady_clock::now();
        auto run = searches.next();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!run) qm::panic("collision search failed");
        tries += run->tries;
    }
    const double ours = tries / seconds;
    // This runs after the timed loop and so adds nothing to the time of the row, only to the wait.
    // The smaller count keeps a short run short.
    const double floor = openssl_sha256_64_rate(short_run() ? 200000 : 2000000);
    state.counters["hashes_per_s"] = ours;
    state.counters["openssl_64B_per_s"] = floor;
    // A value above 1 means the search makes more hashes per second than OpenSSL does on 64-byte
    // messages. With its padding such a message fills two SHA-256 blocks, so each hash of the
    // floor costs two compressions.
    state.counters["ratio_vs_openssl"] = ours / floor;
}
BENCHMARK(BM_CollisionSearch32Sha256)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(limit);

// The same salt and password feed the hash_password rows and the direct library rows. Changing
// them for one side only would make the pairs incomparable.
const std::array<std::uint8_t, SALT_LEN> SALT = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr std::string_view PASSWORD = "Mirel!58";

void BM_HashPassword(benchmark::State& state) {
    // The benchmark argument carries the enumerator as an integer, so each Arg below has to be a
    // valid PasswordScheme.
    const auto scheme = static_cast<PasswordScheme>(state.range(0));
    for (auto _ : state) {
        auto r = hash_password(scheme, PASSWORD, SALT, DEFAULT_PASSWORD_PARAMS);
        // An early error return would be timed as a very fast hash, so a failure stops the
        // program.
        if (!r.ok()) qm::panic(hash_error_display(r.error()));
        benchmark::DoNotOptimize(r.value().stored.data());
    }
    state.SetLabel(std::string(scheme_label(scheme)));
}
BENCHMARK(BM_HashPassword)
    ->Arg(static_cast<int>(PasswordScheme::Pbkdf2Sha256))
    ->Arg(static_cast<int>(PasswordScheme::Argon2id))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(limit);

void BM_DirectPbkdf2(benchmark::State& state) {
    // 32 bytes are exactly one HMAC-SHA-256 output, so PBKDF2 runs its iterations once. Asking for
    // 33 bytes would need a second block and double the work.
    unsigned char out[32];
    for (auto _ : state) {
        if (PKCS5_PBKDF2_HMAC(PASSWORD.data(), static_cast<int>(PASSWORD.size()), SALT.data(), SALT.size(),
                              static_cast<int>(DEFAULT_PASSWORD_PARAMS.iterations), EVP_sha256(), sizeof out,
                              out) != 1)
            qm::panic("PKCS5_PBKDF2_HMAC failed");
        benchmark::DoNotOptimize(out);
    }
    state.SetLabel("OpenSSL PKCS5_PBKDF2_HMAC");
}
BENCHMARK(BM_DirectPbkdf2)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(limit);

void BM_DirectArgon2id(benchmark::State& state) {
    const auto& p = DEFAULT_PASSWORD_PARAMS;
    unsigned char out[32];
    // Sized before the loop so that the allocation is not timed. The costs, salt length and hash
    // length must match the argon2_hash call below, which fails when the encoded text does not
    // fit.
    std::vector<char> encoded(argon2_encodedlen(p.passes, p.memory_kib, p.lanes, SALT.size(), 32, Argon2_id) + 1);
    for (auto _ : state) {
        if (argon2_hash(p.passes, p.memory_kib, p.lanes, PASSWORD.data(), PASSWORD.size(), SALT.data(), SALT.size(),
                        out, sizeof out, encoded.data(), encoded.size(), Argon2_id, ARGON2_VERSION_13) != ARGON2_OK)
            qm::panic("argon2_hash failed");
        benchmark::DoNotOptimize(encoded.data());
    }
    state.SetLabel("libargon2 argon2_hash");
}
// argon2_hash may spread its lanes over threads, so wall time is reported; the CPU time of the
// calling thread would miss their work.
BENCHMARK(BM_DirectArgon2id)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(limit);

}  // namespace

BENCHMARK_MAIN();
