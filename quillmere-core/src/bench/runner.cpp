/*
 * Benchmarks one cryptographic algorithm at a time and returns its timings and sizes, or an error
 * text. run_benchmark picks a row function by algorithm, and that function does its cryptographic
 * work through the Backend it is given. A row that makes keys or ciphertexts first proves on fresh
 * material that the operations agree with each other, and only then times them on that same
 * material. Samples flow from time_operation into reduce_samples, and each resulting OpTiming is
 * appended to the row in the order it was run. The size row is filled in last, so a failed
 * self-check returns no partial result.
 */
#include "bench/runner.hpp"

#include "bench/backend.hpp"
#include "common/panic.hpp"

#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace qm::bench {
namespace {

// The two input sizes of the symmetric rows. They also go into OpTiming as the bytes per call.
constexpr std::uint64_t KIB = 1024;
constexpr std::uint64_t MIB = 1024 * 1024;

// Indexed by the numeric value of OpKind, so the order here must follow the enumerators:
// OpKind::Dh is 7 and entry 7 is "DH". A new kind needs its label at the matching position and a
// larger array size.
constexpr std::array<std::string_view, 14> OP_LABELS = {
    "keygen", "encrypt (OAEP)", "decrypt (OAEP)", "sign",          "verify",        "encaps",     "decaps",
    "DH",     "encrypt 1 KiB",  "decrypt 1 KiB",  "encrypt 1 MiB", "decrypt 1 MiB", "hash 1 KiB", "hash 1 MiB",
};

// Zeroes a secret when it goes out of scope, whichever way the row ends.
template <class T>
struct Wiped {
    // Value-initialised, so an array of bytes starts as zeros and not as whatever the stack held.
    T value{};
    Wiped() = default;
    // Copies are forbidden so that a secret has one owner; a copied wrapper would be a second
    // place holding the same bytes.
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;
    // T must offer data(), size() and contiguous elements. The length is in bytes, so four 32-bit
    // elements give 4 * 4 = 16. OPENSSL_cleanse is used because a compiler may drop a plain memset
    // on an object that is about to die.
    ~Wiped() { OPENSSL_cleanse(value.data(), value.size() * sizeof(value[0])); }
};

}  // namespace

// A view over the string literal behind BENCH_MESSAGE, so nothing is copied and the span stays
// valid for the whole run of the program.
std::span<const std::uint8_t> bench_message_bytes() {
    return {reinterpret_cast<const std::uint8_t*>(BENCH_MESSAGE.data()), BENCH_MESSAGE.size()};
}

// A value outside the table gives "?" instead of reading past the end of the array.
std::string_view op_label(OpKind k) {
    const auto i = static_cast<std::size_t>(k);
    return i < OP_LABELS.size() ? OP_LABELS[i] : std::string_view("?");
}

// Sorts the caller's vector in place, so the order of the runs is lost afterwards. With samples
// 40, 10, 30, 20 the sorted list is 10, 20, 30, 40: the median is samples[2] = 30, the minimum 10
// and the maximum 40.
OpTiming reduce_samples(BenchAlgorithm algorithm, OpKind kind, std::optional<std::uint64_t> bytes,
                        std::vector<std::uint64_t>& samples) {
    // With no samples, samples[0] and samples[n - 1] would read outside the vector. time_operation
    // makes at least one call, so it cannot trigger this.
    if (samples.empty()) qm::panic("timing without samples");
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return OpTiming{algorithm, kind, bytes, samples[n / 2], samples[0], samples[n - 1], n};
}

// [SECTION] Dispatch

BenchOutcome run_benchmark(BenchAlgorithm algorithm, const BenchConfig& config) {
    return run_benchmark(algorithm, config, real_backend());
}

// The backend is a parameter so that the same rows can run on other primitives than the real ones.
BenchOutcome run_benchmark(BenchAlgorithm algorithm, const BenchConfig& config, const Backend& backend) {
    // There is no default case, which lets the compiler warn when a new enumerator is not handled.
    // Rows that serve several algorithms get the algorithm passed on, because it selects the sizes
    // and labels the results.
    switch (algorithm) {
    case BenchAlgorithm::Rsa2048: return bench_rsa(algorithm, 2048, config, backend);
    case BenchAlgorithm::Rsa3072: return bench_rsa(algorithm, 3072, config, backend);
    case BenchAlgorithm::EcdsaP256: return bench_ecdsa_p256(config, backend);
    case BenchAlgorithm::X25519: return bench_x25519(config, backend);
    case BenchAlgorithm::Aes256Gcm: return bench_aes_gcm(config, backend);
    case BenchAlgorithm::Sha256:
    case BenchAlgorithm::Sha3_256: return bench_hash(algorithm, config, backend);
    case BenchAlgorithm::MlKem512:
    case BenchAlgorithm::MlKem768:
    case BenchAlgorithm::MlKem1024: return bench_ml_kem(algorithm, config, backend);
    case BenchAlgorithm::MlDsa44:
    case BenchAlgorithm::MlDsa65:
    case BenchAlgorithm::MlDsa87: return bench_ml_dsa(algorithm, config, backend);
    }
    // Reached only when the value matches none of the cases above, for instance an integer cast to
    // the enum.
    qm::panic("unknown benchmark algorithm");
}

// [SECTION] Classical rows

BenchOutcome bench_ecdsa_p256(const BenchConfig& config, const Backend& backend) {
    constexpr auto A = BenchAlgorithm::EcdsaP256;
    const auto message = bench_message_bytes();
    BenchResult r{A, {}, {}};
    // The key pair is built inside the call, so its construction and destruction are part of each
    // sample. The keys used further down are generated separately.
    r.ops.push_back(time_operation(A, OpKind::Keygen, std::nullopt, config.iterations, [&] {
        EcdsaKeyPair throwaway;
        backend.ecdsa_generate(throwaway);
    }));

    EcdsaKeyPair key;
    backend.ecdsa_generate(key);
    const P256Signature sig = backend.ecdsa_sign(key.secret, message);
    // The verifier is made once, outside the timed calls, so the verify timing leaves out the cost
    // of setting it up from the public key.
    auto verifier = backend.ecdsa_verifier(key.public_key);
    // An empty optional means the signature was accepted; a filled one carries the reason, which
    // becomes the row's error text.
    if (auto err = verifier->verify(message, sig)) return fail("ECDSA verify: " + *err);

    r.ops.push_back(time_operation(A, OpKind::Sign, std::nullopt, config.iterations,
                                   [&] { (void)backend.ecdsa_sign(key.secret, message); }));
    r.ops.push_back(time_operation(A, OpKind::Verify, std::nullopt, config.iterations,
                                   [&] { (void)verifier->verify(message, sig); }));
    // The public key length is read from the generated key, while the 32-byte secret and 64-byte
    // signature are constants.
    r.sizes = SizeRow{A, key.public_key.size(), 32, std::nullopt, 64, std::nullopt, "pk: uncompressed SEC1 (measured)"};
    return r;
}

BenchOutcome bench_x25519(const BenchConfig& config, const Backend& backend) {
    constexpr auto A = BenchAlgorithm::X25519;
    BenchResult r{A, {}, {}};
    // One sample covers drawing the random secret, computing the public key and wiping the secret,
    // because Wiped is destroyed before the call returns.
    r.ops.push_back(time_operation(A, OpKind::Keygen, std::nullopt, config.iterations, [&] {
        Wiped<Key32> secret;
        backend.os_random(secret.value);
        (void)backend.x25519_public(secret.value);
    }));

    // All four are wiped on both ways out below, the mismatch return included.
    Wiped<Key32> a, b, s1, s2;
    backend.os_random(a.value);
    const Key32 pa = backend.x25519_public(a.value);
    backend.os_random(b.value);
    const Key32 pb = backend.x25519_public(b.value);
    // Holds one side's secret together with the other side's public key. It is kept for the timed
    // loop, so the DH figure covers derive() and the wipe of its result, not the preparation.
    auto ab = backend.x25519_prepare(a.value, pb);
    s1.value = ab->derive();
    s2.value = backend.x25519_prepare(b.value, pa)->derive();
    // Both sides must reach the same secret: a with pb, and b with pa.
    if (s1.value != s2.value) return fail("X25519 shared secrets differ");

    r.ops.push_back(time_operation(A, OpKind::Dh, std::nullopt, config.iterations, [&] {
        Wiped<Key32> s;
        s.value = ab->derive();
    }));
    r.sizes = SizeRow{A, 32, 32, std::nullopt, std::nullopt, 32, "RFC 7748 (measured)"};
    return r;
}

BenchOutcome bench_aes_gcm(const BenchConfig& config, const Backend& backend) {
    constexpr auto A = BenchAlgorithm::Aes256Gcm;
    struct Pass {
        std::uint64_t size, runs;
        OpKind encrypt, decrypt;
    };
    // The 1 MiB pass takes its own run count, since each of its calls handles 1024 times as much
    // data as a 1 KiB call.
    const Pass passes[2] = {{KIB, config.iterations, OpKind::Encrypt1KiB, OpKind::Decrypt1KiB},
                            {MIB, config.mib_runs, OpKind::Encrypt1MiB, OpKind::Decrypt1MiB}};

    // One key and one cipher object serve both passes, so key setup is in none of the timings.
    Wiped<Key32> key;
    backend.os_random(key.value);
    auto cipher = backend.aes_gcm(key.value);
    BenchResult r{A, {}, {}};
    for (const Pass& p : passes) {
        const Bytes message(p.size, 0x5A);
        std::array<std::uint8_t, 12> nonce{};
        backend.os_random(nonce);
        // ct and pt are filled by the self-check and used again by the timed decryption. ct has to
        // stay paired with nonce, or GCM would reject the tag.
        Bytes ct, pt;
        if (!cipher->encrypt(nonce, message, ct)) return fail("AES-GCM encrypt failed");
        if (!cipher->decrypt(nonce, ct, pt)) return fail("AES-GCM decrypt failed");
        // A decryption that reports success is still compared with the input, so wrong plaintext
        // fails the row too.
        if (pt != message) return fail("AES-GCM round-trip mismatch");

        // Outputs land in buffers sized by the self-check, so the timed calls allocate nothing.
        Bytes out = ct;
        std::array<std::uint8_t, 12> fresh{};
        // Each run draws a new nonce, because GCM must not use a nonce twice under one key; the
        // draw is therefore part of the sample. The result goes to out, which leaves ct intact for
        // the decryption below.
        r.ops.push_back(time_operation(A, p.encrypt, p.size, p.runs, [&] {
            backend.os_random(fresh);
            (void)cipher->encrypt(fresh, message, out);
        }));
        r.ops.push_back(time_operation(A, p.decrypt, p.size, p.runs, [&] { (void)cipher->decrypt(nonce, ct, pt); }));
    }
    r.sizes = SizeRow{A, std::nullopt, 32, std::nullopt, std::nullopt, std::nullopt,
                      "+12 B nonce, +16 B tag per message"};
    return r;
}

// There is no self-check here, so this row has no failure return of its own. The hasher and both
// inputs are set up before timing, and each call overwrites the same digest.
BenchOutcome bench_hash(BenchAlgorithm algorithm, const BenchConfig& config, const Backend& backend) {
    const Bytes small(KIB, 0xA5), large(MIB, 0xA5);
    auto h = backend.hasher(algorithm);
    Key32 digest{};
    BenchResult r{algorithm, {}, {}};
    r.ops.push_back(time_operation(algorithm, OpKind::Hash1KiB, KIB, config.iterations,
                                   [&] { h->digest(small, digest); }));
    r.ops.push_back(time_operation(algorithm, OpKind::Hash1MiB, MIB, config.mib_runs,
                                   [&] { h->digest(large, digest); }));
    r.sizes = SizeRow{algorithm, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                      "32-byte digest"};
    return r;
}

// [SECTION] Post-quantum rows

namespace {

// Secret key buffers are wiped before release.
struct SecretBytes {
    // Keep the length fixed after construction: a vector that grows moves to a new buffer and
    // frees the old one, and the destructor wipes only the buffer it holds at the end.
    Bytes v;
    explicit SecretBytes(std::size_t n) : v(n) {}
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes() { OPENSSL_cleanse(v.data(), v.size()); }
};

}  // namespace

BenchOutcome bench_ml_kem(BenchAlgorithm algorithm, const BenchConfig& config, const Backend& backend) {
    const KemSizes z = ml_kem_sizes(algorithm);
    BenchResult r{algorithm, {}, {}};
    {
        // Scratch keys for the keygen timing, overwritten by each run. The block ends their life
        // early, so the secret one is wiped before the row's real key pair is made.
        Bytes pk(z.public_key);
        SecretBytes sk(z.secret_key);
        r.ops.push_back(time_operation(algorithm, OpKind::Keygen, std::nullopt, config.iterations,
                                       [&] { backend.kem_keypair(algorithm, pk, sk.v); }));
    }
    Bytes ek(z.public_key);
    SecretBytes dk(z.secret_key);
    backend.kem_keypair(algorithm, ek, dk.v);

    Bytes ct(z.ciphertext);
    Wiped<Key32> ss, ss2;
    backend.kem_encaps(algorithm, ct, ss.value, ek);
    backend.kem_decaps(algorithm, ss2.value, ct, dk.v);
    // The comparison is the actual test: ML-KEM decapsulation answers a bad ciphertext with a
    // different secret, not with an error.
    if (ss.value != ss2.value) return fail("ML-KEM decapsulated secret != encapsulated secret");

    {
        // Timed encapsulations write to their own buffer, so the decapsulations after them still
        // run on the ciphertext that passed the self-check.
        Bytes ct_out(z.ciphertext);
        Wiped<Key32> s;
        r.ops.push_back(time_operation(algorithm, OpKind::Encaps, std::nullopt, config.iterations,
                                       [&] { backend.kem_encaps(algorithm, ct_out, s.value, ek); }));
        r.ops.push_back(time_operation(algorithm, OpKind::Decaps, std::nullopt, config.iterations,
                                       [&] { backend.kem_decaps(algorithm, s.value, ct, dk.v); }));
    }
    r.sizes = SizeRow{algorithm, z.public_key, z.secret_key, z.ciphertext, std::nullopt, 32,
                      "FIPS 203; sk expanded (64 B seed form)"};
    return r;
}

BenchOutcome bench_ml_dsa(BenchAlgorithm algorithm, const BenchConfig& config, const Backend& backend) {
    const DsaSizes z = ml_dsa_sizes(algorithm);
    const auto message = bench_message_bytes();
    BenchResult r{algorithm, {}, {}};
    {
        Bytes pk(z.public_key);
        SecretBytes sk(z.secret_key);
        r.ops.push_back(time_operation(algorithm, OpKind::Keygen, std::nullopt, config.iterations,
                                       [&] { backend.dsa_keypair(algorithm, pk, sk.v); }));
    }
    Bytes vk(z.public_key);
    SecretBytes signing_key(z.secret_key);
    backend.dsa_keypair(algorithm, vk, signing_key.v);

    Bytes sig(z.signature);
    // The buffer starts at the full signature size and is then cut to the length that signing
    // reports, so verification sees exactly the bytes of the signature.
    sig.resize(backend.dsa_sign(algorithm, sig, message, signing_key.v));
    if (auto err = backend.dsa_verify(algorithm, sig, message, vk)) return fail("ML-DSA verify: " + *err);

    // A separate output buffer keeps sig unchanged for the verify timing.
    Bytes sig_out(z.signature);
    r.ops.push_back(time_operation(algorithm, OpKind::Sign, std::nullopt, config.iterations,
                                   [&] { (void)backend.dsa_sign(algorithm, sig_out, message, signing_key.v); }));
    r.ops.push_back(time_operation(algorithm, OpKind::Verify, std::nullopt, config.iterations,
                                   [&] { (void)backend.dsa_verify(algorithm, sig, message, vk); }));
    r.sizes = SizeRow{algorithm, z.public_key, z.secret_key, std::nullopt, z.signature, std::nullopt,
                      "FIPS 204; sk expanded (32 B seed form)"};
    return r;
}

// [SECTION] RSA

BenchOutcome bench_rsa(BenchAlgorithm algorithm, std::uint32_t modulus_bits, const BenchConfig& config,
                       const Backend& backend) {
    const auto message = bench_message_bytes();
    BenchResult r{algorithm, {}, {}};

    // Every generation is timed, failed ones too; any failure fails the row, the last one's text.
    std::unique_ptr<RsaKey> key;
    std::optional<std::string> last_failure;
    // Each success replaces the key before it, so the last good one is used below. A run count of
    // 0 still generates one key, as time_operation makes at least one call.
    r.ops.push_back(time_operation(algorithm, OpKind::Keygen, std::nullopt, config.rsa_keygen_runs, [&] {
        auto k = backend.rsa_generate(modulus_bits);
        if (k.ok()) {
            key = std::move(k.value());
        } else {
            last_failure = k.error();
        }
    }));
    // Checked before the key itself, because an earlier or later run may have left a usable key
    // even though this one failed.
    if (last_failure) return fail("key generation failed: " + *last_failure);
    if (!key) return fail("key generation produced no key");

    // Declared after key and therefore destroyed before it. Preparation stays outside the timings.
    auto ops = backend.rsa_prepare(*key);
    auto ct = ops->oaep_encrypt(message);
    if (!ct) return fail("OAEP encrypt: " + ct.error());
    auto pt = ops->oaep_decrypt(ct.value());
    if (!pt) return fail("OAEP decrypt: " + pt.error());
    // The sizes are compared first, since std::equal takes its length from message and would read
    // past the end of a shorter plaintext.
    const bool same = pt->size() == message.size() && std::equal(message.begin(), message.end(), pt->begin());
    // Wiped before the result is acted on, so the mismatch return leaves no decrypted bytes behind
    // either.
    OPENSSL_cleanse(pt->data(), pt->size());
    if (!same) return fail("OAEP round-trip mismatch");
    auto sig = ops->pss_sign(message);
    if (!sig) return fail("PSS sign: " + sig.error());
    if (auto err = ops->pss_verify(message, sig.value())) return fail("PSS verify: " + *err);

    // The results of the timed calls are dropped; the checks above have already run the same
    // operations on the same key and message.
    r.ops.push_back(time_operation(algorithm, OpKind::EncryptOaep, std::nullopt, config.iterations,
                                   [&] { (void)ops->oaep_encrypt(message); }));
    r.ops.push_back(time_operation(algorithm, OpKind::DecryptOaep, std::nullopt, config.iterations, [&] { (void)ops->oaep_decrypt(ct.value()); }));
    r.ops.push_back(time_operation(algorithm, OpKind::Sign, std::nullopt, config.iterations,
                                   [&] { (void)ops->pss_sign(message); }));
    r.ops.push_back(time_operation(algorithm, OpKind::Verify, std::nullopt, config.iterations,
                                   [&] { (void)ops->pss_verify(message, sig.value()); }));

    // The lengths come from the prepared key and from the self-check's ciphertext and signature,
    // so no size table is needed for either modulus.
    r.sizes = SizeRow{algorithm,          ops->public_der_length(), ops->private_der_length(),
                      ct->size(),         sig->size(),              std::nullopt,
                      "keys: PKCS#1 DER (measured)"};
    return r;
}

}  // namespace qm::bench
