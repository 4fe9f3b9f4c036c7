// ML-KEM and ML-DSA through PQClean's portable C, and the randomness PQClean draws.
#include "bench/backend.hpp"
#include "bench/pq_random.hpp"
#include "common/panic.hpp"
#include "common/random.hpp"

#include <cstring>
#include <string>

extern "C" {
#include "crypto_kem/ml-kem-1024/clean/api.h"
#include "crypto_kem/ml-kem-512/clean/api.h"
#include "crypto_kem/ml-kem-768/clean/api.h"
#include "crypto_sign/ml-dsa-44/clean/api.h"
#include "crypto_sign/ml-dsa-65/clean/api.h"
#include "crypto_sign/ml-dsa-87/clean/api.h"
}

namespace qm::bench {
namespace {

// A replay cursor over borrowed bytes, which must outlive it; pos never exceeds stream.size().
struct Feed {
    std::span<const std::uint8_t> stream;
    std::size_t pos = 0;
};

// Per thread, so forcing zeros for signing on one thread leaves draws on the others alone.
thread_local bool zero_mode = false;
thread_local Feed* feed = nullptr;

// Serves PQClean's requests from the first source that applies: zeros, then the installed feed,
// then the operating system. Zero mode doesn't advance a feed it overrides.
void draw(std::uint8_t* out, std::size_t n) {
    if (n == 0) return;
    if (zero_mode) {
        std::memset(out, 0, n);
    } else if (feed != nullptr) {
        // With 64 bytes and pos 32, a request for 32 passes and moves pos to 64; the next byte
        // panics instead of quietly falling back to system randomness.
        if (feed->stream.size() - feed->pos < n) qm::panic("test random stream exhausted");
        std::memcpy(out, feed->stream.data() + feed->pos, n);
        feed->pos += n;
    } else {
        qm::os_random_fill(std::span<std::uint8_t>(out, n));
    }
}

// The argument order is keypair(pk, sk), enc(ct, ss, pk), dec(ss, ct, sk), and 0 means success.
// The pointer types alone won't catch a swap.
struct KemFns {
    int (*keypair)(std::uint8_t*, std::uint8_t*);
    int (*enc)(std::uint8_t*, std::uint8_t*, const std::uint8_t*);
    int (*dec)(std::uint8_t*, const std::uint8_t*, const std::uint8_t*);
    KemSizes sizes;
};

// Both sign and verify take a context pointer and length after the message; the key comes last.
struct DsaFns {
    int (*keypair)(std::uint8_t*, std::uint8_t*);
    int (*sign)(std::uint8_t*, std::size_t*, const std::uint8_t*, std::size_t, const std::uint8_t*, std::size_t,
                const std::uint8_t*);
    int (*verify)(const std::uint8_t*, std::size_t, const std::uint8_t*, std::size_t, const std::uint8_t*,
                  std::size_t, const std::uint8_t*);
    DsaSizes sizes;
};

// Pastes a name such as MLKEM768 into PQClean's identifiers, so an entry's functions and sizes
// belong to one parameter set.
#define QM_KEM(P) \
    KemFns { PQCLEAN_##P##_CLEAN_crypto_kem_keypair, PQCLEAN_##P##_CLEAN_crypto_kem_enc, \
             PQCLEAN_##P##_CLEAN_crypto_kem_dec,                                          \
             {PQCLEAN_##P##_CLEAN_CRYPTO_PUBLICKEYBYTES, PQCLEAN_##P##_CLEAN_CRYPTO_SECRETKEYBYTES, \
              PQCLEAN_##P##_CLEAN_CRYPTO_CIPHERTEXTBYTES} }
#define QM_DSA(P) \
    DsaFns { PQCLEAN_##P##_CLEAN_crypto_sign_keypair, PQCLEAN_##P##_CLEAN_crypto_sign_signature_ctx, \
             PQCLEAN_##P##_CLEAN_crypto_sign_verify_ctx,                                              \
             {PQCLEAN_##P##_CLEAN_CRYPTO_PUBLICKEYBYTES, PQCLEAN_##P##_CLEAN_CRYPTO_SECRETKEYBYTES,     \
              PQCLEAN_##P##_CLEAN_CRYPTO_BYTES} }

// The order must match the enum, since kem and dsa index by distance from their first member:
// MlKem768 is 8, minus 7 gives entry 1.
const KemFns KEMS[3] = {QM_KEM(MLKEM512), QM_KEM(MLKEM768), QM_KEM(MLKEM1024)};
const DsaFns DSAS[3] = {QM_DSA(MLDSA44), QM_DSA(MLDSA65), QM_DSA(MLDSA87)};

#undef QM_KEM
#undef QM_DSA

const KemFns& kem(BenchAlgorithm a) {
    // Signed, so that earlier rows come out negative and panic: Aes256Gcm gives 4 - 7 = -3.
    const int i = static_cast<int>(a) - static_cast<int>(BenchAlgorithm::MlKem512);
    if (i < 0 || i > 2) qm::panic("not an ML-KEM row");
    return KEMS[i];
}

const DsaFns& dsa(BenchAlgorithm a) {
    const int i = static_cast<int>(a) - static_cast<int>(BenchAlgorithm::MlDsa44);
    if (i < 0 || i > 2) qm::panic("not an ML-DSA row");
    return DSAS[i];
}

// The C functions get bare pointers for these buffers, so a wrong size would lead to access out of
// bounds.
void check_size(std::size_t have, std::size_t want) {
    if (have != want) qm::panic("PQClean buffer of the wrong size");
}

}  // namespace

// Saves the earlier value instead of assuming false, so zero mode stays on until the outermost
// nested scope ends.
ScopedZeroRandom::ScopedZeroRandom() : previous_(zero_mode) { zero_mode = true; }
ScopedZeroRandom::~ScopedZeroRandom() { zero_mode = previous_; }

// Feeds nest as a stack, each remembering the one it hides. Destroy them in reverse order on the
// thread that made them, since the destructor frees whichever feed is installed there.
ScopedRandomFeed::ScopedRandomFeed(std::span<const std::uint8_t> stream) : previous_(feed) {
    feed = new Feed{stream, 0};
}
ScopedRandomFeed::~ScopedRandomFeed() {
    delete feed;
    feed = static_cast<Feed*>(const_cast<void*>(previous_));
}
// Bytes drawn in zero mode, as during dsa_sign, aren't counted.
std::size_t ScopedRandomFeed::consumed() const { return feed != nullptr ? feed->pos : 0; }

KemSizes ml_kem_sizes(BenchAlgorithm a) { return kem(a).sizes; }
DsaSizes ml_dsa_sizes(BenchAlgorithm a) { return dsa(a).sizes; }

void Backend::kem_keypair(BenchAlgorithm a, std::span<std::uint8_t> pk, std::span<std::uint8_t> sk) const {
    const KemFns& f = kem(a);
    check_size(pk.size(), f.sizes.public_key);
    check_size(sk.size(), f.sizes.secret_key);
    if (f.keypair(pk.data(), sk.data()) != 0) qm::panic("ML-KEM key generation failed");
}

void Backend::kem_encaps(BenchAlgorithm a, std::span<std::uint8_t> ct, Key32& ss,
                         std::span<const std::uint8_t> pk) const {
    const KemFns& f = kem(a);
    check_size(ct.size(), f.sizes.ciphertext);
    check_size(pk.size(), f.sizes.public_key);
    if (f.enc(ct.data(), ss.data(), pk.data()) != 0) qm::panic("ML-KEM encapsulation failed");
}

// Under FIPS 203 a tampered ciphertext of the right length isn't reported: it yields a different
// secret, so a caller has to compare secrets to notice.
void Backend::kem_decaps(BenchAlgorithm a, Key32& ss, std::span<const std::uint8_t> ct,
                         std::span<const std::uint8_t> sk) const {
    const KemFns& f = kem(a);
    check_size(ct.size(), f.sizes.ciphertext);
    check_size(sk.size(), f.sizes.secret_key);
    if (f.dec(ss.data(), ct.data(), sk.data()) != 0) qm::panic("ML-KEM decapsulation failed");
}

void Backend::dsa_keypair(BenchAlgorithm a, std::span<std::uint8_t> pk, std::span<std::uint8_t> sk) const {
    const DsaFns& f = dsa(a);
    check_size(pk.size(), f.sizes.public_key);
    check_size(sk.size(), f.sizes.secret_key);
    if (f.keypair(pk.data(), sk.data()) != 0) qm::panic("ML-DSA key generation failed");
}

std::size_t Backend::dsa_sign(BenchAlgorithm a, std::span<std::uint8_t> sig, std::span<const std::uint8_t> message,
                              std::span<const std::uint8_t> sk) const {
    const DsaFns& f = dsa(a);
    check_size(sig.size(), f.sizes.signature);
    check_size(sk.size(), f.sizes.secret_key);
    std::size_t len = 0;
    // Must stay alive across the sign call: it makes rnd zero, so the same key and message give
    // the same signature. Its destructor restores the previous mode on the panic path too.
    const ScopedZeroRandom deterministic;
    if (f.sign(sig.data(), &len, message.data(), message.size(), nullptr, 0, sk.data()) != 0 || len > sig.size()) {
        qm::panic("ML-DSA signing failed");
    }
    return len;
}

// A rejected signature comes back as text, while a wrong key size panics. The signature's length
// is passed on to PQClean, so it isn't checked here.
std::optional<std::string> Backend::dsa_verify(BenchAlgorithm a, std::span<const std::uint8_t> sig,
                                               std::span<const std::uint8_t> message,
                                               std::span<const std::uint8_t> pk) const {
    const DsaFns& f = dsa(a);
    check_size(pk.size(), f.sizes.public_key);
    if (f.verify(sig.data(), sig.size(), message.data(), message.size(), nullptr, 0, pk.data()) != 0) {
        return std::string("signature error");
    }
    return std::nullopt;
}

}  // namespace qm::bench

// PQClean's hooks. Both may throw: PQClean is built with unwind tables for C (-fexceptions).
extern "C" int PQCLEAN_randombytes(std::uint8_t* output, std::size_t n) {
    // A failed draw leaves as an exception, so the status returned is always 0.
    qm::bench::draw(output, n);
    return 0;
}

// PQClean's SHAKE code calls exit(111) when an allocation fails; that ends the benchmark
// thread, never the program.
extern "C" void qm_pqclean_exit(int status) {
    // The C code expects exit not to return, and the throw keeps to that.
    qm::panic("PQClean gave up (status " + std::to_string(status) + "): out of memory");
}
