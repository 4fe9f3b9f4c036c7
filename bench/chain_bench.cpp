// Practice coin chain beside its OpenSSL floors: the proof-of-work search against plain
// SHA-256 of the same bytes, chain validation against EVP_PKEY_verify with a prebuilt key,
// and transaction signing against OpenSSL's own random-nonce signing.
// QM_BENCH_SHORT=1 keeps every case to a few iterations.
#include "chain/blocks.hpp"
#include "common/ecdsa_p256.hpp"
#include "common/panic.hpp"

#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qm::chain;

// Measures proof of work, chain validation, signature checks and signing, with bare OpenSSL loops
// beside them on matching input. The wallets and the 50-block chain are function-local statics,
// built once on first use and then shared by the cases. Cases prepare keys, signatures and
// contexts ahead of their timing loops, so the OpenSSL floors time the digest, verify or sign
// calls and not the setup. The cases register themselves during static initialization, and limit
// reads the environment at that moment, so the variable must be set before the program starts.
bool short_run() {
    const char* v = std::getenv("QM_BENCH_SHORT");
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

// A fixed count switches off the library's own search for a suitable number of iterations. Without
// short mode the benchmark is left as it was.
void limit(benchmark::internal::Benchmark* b) {
    if (short_run()) b->Iterations(3);
}

const Wallet& momo() {
    static const Wallet w = wallet_from_seed("Momo", DEMO_WALLET_NUMBER);
    return w;
}
const Wallet& pip() {
    static const Wallet w = wallet_from_seed("Pip", DEMO_WALLET_NUMBER);
    return w;
}

Block block_with(std::size_t txs) {
    Block b;
    b.index = 7;
    b.difficulty = 257;  // never met, so every search runs to its tries limit
    // The loop index serves as the sequence number, so the payments differ from each other
    // although sender, receiver and amount are the same.
    for (std::size_t i = 0; i < txs; ++i) b.txs.push_back(sign_pay(momo(), pip().address, 25, i));
    return b;
}

// Used by the search and by its SHA-256 floor alike, so one iteration stands for the same number
// of hashes in both and their items per second can be compared directly.
constexpr std::uint64_t kTriesPerIteration = 4096;

// [SECTION] Proof of work

void BM_ProofOfWork(benchmark::State& state) {
    Block b = block_with(std::size_t(state.range(0)));
    for (auto _ : state) {
        auto r = proof_of_work(b, kTriesPerIteration);
        benchmark::DoNotOptimize(r);
    }
    // Counts hashes, not searches. This holds only while a search uses up its whole limit; a
    // difficulty that could be met would end it early and inflate the rate.
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriesPerIteration));
    state.SetLabel(std::to_string(block_hash_input(b).size()) + " bytes");
}
BENCHMARK(BM_ProofOfWork)->Arg(1)->Arg(5)->Apply(limit);

// The floor: OpenSSL SHA-256 over the same bytes, one reused context, digest fetched once.
void BM_OpensslSha256SameBytes(benchmark::State& state) {
    std::vector<std::uint8_t> input = block_hash_input(block_with(std::size_t(state.range(0))));
    // Fetching the algorithm once keeps the provider lookup out of the loop. The matching
    // EVP_MD_free comes after the last use.
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char out[32];
    unsigned int len = 0;
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < kTriesPerIteration; ++i) {
            // Overwrites bytes 44 to 51 with the counter in the machine's byte order, so
            // successive digests cover different data of unchanged length. The input must
            // therefore hold at least 52 bytes.
            std::memcpy(input.data() + 44, &i, 8);
            EVP_DigestInit_ex(ctx, md, nullptr);
            EVP_DigestUpdate(ctx, input.data(), input.size());
            EVP_DigestFinal_ex(ctx, out, &len);
            benchmark::DoNotOptimize(out);
        }
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTriesPerIteration));
    state.SetLabel(std::to_string(input.size()) + " bytes");
}
BENCHMARK(BM_OpensslSha256SameBytes)->Arg(1)->Arg(5)->Apply(limit);

// [SECTION] Validation

constexpr int kBlocks = 50;
// Has to equal the number of transactions long_chain submits per mined block, because the per_tx
// counter is computed from it.
constexpr int kTxsPerBlock = 2;

const Chain& long_chain() {
    static const Chain c = [] {
        const Wallet mint = wallet_from_seed("Tolby Mint", DEMO_WALLET_NUMBER);
        Chain chain = chain_new(mint.address, 4);
        std::uint64_t mint_seq = 0, momo_seq = 0;
        // Starts at 1 because chain_new already supplies the first block, so 49 rounds bring the
        // chain to 50 blocks.
        for (int b = 1; b < kBlocks; ++b) {
            // The order matters: Momo is given 10 before paying 3, which leaves 7 more per round
            // and 343 after 49 rounds. Each sender has its own sequence counter starting at 0. A
            // rejected transaction or a failed mining step ends in a panic, so a shorter chain is
            // never measured.
            if (submit_tx(chain, sign_mint(mint, momo().address, 10, mint_seq++)) ||
                submit_tx(chain, sign_pay(momo(), pip().address, 3, momo_seq++)) || !mine_block(chain).ok()) {
                qm::panic("bench chain");
            }
        }
        return chain;
    }();
    return c;
}

// Per block; the genesis block has no transactions, so 49 of the 50 carry two each.
void BM_ValidateChain(benchmark::State& state) {
    const Chain& c = long_chain();
    for (auto _ : state) {
        auto e = validate_chain(c);
        if (e) state.SkipWithError("chain rejected");
        benchmark::DoNotOptimize(e);
    }
    // Seconds per block and per transaction (shown with an SI prefix, "u" for µs).
    state.counters["per_block"] = benchmark::Counter(double(state.iterations()) * double(c.blocks.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_tx"] = benchmark::Counter(double(state.iterations()) * double((kBlocks - 1) * kTxsPerBlock),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ValidateChain)->Unit(benchmark::kMicrosecond)->Apply(limit);

void BM_VerifyTxSignature(benchmark::State& state) {
    const Transaction tx = sign_pay(momo(), pip().address, 25, 0);
    for (auto _ : state) benchmark::DoNotOptimize(verify_tx_signature(tx));
}
BENCHMARK(BM_VerifyTxSignature)->Unit(benchmark::kMicrosecond)->Apply(limit);

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};

// Imports a wallet's key into OpenSSL through a parameter list. The parameters only point at pub,
// group and d_le, so these must stay alive until EVP_PKEY_fromdata returns. The caller owns the
// returned key.
std::unique_ptr<EVP_PKEY, PkeyFree> prebuilt_key(const Wallet& w, bool with_private) {
    const std::vector<std::uint8_t> pub = encode_point(w.public_key);
    char group[] = "prime256v1";
    BIGNUM* d = BN_bin2bn(w.secret_key.data(), 32, nullptr);
    unsigned char d_le[32];
    // The wallet stores the number with its most significant byte first, while OSSL_PARAM integers
    // use the machine's byte order. The padded form always fills 32 bytes, even when the number
    // has leading zeros.
    BN_bn2nativepad(d, d_le, 32);
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, const_cast<std::uint8_t*>(pub.data()), pub.size()),
        OSSL_PARAM_construct_BN(OSSL_PKEY_PARAM_PRIV_KEY, d_le, 32),
        OSSL_PARAM_END,
    };
    // Puts the end marker in the private key's place, which cuts the list to the group and the
    // public point.
    if (!with_private) params[2] = OSSL_PARAM_construct_end();
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
    EVP_PKEY* key = nullptr;
    EVP_PKEY_fromdata_init(ctx);
    EVP_PKEY_fromdata(ctx, &key, with_private ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params);
    EVP_PKEY_CTX_free(ctx);
    BN_free(d);
    if (key == nullptr) qm::panic("bench key");
    return std::unique_ptr<EVP_PKEY, PkeyFree>(key);
}

// The floor: one EVP_PKEY_verify with a prebuilt key on the same digest and signature.
void BM_OpensslVerifyPrebuiltKey(benchmark::State& state) {
    const Transaction tx = sign_pay(momo(), pip().address, 25, 0);
    const Hash32 digest = sha256(signed_text(tx));
    auto key = prebuilt_key(momo(), false);
    ECDSA_SIG* sig = ECDSA_SIG_new();
    // Splits the 64-byte signature into two 32-byte numbers. ECDSA_SIG_set0 takes ownership of
    // both, so ECDSA_SIG_free releases them and they must not be freed separately.
    ECDSA_SIG_set0(sig, BN_bin2bn(tx.signature.data(), 32, nullptr), BN_bin2bn(tx.signature.data() + 32, 32, nullptr));
    unsigned char der[80];
    unsigned char* end = der;
    // i2d_ECDSA_SIG moves the pointer it is given, so a second pointer is passed and der keeps
    // marking the start. For P-256 the encoding is at most 72 bytes: two integers of up to 35 and
    // a 2-byte header.
    const int der_len = i2d_ECDSA_SIG(sig, &end);
    ECDSA_SIG_free(sig);
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    EVP_PKEY_verify_init(ctx.get());
    for (auto _ : state) {
        int ok = EVP_PKEY_verify(ctx.get(), der, std::size_t(der_len), digest.data(), digest.size());
        if (ok != 1) state.SkipWithError("verify failed");
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_OpensslVerifyPrebuiltKey)->Unit(benchmark::kMicrosecond)->Apply(limit);

// [SECTION] Signing

void BM_SignTx(benchmark::State& state) {
    std::uint64_t seq = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sign_pay(momo(), pip().address, 25, seq++));
}
BENCHMARK(BM_SignTx)->Unit(benchmark::kMicrosecond)->Apply(limit);

void BM_Rfc6979SignDigest(benchmark::State& state) {
    Hash32 digest = sha256(std::string_view("sample"));
    for (auto _ : state) {
        auto sig = qm::ecdsa_p256_sign_digest(momo().secret_key, digest);
        benchmark::DoNotOptimize(sig);
        // Changes the input so that successive signatures differ. Only the first byte moves and it
        // wraps around, so the digests repeat after 256 iterations.
        digest[0]++;
    }
}
BENCHMARK(BM_Rfc6979SignDigest)->Unit(benchmark::kMicrosecond)->Apply(limit);

// The floor: OpenSSL's random-nonce signing of a digest with a prebuilt key.
void BM_OpensslSignPrebuiltKey(benchmark::State& state) {
    auto key = prebuilt_key(momo(), true);
    const Hash32 digest = sha256(std::string_view("sample"));
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    EVP_PKEY_sign_init(ctx.get());
    unsigned char der[80];
    for (auto _ : state) {
        // The length goes in as the buffer's capacity and comes out as the signature's size. It
        // must be reset on each pass, since DER signatures vary in length and a short one would
        // leave too little room for the next.
        std::size_t len = sizeof der;
        int ok = EVP_PKEY_sign(ctx.get(), der, &len, digest.data(), digest.size());
        if (ok != 1) state.SkipWithError("sign failed");
        benchmark::DoNotOptimize(der);
    }
}
BENCHMARK(BM_OpensslSignPrebuiltKey)->Unit(benchmark::kMicrosecond)->Apply(limit);

}  // namespace

BENCHMARK_MAIN();
