// The classical primitives: OpenSSL 3 EVP, and the shared ECDSA P-256 signer for the
// RFC 6979 nonces that OpenSSL 3.0 lacks.
#include "bench/backend.hpp"

#include "common/panic.hpp"
#include "common/random.hpp"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstring>

namespace qm::bench {
namespace {

// These deleters tie each OpenSSL handle to the free function of its own type, so an early return
// or a failed set-up step releases it.
struct PkeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct PkeyCtxFree { void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); } };
struct CipherCtxFree { void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); } };
struct MdCtxFree { void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); } };
struct ParamsFree { void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); } };
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

// The display text of the oldest queued OpenSSL error; the queue is left empty.
std::string openssl_error_text(const char* fallback) {
    // ERR_get_error removes the oldest entry, usually the root cause. Clearing the rest keeps a
    // later failure from reporting this one's leftovers.
    const unsigned long first = ERR_get_error();
    ERR_clear_error();
    if (first == 0) return fallback;
    // Some codes have no reason text; those are formatted into the buffer as a generic string with
    // the code's number.
    const char* reason = ERR_reason_error_string(first);
    if (reason != nullptr) return reason;
    char buf[256];
    ERR_error_string_n(first, buf, sizeof buf);
    return buf;
}

// Fetched once and kept for the life of the process (never freed: a thread may still
// use them while the process ends).
struct Algorithms {
    EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD* sha3_256 = EVP_MD_fetch(nullptr, "SHA3-256", nullptr);
    EVP_CIPHER* aes_256_gcm = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
};

// The static is initialised once even when several threads arrive together. Callers borrow the
// pointers and must not free them. A missing algorithm ends in a panic here, so users of the
// result need no null checks.
const Algorithms& algorithms() {
    static const Algorithms* a = new Algorithms;
    if (a->sha256 == nullptr || a->sha3_256 == nullptr || a->aes_256_gcm == nullptr) {
        qm::panic("OpenSSL lacks SHA-256, SHA3-256 or AES-256-GCM");
    }
    return *a;
}

// [SECTION] ECDSA P-256 verification

// The key and the verify context are built once: per call that set-up costs a fifth of a
// verification. Signing stays with the shared RFC 6979 signer.
class OpensslEcdsaVerifier final : public EcdsaVerifier {
public:
    // A key that OpenSSL rejects does not panic: ready_ stays false and verify reports a signature
    // error. The bytes come from the caller, so a bad key is an ordinary outcome.
    explicit OpensslEcdsaVerifier(const P256PublicKey& key) {
        // The parameter constructors take non-const pointers and keep them without copying, so
        // group and key must stay alive until EVP_PKEY_fromdata has run. Length 0 for the group
        // name means its strlen.
        char group[] = "prime256v1";
        OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
            OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, const_cast<std::uint8_t*>(key.data()),
                                              key.size()),
            OSSL_PARAM_END,
        };
        PkeyCtxPtr build(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
        EVP_PKEY* k = nullptr;
        if (build && EVP_PKEY_fromdata_init(build.get()) == 1 &&
            EVP_PKEY_fromdata(build.get(), &k, EVP_PKEY_PUBLIC_KEY, params) == 1) {
            key_.reset(k);
            ctx_.reset(EVP_PKEY_CTX_new_from_pkey(nullptr, key_.get(), nullptr));
            ready_ = ctx_ && EVP_PKEY_verify_init(ctx_.get()) == 1;
        }
        // Drops what a rejected key left in this thread's queue, which openssl_error_text would
        // otherwise report for an unrelated failure.
        ERR_clear_error();
    }

    // Returns nullopt for a valid signature and an error text otherwise. The signature is r
    // followed by s, 32 big-endian bytes each. The context is reused between calls, so one
    // verifier must not be used by two threads at once.
    std::optional<std::string> verify(std::span<const std::uint8_t> message, const P256Signature& sig) override {
        // A malformed key or an out-of-range r or s is a failed check like any other.
        if (!ready_ || !p256_scalar_in_range(std::span<const std::uint8_t, 32>(sig.data(), 32)) ||
            !p256_scalar_in_range(std::span<const std::uint8_t, 32>(sig.data() + 32, 32))) {
            return std::string("signature error");
        }
        Key32 digest{};
        unsigned int dlen = 0;
        if (EVP_Digest(message.data(), message.size(), digest.data(), &dlen, algorithms().sha256, nullptr) != 1) {
            qm::panic("SHA-256: " + openssl_error_text("failed"));
        }
        // r||s as the DER SEQUENCE of two INTEGERs that OpenSSL verifies.
        std::uint8_t der[72];
        // Bytes 0 and 1 are kept free for the SEQUENCE tag and length, known only after both
        // halves are written. The largest case fills the buffer exactly: 2 + 2 * (2 + 33) = 72.
        std::size_t n = 2;
        for (int half = 0; half < 2; ++half) {
            const std::uint8_t* v = sig.data() + 32 * half;
            std::size_t skip = 0;
            while (skip < 31 && v[skip] == 0) ++skip;
            // DER integers are signed and minimal: leading zeros go, but a first byte of 0x80 or
            // more needs a 00 before it to stay positive. For a half starting 00 00 80, skip is 2,
            // pad is true and len is 32 - 2 + 1 = 31, so 02 1F 00 80 is written first.
            const bool pad = (v[skip] & 0x80) != 0;
            const std::size_t len = 32 - skip + (pad ? 1 : 0);
            der[n++] = 0x02;
            der[n++] = static_cast<std::uint8_t>(len);
            if (pad) der[n++] = 0x00;
            std::memcpy(der + n, v + skip, 32 - skip);
            n += 32 - skip;
        }
        der[0] = 0x30;
        // At most 70, so the one-byte length form, which reaches 127, is enough.
        der[1] = static_cast<std::uint8_t>(n - 2);
        // A result of 0 is a mismatch and a negative one an error; both count as a failed check.
        if (EVP_PKEY_verify(ctx_.get(), der, n, digest.data(), digest.size()) == 1) return std::nullopt;
        ERR_clear_error();
        return std::string("signature error");
    }

private:
    PkeyPtr key_;
    PkeyCtxPtr ctx_;
    bool ready_ = false;
};

// [SECTION] X25519

PkeyPtr x25519_private(const Key32& secret) {
    // 32 bytes of any value form an X25519 private key, so a failure here is a library fault and
    // not bad input.
    PkeyPtr k(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, secret.data(), secret.size()));
    if (!k) qm::panic("X25519 key: " + openssl_error_text("failed"));
    return k;
}

class OpensslX25519 final : public X25519Agreement {
public:
    // Parsing the keys and preparing the context happen here, so that derive does just the key
    // agreement. The peer is set after derive_init because the context must already be in derive
    // mode. The last argument, 0, leaves out OpenSSL's separate check of the peer key.
    OpensslX25519(const Key32& secret, const Key32& peer_public) : key_(x25519_private(secret)) {
        peer_.reset(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peer_public.data(), peer_public.size()));
        ctx_.reset(EVP_PKEY_CTX_new_from_pkey(nullptr, key_.get(), nullptr));
        if (!peer_ || !ctx_ || EVP_PKEY_derive_init(ctx_.get()) != 1 ||
            EVP_PKEY_derive_set_peer_ex(ctx_.get(), peer_.get(), 0) != 1) {
            qm::panic("X25519 set-up: " + openssl_error_text("failed"));
        }
    }
    Key32 derive() override {
        Key32 out{};
        // Goes in as the room in out and comes back as the bytes written; anything but 32 is
        // treated as a failure.
        std::size_t len = out.size();
        if (EVP_PKEY_derive(ctx_.get(), out.data(), &len) != 1 || len != out.size()) {
            qm::panic("X25519: " + openssl_error_text("failed"));
        }
        return out;
    }

private:
    PkeyPtr key_, peer_;
    PkeyCtxPtr ctx_;
};

// [SECTION] AES-256-GCM

constexpr std::size_t TAG = 16;

// Encryption and decryption have a context each, both keyed once in the constructor. A call then
// sets just the nonce and does not repeat the key expansion. The contexts carry state, so an
// object serves one thread at a time.
class OpensslAesGcm final : public AesGcm {
public:
    explicit OpensslAesGcm(const Key32& key) : enc_(EVP_CIPHER_CTX_new()), dec_(EVP_CIPHER_CTX_new()) {
        const EVP_CIPHER* c = algorithms().aes_256_gcm;
        if (!enc_ || !dec_ || EVP_EncryptInit_ex(enc_.get(), c, nullptr, key.data(), nullptr) != 1 ||
            EVP_DecryptInit_ex(dec_.get(), c, nullptr, key.data(), nullptr) != 1) {
            qm::panic("AES-256-GCM set-up: " + openssl_error_text("failed"));
        }
    }
    // Writes the ciphertext followed by the 16-byte tag: 100 bytes of plaintext give 116. GCM
    // needs a fresh nonce for each message under the same key, and choosing it is up to the
    // caller. pt must not point into out, since the resize can move its storage.
    bool encrypt(std::span<const std::uint8_t, 12> nonce, std::span<const std::uint8_t> pt, Bytes& out) override {
        out.resize(pt.size() + TAG);
        int len = 0, fin = 0;
        // Null cipher and key keep the ones from the constructor; the new nonce starts a new
        // message. The tag can be fetched only after the final call has computed it.
        if (EVP_EncryptInit_ex(enc_.get(), nullptr, nullptr, nullptr, nonce.data()) != 1 ||
            EVP_EncryptUpdate(enc_.get(), out.data(), &len, pt.data(), static_cast<int>(pt.size())) != 1 ||
            EVP_EncryptFinal_ex(enc_.get(), out.data() + len, &fin) != 1 ||
            static_cast<std::size_t>(len + fin) != pt.size() ||
            EVP_CIPHER_CTX_ctrl(enc_.get(), EVP_CTRL_GCM_GET_TAG, TAG, out.data() + pt.size()) != 1) {
            ERR_clear_error();
            return false;
        }
        return true;
    }
    // Expects ciphertext followed by tag, as encrypt writes it. On false, out may already hold
    // bytes that failed authentication, so callers must go by the result and ignore the contents.
    bool decrypt(std::span<const std::uint8_t, 12> nonce, std::span<const std::uint8_t> ct, Bytes& out) override {
        // Without this check the subtraction below would wrap round to a huge size. Exactly 16
        // bytes is valid input: the tag of an empty message.
        if (ct.size() < TAG) return false;
        const std::size_t n = ct.size() - TAG;
        out.resize(n);
        int len = 0, fin = 0;
        // The expected tag must be set before the final call, because that is where OpenSSL
        // compares it with the computed one and fails on a mismatch.
        if (EVP_DecryptInit_ex(dec_.get(), nullptr, nullptr, nullptr, nonce.data()) != 1 ||
            EVP_DecryptUpdate(dec_.get(), out.data(), &len, ct.data(), static_cast<int>(n)) != 1 ||
            EVP_CIPHER_CTX_ctrl(dec_.get(), EVP_CTRL_GCM_SET_TAG, TAG,
                                const_cast<std::uint8_t*>(ct.data() + n)) != 1 ||
            EVP_DecryptFinal_ex(dec_.get(), out.data() + len, &fin) != 1) {
            ERR_clear_error();
            return false;
        }
        out.resize(static_cast<std::size_t>(len + fin));
        return true;
    }

private:
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> enc_, dec_;
};

// [SECTION] Hashes

class OpensslHasher final : public Hasher {
public:
    // md is borrowed from algorithms(), which keeps it for the life of the process, so there is
    // nothing to free here.
    explicit OpensslHasher(const EVP_MD* md) : md_(md), ctx_(EVP_MD_CTX_new()) {
        if (!ctx_) qm::panic("hash context: out of memory");
    }
    void digest(std::span<const std::uint8_t> data, Key32& out) override {
        unsigned int len = 0;
        // Initialising again resets the context, so one allocation serves any number of digests.
        if (EVP_DigestInit_ex2(ctx_.get(), md_, nullptr) != 1 ||
            EVP_DigestUpdate(ctx_.get(), data.data(), data.size()) != 1 ||
            EVP_DigestFinal_ex(ctx_.get(), out.data(), &len) != 1 || len != out.size()) {
            qm::panic("hash: " + openssl_error_text("failed"));
        }
    }

private:
    const EVP_MD* md_;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx_;
};

// [SECTION] RSA

class OpensslRsaKey final : public RsaKey {
public:
    // Takes ownership of the key. The handle is public so that rsa_prepare can reach it after
    // casting down from RsaKey.
    explicit OpensslRsaKey(PkeyPtr k) : key(std::move(k)) {}
    PkeyPtr key;
};

// Exports just the public parameters and builds a second key from them, so the encrypt and verify
// contexts work without the private half. Null means failure, with the cause left in the error
// queue for the caller's panic text.
PkeyPtr public_half(EVP_PKEY* priv) {
    OSSL_PARAM* raw = nullptr;
    if (EVP_PKEY_todata(priv, EVP_PKEY_PUBLIC_KEY, &raw) != 1) return nullptr;
    std::unique_ptr<OSSL_PARAM, ParamsFree> params(raw);
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* pub = nullptr;
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &pub, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
        return nullptr;
    }
    return PkeyPtr(pub);
}

class OpensslRsaOps final : public RsaOps {
public:
    // priv is borrowed and used again by private_der_length, so the RsaKey it comes from must
    // outlive this object. pub_ is built from it and owned.
    explicit OpensslRsaOps(EVP_PKEY* priv) : priv_(priv), pub_(public_half(priv)) {
        if (!pub_) qm::panic("RSA public key: " + openssl_error_text("failed"));
        enc_ = context(pub_.get());
        dec_ = context(priv_);
        sign_ = context(priv_);
        verify_ = context(pub_.get());
        EVP_MD* md = algorithms().sha256;
        // Each init must come before its padding calls, since OpenSSL accepts these options only
        // once the operation is chosen. The chain stops at the first failure, whose error the
        // panic then shows.
        const bool ok = EVP_PKEY_encrypt_init(enc_.get()) == 1 && oaep(enc_.get(), md) &&
                        EVP_PKEY_decrypt_init(dec_.get()) == 1 && oaep(dec_.get(), md) &&
                        EVP_PKEY_sign_init(sign_.get()) == 1 && pss(sign_.get(), md) &&
                        EVP_PKEY_verify_init(verify_.get()) == 1 && pss(verify_.get(), md);
        if (!ok) qm::panic("RSA set-up: " + openssl_error_text("failed"));
    }

    // OAEP with SHA-256 takes at most the modulus size less 66 bytes, so 256 - 66 = 190 for a
    // 2048-bit key. A longer message comes back as a failed result, not a panic.
    Result<Bytes> oaep_encrypt(std::span<const std::uint8_t> message) override {
        return run(enc_.get(), message, EVP_PKEY_encrypt, "encryption failed");
    }
    Result<Bytes> oaep_decrypt(std::span<const std::uint8_t> ciphertext) override {
        return run(dec_.get(), ciphertext, EVP_PKEY_decrypt, "decryption failed");
    }
    // EVP_PKEY_sign works on a digest, not a message, so the hashing is done first; pss_verify
    // does the same.
    Result<Bytes> pss_sign(std::span<const std::uint8_t> message) override {
        Key32 digest{};
        sha256(message, digest);
        return run(sign_.get(), digest, EVP_PKEY_sign, "signing failed");
    }
    std::optional<std::string> pss_verify(std::span<const std::uint8_t> message,
                                          std::span<const std::uint8_t> signature) override {
        Key32 digest{};
        sha256(message, digest);
        if (EVP_PKEY_verify(verify_.get(), signature.data(), signature.size(), digest.data(), digest.size()) == 1) {
            return std::nullopt;
        }
        return openssl_error_text("signature error");
    }
    std::optional<std::uint64_t> public_der_length() override {
        // With a null output the call returns the encoded length and writes nothing.
        const int len = i2d_PublicKey(pub_.get(), nullptr);
        ERR_clear_error();
        if (len <= 0) return std::nullopt;
        return static_cast<std::uint64_t>(len);
    }
    std::optional<std::uint64_t> private_der_length() override {
        // The first call just measures; the second really encodes, and its length must agree with
        // the first.
        const int len = i2d_PrivateKey(priv_, nullptr);
        if (len <= 0) {
            ERR_clear_error();
            return std::nullopt;
        }
        // Our own buffer of exactly that size, so wiping it covers all of it.
        std::unique_ptr<unsigned char[]> buf(new unsigned char[static_cast<std::size_t>(len)]);
        // The encoder moves p past what it wrote, so buf keeps the start of the block for the
        // wipe.
        unsigned char* p = buf.get();
        const int written = i2d_PrivateKey(priv_, &p);
        // Wiped before the result is looked at, so that the encoded private key is cleared on both
        // ways out.
        OPENSSL_cleanse(buf.get(), static_cast<std::size_t>(len));
        ERR_clear_error();
        if (written != len) return std::nullopt;
        return static_cast<std::uint64_t>(len);
    }

private:
    static PkeyCtxPtr context(EVP_PKEY* k) {
        PkeyCtxPtr c(EVP_PKEY_CTX_new_from_pkey(nullptr, k, nullptr));
        if (!c) qm::panic("RSA context: out of memory");
        return c;
    }
    // SHA-256 serves as both the label hash and the MGF1 hash; oaep_decrypt can read what
    // oaep_encrypt wrote because both contexts are set here.
    static bool oaep(EVP_PKEY_CTX* c, EVP_MD* md) {
        return EVP_PKEY_CTX_set_rsa_padding(c, RSA_PKCS1_OAEP_PADDING) == 1 &&
               EVP_PKEY_CTX_set_rsa_oaep_md(c, md) == 1 && EVP_PKEY_CTX_set_rsa_mgf1_md(c, md) == 1;
    }
    // The signature digest tells OpenSSL that its input is a SHA-256 hash. The 32-byte salt equals
    // the digest length, and the verifier is set to the same value, so signatures with another
    // salt length fail.
    static bool pss(EVP_PKEY_CTX* c, EVP_MD* md) {
        return EVP_PKEY_CTX_set_rsa_padding(c, RSA_PKCS1_PSS_PADDING) == 1 &&
               EVP_PKEY_CTX_set_signature_md(c, md) == 1 && EVP_PKEY_CTX_set_rsa_mgf1_md(c, md) == 1 &&
               EVP_PKEY_CTX_set_rsa_pss_saltlen(c, 32) == 1;
    }
    static void sha256(std::span<const std::uint8_t> m, Key32& out) {
        unsigned int len = 0;
        if (EVP_Digest(m.data(), m.size(), out.data(), &len, algorithms().sha256, nullptr) != 1) {
            qm::panic("SHA-256: " + openssl_error_text("failed"));
        }
    }
    using Op = int (*)(EVP_PKEY_CTX*, unsigned char*, std::size_t*, const unsigned char*, std::size_t);
    // Calls op twice: with a null output for the size needed, then for the data. The first size is
    // an upper bound, hence the final resize: decrypting under a 2048-bit key may ask for 256
    // bytes and return a much shorter message.
    static Result<Bytes> run(EVP_PKEY_CTX* c, std::span<const std::uint8_t> in, Op op, const char* fallback) {
        std::size_t len = 0;
        if (op(c, nullptr, &len, in.data(), in.size()) != 1) return fail(openssl_error_text(fallback));
        Bytes out(len);
        if (op(c, out.data(), &len, in.data(), in.size()) != 1) return fail(openssl_error_text(fallback));
        out.resize(len);
        return out;
    }

    EVP_PKEY* priv_;
    PkeyPtr pub_;
    PkeyCtxPtr enc_, dec_, sign_, verify_;
};

}  // namespace

// OPENSSL_cleanse is used because a plain memset just before the memory is released may be
// optimised away.
EcdsaKeyPair::~EcdsaKeyPair() { OPENSSL_cleanse(secret.data(), secret.size()); }

void Backend::os_random(std::span<std::uint8_t> out) const { qm::os_random_fill(out); }

void Backend::ecdsa_generate(EcdsaKeyPair& out) const {
    // A P-256 secret must lie between 1 and the group order less 1. Drawing again keeps the choice
    // uniform, which reducing modulo the order would not. A retry is rare, about one in 2^32.
    do {
        os_random(out.secret);
    } while (!p256_scalar_in_range(out.secret));
    // Computed after the loop, from the accepted secret, so that the two halves of the pair belong
    // together.
    auto pub = p256_public_key(out.secret);
    if (!pub) qm::panic("P-256 public key failed");
    out.public_key = *pub;
}

// The nonce is derived from the key and the message as in RFC 6979, so signing the same message
// twice gives the same signature.
P256Signature Backend::ecdsa_sign(const P256Secret& secret, std::span<const std::uint8_t> message) const {
    auto sig = ecdsa_p256_sign(secret, message);
    if (!sig) qm::panic("ECDSA P-256 signing failed");
    return *sig;
}

std::unique_ptr<EcdsaVerifier> Backend::ecdsa_verifier(const P256PublicKey& key) const {
    return std::make_unique<OpensslEcdsaVerifier>(key);
}

// Builds a verifier for this one call. To check many signatures under one key, hold on to the
// result of ecdsa_verifier and skip the repeated set-up.
std::optional<std::string> Backend::ecdsa_verify(const P256PublicKey& key, std::span<const std::uint8_t> message,
                                                 const P256Signature& signature) const {
    return ecdsa_verifier(key)->verify(message, signature);
}

Key32 Backend::x25519_public(const Key32& secret) const {
    PkeyPtr k = x25519_private(secret);
    Key32 pub{};
    std::size_t len = pub.size();
    if (EVP_PKEY_get_raw_public_key(k.get(), pub.data(), &len) != 1 || len != pub.size()) {
        qm::panic("X25519 public key: " + openssl_error_text("failed"));
    }
    return pub;
}

std::unique_ptr<X25519Agreement> Backend::x25519_prepare(const Key32& secret, const Key32& peer_public) const {
    return std::make_unique<OpensslX25519>(secret, peer_public);
}

std::unique_ptr<AesGcm> Backend::aes_gcm(const Key32& key) const { return std::make_unique<OpensslAesGcm>(key); }

// The hasher takes its digest from the shared table. Passing an algorithm other than these two is
// a programming error and panics.
std::unique_ptr<Hasher> Backend::hasher(BenchAlgorithm algorithm) const {
    if (algorithm == BenchAlgorithm::Sha256) return std::make_unique<OpensslHasher>(algorithms().sha256);
    if (algorithm == BenchAlgorithm::Sha3_256) return std::make_unique<OpensslHasher>(algorithms().sha3_256);
    qm::panic("not a hash row");
}

// Failure is returned, not a panic, because bits comes from the caller and OpenSSL may refuse the
// size.
Result<std::unique_ptr<RsaKey>> Backend::rsa_generate(std::uint32_t bits) const {
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), static_cast<int>(bits)) != 1 ||
        EVP_PKEY_generate(ctx.get(), &key) != 1) {
        return fail(openssl_error_text("key generation failed"));
    }
    return std::unique_ptr<RsaKey>(new OpensslRsaKey(PkeyPtr(key)));
}

std::unique_ptr<RsaOps> Backend::rsa_prepare(const RsaKey& key) const {
    // RsaKey hides the concrete type, so a key made by some other implementation is caught here
    // before its handle is used. The returned object borrows from key, which must outlive it.
    const auto* k = dynamic_cast<const OpensslRsaKey*>(&key);
    if (k == nullptr) qm::panic("RSA key of another backend");
    return std::make_unique<OpensslRsaOps>(k->key.get());
}

const Backend& real_backend() {
    // Created on first use and never destroyed, so references stay valid while the process shuts
    // down.
    static const Backend* b = new Backend;
    return *b;
}

}  // namespace qm::bench
