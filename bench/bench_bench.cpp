// The benchmark rows beside their peers. One case per row runs run_benchmark and reports,
// for each operation, our median, the peer's time per call from the same process run,
// and ratio = peer / ours (1.0: as fast as the peer).
// Peers: `openssl speed -mr -elapsed -seconds 1` (a child process) where it has the
// operation; otherwise the same library call in a batched loop.
// QM_BENCH_SHORT=1: few iterations and no `openssl speed` children.
#include "bench/backend.hpp"
#include "bench/pq_random.hpp"
#include "bench/runner.hpp"

extern "C" {
#include "crypto_kem/ml-kem-1024/clean/api.h"
#include "crypto_kem/ml-kem-512/clean/api.h"
#include "crypto_kem/ml-kem-768/clean/api.h"
#include "crypto_sign/ml-dsa-44/clean/api.h"
#include "crypto_sign/ml-dsa-65/clean/api.h"
#include "crypto_sign/ml-dsa-87/clean/api.h"
}

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Times rows of cryptographic operations and sets a peer time beside the medians where one can be
// had. main registers one benchmark per algorithm; the timed part of BM_Row runs run_benchmark,
// and peers is called after that loop, so peer work stays out of the row's own time. Peer times
// come from parsed `openssl speed` output, kept in a cache for the life of the process, or from
// batched_ns loops run in-process. For ML-DSA both sides must sign with the same key, which ties
// BM_Row and peers to the same dsa_stream bytes.
extern char** environ;

namespace {

using namespace qm::bench;

// Only the exact value "1" turns short mode on; an unset variable, "0" or "true" gives a full run.
bool short_run() {
    const char* v = std::getenv("QM_BENCH_SHORT");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

BenchConfig row_config() { return short_run() ? BenchConfig{5, 1, 2} : BenchConfig{200, 3, 20}; }

// [SECTION] openssl speed as a child process

// Output of one `openssl speed` run, or nothing when it could not run.
std::optional<std::string> run_speed(const std::vector<std::string>& args) {
    std::vector<std::string> full = {"openssl", "speed", "-mr", "-elapsed", "-seconds", "1"};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv borrows the buffers of the strings in full, so full must not be changed or destroyed
    // before the spawn. posix_spawnp also needs the closing null pointer to find the end of the
    // list.
    for (std::string& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard output becomes the write end of the pipe. Its copy of the read end is
    // closed, and its error output is dropped so that progress messages don't mix with the
    // benchmark report.
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "openssl", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must close its write end before reading. While it stays open the pipe never
    // reports end of file, and the read loop below would block forever after the child exits.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::string text;
    char buf[4096];
    // Reads until end of file and only then waits for the child. Waiting first could deadlock,
    // because a child with more output than the pipe holds would block in its write.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    close(out[0]);
    int status = 0;
    // Collects the exit status, which also keeps the finished child from staying behind as a
    // zombie. Output from a run that was killed or exited with a nonzero status is discarded, even
    // if some text had arrived.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

// The fields of the first line that starts with `tag:`.
std::vector<std::string> speed_fields(const std::string& text, const std::string& tag) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // A starts-with test: rfind from position 0 can match only there. The colon is part of the
        // match, so the tag "+F" does not pick up a line that starts with "+F4:".
        if (line.rfind(tag + ":", 0) == 0) {
            std::vector<std::string> f;
            std::size_t a = 0;
            // Splits at the colons and keeps the tag itself as field 0. A line "+F4:a:b:c:d" gives
            // five fields, with c at index 3 and d at index 4. The push after the loop adds the
            // last piece, which has no colon behind it.
            for (std::size_t b; (b = line.find(':', a)) != std::string::npos; a = b + 1) f.push_back(line.substr(a, b - a));
            f.push_back(line.substr(a));
            return f;
        }
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return {};
}

// Nanoseconds per call from `openssl speed`, cached per argument list.
struct SpeedPeer {
    std::vector<std::string> args;
    std::string tag;
    std::size_t field;       // index into the +F… line
    double per_second_scale;  // ns = scale / value (bytes per call · 1e9 for throughput)
};

// Turns a reported rate into nanoseconds per call by dividing the scale by it. With 1024 bytes per
// call and a rate of 2.048e9 bytes per second, 1024 · 1e9 / 2.048e9 = 500 ns; with a scale of 1e9
// and 50000 operations per second the result is 20000 ns.
std::optional<double> speed_ns(const SpeedPeer& p) {
    static std::map<std::vector<std::string>, std::optional<std::string>> cache;
    auto it = cache.find(p.args);
    // A failed run is cached as an empty optional too, so it is not tried again. Peers with equal
    // arguments share one child process: the ECDSA sign and verify peers read different fields of
    // the same output.
    if (it == cache.end()) it = cache.emplace(p.args, run_speed(p.args)).first;
    if (!it->second) return std::nullopt;
    const auto f = speed_fields(*it->second, p.tag);
    if (f.size() <= p.field) return std::nullopt;
    const double v = std::strtod(f[p.field].c_str(), nullptr);
    // Written as a negation so that a NaN is turned away along with zero and negative values.
    // strtod gives 0 for text that isn't a number, so that case ends here as well.
    if (!(v > 0)) return std::nullopt;
    return p.per_second_scale / v;
}

SpeedPeer hash_peer(const char* name, std::uint64_t bytes) {
    return {{"-evp", name, "-bytes", std::to_string(bytes)}, "+F", 3, double(bytes) * 1e9};
}
SpeedPeer gcm_peer(bool decrypt, std::uint64_t bytes) {
    std::vector<std::string> a = {"-aead", "-evp", "aes-256-gcm"};
    // Without -decrypt the run measures encryption. The flag also makes the argument list differ,
    // which gives the two directions separate cache entries.
    if (decrypt) a.push_back("-decrypt");
    a.insert(a.end(), {"-bytes", std::to_string(bytes)});
    return {a, "+F", 3, double(bytes) * 1e9};
}

// [SECTION] Batched peers: the same call many times in one timed stretch.

double batched_ns(std::uint64_t calls, const std::function<void()>& call) {
    call();  // warm
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t i = 0; i < calls; ++i) call();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / double(calls);
}

// Short runs do a fortieth of the calls, but at least 3: 2000 becomes 50, 1000 becomes 25 and 400
// becomes 10.
std::uint64_t batch_calls(std::uint64_t full) { return short_run() ? std::max<std::uint64_t>(full / 40, 3) : full; }

// Median of a 12-byte draw from the OS source: the part of each AES-GCM encryption call
// that `openssl speed` does not have.
double nonce_draw_ns() {
    auto t = time_operation(BenchAlgorithm::Aes256Gcm, OpKind::Encrypt1KiB, std::nullopt, batch_calls(2000), [] {
        std::array<std::uint8_t, 12> nonce{};
        real_backend().os_random(nonce);
        benchmark::DoNotOptimize(nonce);
    });
    return double(t.median_ns);
}

struct KemApi {
    int (*keypair)(std::uint8_t*, std::uint8_t*);
    int (*enc)(std::uint8_t*, std::uint8_t*, const std::uint8_t*);
    int (*dec)(std::uint8_t*, const std::uint8_t*, const std::uint8_t*);
};
struct DsaApi {
    int (*keypair)(std::uint8_t*, std::uint8_t*);
    int (*sign)(std::uint8_t*, std::size_t*, const std::uint8_t*, std::size_t, const std::uint8_t*, std::size_t,
                const std::uint8_t*);
    int (*verify)(const std::uint8_t*, std::size_t, const std::uint8_t*, std::size_t, const std::uint8_t*,
                  std::size_t, const std::uint8_t*);
};

// The default branch serves ML-KEM-1024 and would also take any value that isn't a KEM, so callers
// must pass an ML-KEM algorithm. dsa_api has the same shape, with ML-DSA-87 as its default.
KemApi kem_api(BenchAlgorithm a) {
    switch (a) {
    case BenchAlgorithm::MlKem512:
        return {PQCLEAN_MLKEM512_CLEAN_crypto_kem_keypair, PQCLEAN_MLKEM512_CLEAN_crypto_kem_enc,
                PQCLEAN_MLKEM512_CLEAN_crypto_kem_dec};
    case BenchAlgorithm::MlKem768:
        return {PQCLEAN_MLKEM768_CLEAN_crypto_kem_keypair, PQCLEAN_MLKEM768_CLEAN_crypto_kem_enc,
                PQCLEAN_MLKEM768_CLEAN_crypto_kem_dec};
    default:
        return {PQCLEAN_MLKEM1024_CLEAN_crypto_kem_keypair, PQCLEAN_MLKEM1024_CLEAN_crypto_kem_enc,
                PQCLEAN_MLKEM1024_CLEAN_crypto_kem_dec};
    }
}

DsaApi dsa_api(BenchAlgorithm a) {
    switch (a) {
    case BenchAlgorithm::MlDsa44:
        return {PQCLEAN_MLDSA44_CLEAN_crypto_sign_keypair, PQCLEAN_MLDSA44_CLEAN_crypto_sign_signature_ctx,
                PQCLEAN_MLDSA44_CLEAN_crypto_sign_verify_ctx};
    case BenchAlgorithm::MlDsa65:
        return {PQCLEAN_MLDSA65_CLEAN_crypto_sign_keypair, PQCLEAN_MLDSA65_CLEAN_crypto_sign_signature_ctx,
                PQCLEAN_MLDSA65_CLEAN_crypto_sign_verify_ctx};
    default:
        return {PQCLEAN_MLDSA87_CLEAN_crypto_sign_keypair, PQCLEAN_MLDSA87_CLEAN_crypto_sign_signature_ctx,
                PQCLEAN_MLDSA87_CLEAN_crypto_sign_verify_ctx};
    }
}

// ML-DSA signing takes as many rejection rounds as its key and message ask for, and our
// row signs one message deterministically: the peer must sign with the very same key. The
// row runs on a fed stream (32 bytes per key generation), so its key is the last seed's.
std::vector<std::uint8_t> dsa_stream(std::uint64_t iterations) {
    // One 32-byte seed more than the iteration count, with a count of 0 treated as 1. For 5
    // iterations this is 6 · 32 = 192 bytes, and the last seed is bytes 160 to 191.
    std::vector<std::uint8_t> s((std::max<std::uint64_t>(iterations, 1) + 1) * 32);
    // The bytes depend only on the index, so BM_Row and peers can build the stream separately and
    // get identical content. The (i >> 5) term adds 17 per seed; without it the pattern would
    // repeat after 256 bytes, which is 8 seeds.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>((i * 131 + (i >> 5) * 17) ^ 0x5C);
    return s;
}

bool is_dsa(BenchAlgorithm a) {
    return a == BenchAlgorithm::MlDsa44 || a == BenchAlgorithm::MlDsa65 || a == BenchAlgorithm::MlDsa87;
}

// Peer time per call for each operation of a row; nothing where there is none.
std::map<OpKind, double> peers(BenchAlgorithm a) {
    std::map<OpKind, double> p;
    const bool speed = !short_run();
    // Adds a peer only when a speed figure exists. In short runs, or when the child fails, the
    // operation stays out of the map and BM_Row then reports our time without a ratio.
    auto put_speed = [&](OpKind k, const SpeedPeer& sp, double extra = 0) {
        if (!speed) return;
        if (auto ns = speed_ns(sp)) p[k] = *ns + extra;
    };
    const Backend& b = real_backend();
    const auto message = bench_message_bytes();
    switch (a) {
    case BenchAlgorithm::Sha256:
    case BenchAlgorithm::Sha3_256: {
        const char* name = a == BenchAlgorithm::Sha256 ? "sha256" : "sha3-256";
        put_speed(OpKind::Hash1KiB, hash_peer(name, 1024));
        put_speed(OpKind::Hash1MiB, hash_peer(name, 1048576));
        break;
    }
    case BenchAlgorithm::Aes256Gcm: {
        // The draw is added to the two encryption peers only; the decryption peers take the speed
        // figure as it is.
        const double draw = nonce_draw_ns();
        put_speed(OpKind::Encrypt1KiB, gcm_peer(false, 1024), draw);
        put_speed(OpKind::Decrypt1KiB, gcm_peer(true, 1024));
        put_speed(OpKind::Encrypt1MiB, gcm_peer(false, 1048576), draw);
        put_speed(OpKind::Decrypt1MiB, gcm_peer(true, 1048576));
        break;
    }
    case BenchAlgorithm::EcdsaP256: {
        put_speed(OpKind::Sign, {{"ecdsap256"}, "+F4", 3, 1e9});
        put_speed(OpKind::Verify, {{"ecdsap256"}, "+F4", 4, 1e9});
        p[OpKind::Keygen] = batched_ns(batch_calls(2000), [&] {
            EcdsaKeyPair k;
            b.ecdsa_generate(k);
            benchmark::DoNotOptimize(k.public_key);
        });
        break;
    }
    case BenchAlgorithm::X25519: {
        put_speed(OpKind::Dh, {{"ecdhx25519"}, "+F5", 3, 1e9});
        p[OpKind::Keygen] = batched_ns(batch_calls(2000), [&] {
            Key32 s{};
            b.os_random(s);
            benchmark::DoNotOptimize(b.x25519_public(s));
        });
        break;
    }
    case BenchAlgorithm::Rsa2048:
    case BenchAlgorithm::Rsa3072: {
        const std::string name = a == BenchAlgorithm::Rsa2048 ? "rsa2048" : "rsa3072";
        put_speed(OpKind::Sign, {{name}, "+F2", 3, 1e9});
        // Signing and OAEP decryption share the same figure from the same cached run, since both
        // are dominated by one RSA private-key operation. The padding work is not part of this
        // peer's time.
        put_speed(OpKind::DecryptOaep, {{name}, "+F2", 3, 1e9});
        auto key = b.rsa_generate(a == BenchAlgorithm::Rsa2048 ? 2048 : 3072);
        // Without a key the two in-process peers are left out, while the speed figures already
        // stored above are kept.
        if (!key) break;
        auto ops = b.rsa_prepare(*key.value());
        auto sig = ops->pss_sign(message);
        p[OpKind::EncryptOaep] = batched_ns(batch_calls(2000), [&] { benchmark::DoNotOptimize(ops->oaep_encrypt(message)); });
        p[OpKind::Verify] = batched_ns(batch_calls(2000), [&] { benchmark::DoNotOptimize(ops->pss_verify(message, sig.value())); });
        break;
    }
    case BenchAlgorithm::MlKem512:
    case BenchAlgorithm::MlKem768:
    case BenchAlgorithm::MlKem1024: {
        const KemApi api = kem_api(a);
        const KemSizes z = ml_kem_sizes(a);
        Bytes pk(z.public_key), sk(z.secret_key), ct(z.ciphertext), ss(32);
        const std::uint64_t n = batch_calls(1000);
        // The three batches share their buffers and must run in this order: encapsulation reads
        // the public key left by key generation, and decapsulation reads the last ciphertext
        // together with the matching secret key.
        p[OpKind::Keygen] = batched_ns(n, [&] { api.keypair(pk.data(), sk.data()); });
        p[OpKind::Encaps] = batched_ns(n, [&] { api.enc(ct.data(), ss.data(), pk.data()); });
        p[OpKind::Decaps] = batched_ns(n, [&] { api.dec(ss.data(), ct.data(), sk.data()); });
        break;
    }
    case BenchAlgorithm::MlDsa44:
    case BenchAlgorithm::MlDsa65:
    case BenchAlgorithm::MlDsa87: {
        const DsaApi api = dsa_api(a);
        const DsaSizes z = ml_dsa_sizes(a);
        Bytes pk(z.public_key), sk(z.secret_key), sig(z.signature);
        std::size_t len = 0;
        const std::uint64_t n = batch_calls(400);
        p[OpKind::Keygen] = batched_ns(n, [&] { api.keypair(pk.data(), sk.data()); });
        const auto stream = dsa_stream(row_config().iterations);
        {
            // Replaces the random key left by the timed batch with the one made from the stream's
            // last seed. The inner block ends the feed before signing starts, so it does not
            // overlap with the zero randomness used there.
            const ScopedRandomFeed row_key(std::span<const std::uint8_t>(stream).last(32));
            api.keypair(pk.data(), sk.data());
        }
        // Deterministic like our row: the same key and message take the same rejection rounds.
        p[OpKind::Sign] = batched_ns(n, [&] {
            const ScopedZeroRandom deterministic;
            api.sign(sig.data(), &len, message.data(), message.size(), nullptr, 0, sk.data());
        });
        // Needs the signing batch before it, which fills sig and len for the same message and key.
        p[OpKind::Verify] = batched_ns(n, [&] {
            benchmark::DoNotOptimize(api.verify(sig.data(), len, message.data(), message.size(), nullptr, 0, pk.data()));
        });
        break;
    }
    }
    return p;
}

// Makes an operation label usable as a counter name. A label such as "Seal (1 KiB)" would become
// "Seal__1_KiB_", and the trailing underscore is then removed so that suffixes like "_ns" attach
// cleanly.
std::string counter_name(OpKind k) {
    std::string s(op_label(k));
    for (char& c : s) {
        if (c == ' ' || c == '(' || c == ')') c = '_';
    }
    while (!s.empty() && s.back() == '_') s.pop_back();
    return s;
}

void BM_Row(benchmark::State& state, BenchAlgorithm a) {
    const BenchConfig config = row_config();
    BenchResult result;
    const auto stream = dsa_stream(config.iterations);
    for (auto _ : state) {
        // The optional is created inside the loop, so each pass feeds the stream from its start
        // and the feed ends with the pass. Other algorithms leave it empty and keep their normal
        // randomness.
        std::optional<ScopedRandomFeed> feed;
        if (is_dsa(a)) feed.emplace(stream);
        BenchOutcome out = run_benchmark(a, config);
        if (!out.ok()) {
            state.SkipWithError(out.error().c_str());
            return;
        }
        result = std::move(out.value());
    }
    const auto peer = peers(a);
    for (const OpTiming& t : result.ops) {
        const std::string name = counter_name(t.kind);
        state.counters[name + "_ns"] = double(t.median_ns);
        if (auto it = peer.find(t.kind); it != peer.end()) {
            state.counters[name + "_peer_ns"] = it->second;
            // A median of 0 ns is raised to 1 so that the division stays finite. A peer at 900 ns
            // against our 600 ns gives 1.5, meaning we are faster.
            state.counters[name + "_ratio"] = it->second / double(std::max<std::uint64_t>(t.median_ns, 1));
        }
    }
    if (a == BenchAlgorithm::Aes256Gcm) {
        // The timer's own cost against the smallest median of the benchmark.
        const OpTiming empty = time_operation(a, OpKind::Decrypt1KiB, std::nullopt, 10000, [] {});
        state.counters["timer_empty_ns"] = double(empty.median_ns);
        for (const OpTiming& t : result.ops) {
            if (t.kind == OpKind::Decrypt1KiB) state.counters["timer_share"] = double(empty.median_ns) / double(t.median_ns);
        }
    }
}

void register_rows() {
    for (BenchAlgorithm a : ALL_ALGORITHMS) {
        std::string name = "BM_Row/" + std::string(display_name(a));
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        // One iteration is enough because run_benchmark repeats the operations itself according to
        // its config. Real time is used so that the row shows elapsed time and not the CPU time of
        // this thread.
        benchmark::RegisterBenchmark(name.c_str(), BM_Row, a)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Registration has to come before RunSpecifiedBenchmarks, which runs only the rows known at
    // that point.
    register_rows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
