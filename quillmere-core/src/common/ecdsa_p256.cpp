#include "common/ecdsa_p256.hpp"

#include "common/random.hpp"

#include <gmp.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/params.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace qm {
namespace {

// [SECTION] Shared library objects, fetched once; all are read-only afterwards.

struct P256Library {
    EC_GROUP* group = nullptr;
    EVP_MAC* hmac = nullptr;
    EVP_MD* sha256 = nullptr;
    EVP_PKEY* curve_only = nullptr;  // P-256 parameters without a key: the template of verify keys
    std::array<std::uint8_t, 32> order{};
};

const P256Library& lib() {
    static const P256Library l = [] {
        P256Library x;
        x.group = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
        x.hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        x.sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        if (x.group != nullptr) BN_bn2binpad(EC_GROUP_get0_order(x.group), x.order.data(), 32);
        char group_name[] = "prime256v1";
        OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group_name, 0),
            OSSL_PARAM_END,
        };
        EVP_PKEY_CTX* build = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
        if (build == nullptr || EVP_PKEY_fromdata_init(build) != 1 ||
            EVP_PKEY_fromdata(build, &x.curve_only, EVP_PKEY_KEY_PARAMETERS, params) != 1) {
            x.curve_only = nullptr;
        }
        EVP_PKEY_CTX_free(build);
        return x;
    }();
    return l;
}

struct BnCtxFree { void operator()(BN_CTX* c) const { BN_CTX_free(c); } };
struct PointFree { void operator()(EC_POINT* p) const { EC_POINT_free(p); } };
struct MacCtxFree { void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); } };
struct PkeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct PkeyCtxFree { void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); } };
struct SigFree { void operator()(ECDSA_SIG* s) const { ECDSA_SIG_free(s); } };

using BnCtxPtr = std::unique_ptr<BN_CTX, BnCtxFree>;
using PointPtr = std::unique_ptr<EC_POINT, PointFree>;

// Lexicographic compare of equal-length big-endian numbers.
int compare_be(std::span<const std::uint8_t, 32> a, std::span<const std::uint8_t, 32> b) {
    return std::memcmp(a.data(), b.data(), 32);
}

bool is_zero(std::span<const std::uint8_t, 32> v) {
    return std::all_of(v.begin(), v.end(), [](std::uint8_t b) { return b == 0; });
}

bool sha256_into(std::span<const std::uint8_t> message, std::array<std::uint8_t, 32>& out) {
    unsigned int len = 0;
    return lib().sha256 != nullptr &&
           EVP_Digest(message.data(), message.size(), out.data(), &len, lib().sha256, nullptr) == 1 && len == 32;
}

// [SECTION] RFC 6979 section 3.2, with qlen = hlen = 256.

class NonceGenerator {
public:
    NonceGenerator(std::span<const std::uint8_t, 32> secret, std::span<const std::uint8_t, 32> digest)
        : ctx_(EVP_MAC_CTX_new(lib().hmac)) {
        if (!ctx_) return;
        // bits2octets: the digest as a number, reduced once mod n (it is below 2n).
        std::array<std::uint8_t, 32> h{};
        std::copy(digest.begin(), digest.end(), h.begin());
        if (compare_be(h, p256_order()) >= 0) subtract_order(h);

        v_.fill(0x01);
        k_.fill(0x00);
        ok_ = step_k(0x00, secret, h) && mac(v_, v_) && step_k(0x01, secret, h) && mac(v_, v_);
    }

    // The next candidate in [1, n - 1]; nothing when the library fails.
    std::optional<P256Secret> next() {
        while (ok_) {
            if (!first_) {
                // K = HMAC_K(V || 0x00), V = HMAC_K(V) before every further candidate.
                const std::uint8_t zero = 0x00;
                if (!mac_parts(k_, {std::span<const std::uint8_t>(v_), std::span<const std::uint8_t>(&zero, 1)}) ||
                    !mac(v_, v_)) {
                    ok_ = false;
                    break;
                }
            }
            first_ = false;
            if (!mac(v_, v_)) {
                ok_ = false;
                break;
            }
            if (p256_scalar_in_range(v_)) return v_;
        }
        return std::nullopt;
    }

private:
    // h - n for h >= n (h < 2^256 < 2n), so the result is h mod n.
    static void subtract_order(std::array<std::uint8_t, 32>& h) {
        BIGNUM* v = BN_bin2bn(h.data(), 32, nullptr);
        BIGNUM* n = BN_bin2bn(p256_order().data(), 32, nullptr);
        if (v != nullptr && n != nullptr && BN_sub(v, v, n) == 1) BN_bn2binpad(v, h.data(), 32);
        BN_free(v);
        BN_free(n);
    }

    // K = HMAC_K(V || tag || int2octets(x) || bits2octets(h)); the result replaces K.
    bool step_k(std::uint8_t tag, std::span<const std::uint8_t, 32> x, const std::array<std::uint8_t, 32>& h) {
        return mac_parts(k_, {std::span<const std::uint8_t>(v_), std::span<const std::uint8_t>(&tag, 1),
                              std::span<const std::uint8_t>(x), std::span<const std::uint8_t>(h)});
    }

    bool mac(std::array<std::uint8_t, 32>& out, const std::array<std::uint8_t, 32>& in) {
        return mac_parts(out, {std::span<const std::uint8_t>(in)});
    }

    // out = HMAC_K(parts...), keyed by the current K; out may alias K or a part.
    bool mac_parts(std::array<std::uint8_t, 32>& out, std::initializer_list<std::span<const std::uint8_t>> parts) {
        OSSL_PARAM params[2] = {OSSL_PARAM_END, OSSL_PARAM_END};
        char digest_name[] = "SHA256";
        if (!keyed_) params[0] = OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest_name, 0);
        // An unchanged K keeps its prepared pads: re-initialising without a key is cheaper.
        const bool same_key = keyed_ && k_ == key_in_ctx_;
        if (EVP_MAC_init(ctx_.get(), same_key ? nullptr : k_.data(), same_key ? 0 : k_.size(), params) != 1) {
            return false;
        }
        keyed_ = true;
        key_in_ctx_ = k_;
        for (auto p : parts) {
            if (EVP_MAC_update(ctx_.get(), p.data(), p.size()) != 1) return false;
        }
        std::array<std::uint8_t, 32> t{};
        std::size_t len = 0;
        if (EVP_MAC_final(ctx_.get(), t.data(), &len, t.size()) != 1 || len != 32) return false;
        out = t;
        return true;
    }

    std::unique_ptr<EVP_MAC_CTX, MacCtxFree> ctx_;
    std::array<std::uint8_t, 32> v_{};
    std::array<std::uint8_t, 32> k_{};
    bool ok_ = false;
    std::array<std::uint8_t, 32> key_in_ctx_{};
    bool first_ = true;
    bool keyed_ = false;
};

// [SECTION] Signing: r = x(kG) mod n, s = k^-1 (e + r d) mod n.

struct SignScratch {
    BnCtxPtr ctx{BN_CTX_secure_new()};
    BIGNUM* d = nullptr;
    BIGNUM* k = nullptr;
    BIGNUM* e = nullptr;
    BIGNUM* x = nullptr;
    BIGNUM* r = nullptr;
    BIGNUM* s = nullptr;
    BIGNUM* blind = nullptr;
    BIGNUM* t = nullptr;
    PointPtr point{EC_POINT_new(lib().group)};

    bool ready() {
        if (!ctx || !point) return false;
        BN_CTX_start(ctx.get());
        BIGNUM** all[] = {&d, &k, &e, &x, &r, &s, &blind, &t};
        for (BIGNUM** b : all) {
            *b = BN_CTX_get(ctx.get());
        }
        return t != nullptr;
    }
    ~SignScratch() {
        if (ctx) BN_CTX_end(ctx.get());
    }
};

// x <- x^-1 mod n for x in [1, n - 1], through GMP: far quicker than BN_mod_inverse and,
// like it, not constant-time, so only ever called on blinded values.
bool invert_mod_order(BIGNUM* x) {
    std::array<std::uint8_t, 32> bytes{};
    if (BN_bn2binpad(x, bytes.data(), 32) != 32) return false;
    mpz_t v, n;
    mpz_init(v);
    mpz_init(n);
    mpz_import(v, 32, 1, 1, 1, 0, bytes.data());
    mpz_import(n, 32, 1, 1, 1, 0, p256_order().data());
    const bool ok = mpz_invert(v, v, n) != 0;
    bytes.fill(0);
    std::size_t count = 0;
    // Right-aligned in 32 bytes; GMP documents sizes in bases 2 to 62 only, so count bits.
    if (ok) mpz_export(bytes.data() + 32 - (mpz_sizeinbase(v, 2) + 7) / 8, &count, 1, 1, 1, 0, v);
    mpz_clear(v);
    mpz_clear(n);
    return ok && BN_bin2bn(bytes.data(), 32, x) != nullptr;
}

// One attempt with nonce k: false with `zero` set when r or s came out 0.
bool sign_with_nonce(SignScratch& w, const P256Secret& k_bytes, P256Signature& out, bool& zero) {
    const EC_GROUP* g = lib().group;
    const BIGNUM* n = EC_GROUP_get0_order(g);
    BN_CTX* ctx = w.ctx.get();
    zero = false;
    if (BN_bin2bn(k_bytes.data(), 32, w.k) == nullptr) return false;
    BN_set_flags(w.k, BN_FLG_CONSTTIME);
    if (EC_POINT_mul(g, w.point.get(), w.k, nullptr, nullptr, ctx) != 1 ||
        EC_POINT_get_affine_coordinates(g, w.point.get(), w.x, nullptr, ctx) != 1 ||
        BN_nnmod(w.r, w.x, n, ctx) != 1) {
        return false;
    }
    if (BN_is_zero(w.r)) {
        zero = true;
        return false;
    }
    // k^-1 through a random blind b: (k b)^-1 b. The fast variable-time inverse then only
    // sees k b, which says nothing about k; a constant-time one would cost most of a signature.
    std::array<std::uint8_t, 32> blind{};
    do {
        qm::thread_rng().fill_bytes(blind);
    } while (!p256_scalar_in_range(blind));
    const bool blinded = BN_bin2bn(blind.data(), 32, w.blind) != nullptr && BN_mod_mul(w.t, w.k, w.blind, n, ctx) == 1 &&
                         invert_mod_order(w.t) && BN_mod_mul(w.t, w.t, w.blind, n, ctx) == 1;
    OPENSSL_cleanse(blind.data(), blind.size());
    if (!blinded) return false;
    // s = k^-1 (e + r d)
    if (BN_mod_mul(w.s, w.r, w.d, n, ctx) != 1 || BN_mod_add(w.s, w.s, w.e, n, ctx) != 1 ||
        BN_mod_mul(w.s, w.s, w.t, n, ctx) != 1) {
        return false;
    }
    if (BN_is_zero(w.s)) {
        zero = true;
        return false;
    }
    return BN_bn2binpad(w.r, out.data(), 32) == 32 && BN_bn2binpad(w.s, out.data() + 32, 32) == 32;
}

}  // namespace

const std::array<std::uint8_t, 32>& p256_order() { return lib().order; }

bool p256_scalar_in_range(std::span<const std::uint8_t, 32> v) {
    return !is_zero(v) && compare_be(v, p256_order()) < 0;
}

std::optional<P256PublicKey> p256_public_key(std::span<const std::uint8_t, 32> secret) {
    const EC_GROUP* g = lib().group;
    if (g == nullptr || !p256_scalar_in_range(secret)) return std::nullopt;
    BnCtxPtr ctx(BN_CTX_secure_new());
    PointPtr point(EC_POINT_new(g));
    if (!ctx || !point) return std::nullopt;
    BN_CTX_start(ctx.get());
    BIGNUM* d = BN_CTX_get(ctx.get());
    std::optional<P256PublicKey> out;
    if (d != nullptr && BN_bin2bn(secret.data(), 32, d) != nullptr) {
        BN_set_flags(d, BN_FLG_CONSTTIME);
        P256PublicKey pub{};
        if (EC_POINT_mul(g, point.get(), d, nullptr, nullptr, ctx.get()) == 1 &&
            EC_POINT_point2oct(g, point.get(), POINT_CONVERSION_UNCOMPRESSED, pub.data(), pub.size(), ctx.get()) ==
                pub.size()) {
            out = pub;
        }
        BN_clear(d);
    }
    BN_CTX_end(ctx.get());
    return out;
}

P256Secret rfc6979_nonce(std::span<const std::uint8_t, 32> secret, std::span<const std::uint8_t, 32> digest) {
    NonceGenerator gen(secret, digest);
    return gen.next().value_or(P256Secret{});
}

std::optional<P256Signature> ecdsa_p256_sign_digest(std::span<const std::uint8_t, 32> secret,
                                                    std::span<const std::uint8_t, 32> digest) {
    if (lib().group == nullptr || !p256_scalar_in_range(secret)) return std::nullopt;
    SignScratch w;
    if (!w.ready() || BN_bin2bn(secret.data(), 32, w.d) == nullptr || BN_bin2bn(digest.data(), 32, w.e) == nullptr) {
        return std::nullopt;
    }
    BN_set_flags(w.d, BN_FLG_CONSTTIME);
    NonceGenerator gen(secret, digest);
    std::optional<P256Signature> result;
    while (auto k = gen.next()) {
        P256Signature sig{};
        bool zero = false;
        if (sign_with_nonce(w, *k, sig, zero)) {
            result = sig;
            break;
        }
        if (!zero) break;  // the library failed; r = 0 or s = 0 asks for the next nonce
    }
    BN_clear(w.d);
    BN_clear(w.k);
    BN_clear(w.t);
    return result;
}

std::optional<P256Signature> ecdsa_p256_sign(std::span<const std::uint8_t, 32> secret,
                                             std::span<const std::uint8_t> message) {
    std::array<std::uint8_t, 32> digest{};
    if (!sha256_into(message, digest)) return std::nullopt;
    return ecdsa_p256_sign_digest(secret, digest);
}

bool ecdsa_p256_verify_digest(std::span<const std::uint8_t, 65> public_key, std::span<const std::uint8_t, 32> digest,
                              std::span<const std::uint8_t, 64> signature) {
    if (public_key[0] != 0x04) return false;
    auto r_bytes = signature.first<32>();
    auto s_bytes = signature.last<32>();
    if (!p256_scalar_in_range(r_bytes) || !p256_scalar_in_range(s_bytes)) return false;

    // A copy of the curve template given the point: building the key from a name or through
    // the generic decoders costs several times as much.
    if (lib().curve_only == nullptr) return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_dup(lib().curve_only));
    if (!key || EVP_PKEY_set1_encoded_public_key(key.get(), public_key.data(), public_key.size()) != 1) return false;

    std::unique_ptr<ECDSA_SIG, SigFree> sig(ECDSA_SIG_new());
    BIGNUM* r = BN_bin2bn(r_bytes.data(), 32, nullptr);
    BIGNUM* s = BN_bin2bn(s_bytes.data(), 32, nullptr);
    if (!sig || r == nullptr || s == nullptr || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return false;
    }
    unsigned char der[80];
    unsigned char* end = der;
    int der_len = i2d_ECDSA_SIG(sig.get(), &end);
    if (der_len <= 0 || der_len > int(sizeof der)) return false;

    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> vctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    return vctx && EVP_PKEY_verify_init(vctx.get()) == 1 &&
           EVP_PKEY_verify(vctx.get(), der, std::size_t(der_len), digest.data(), digest.size()) == 1;
}

bool ecdsa_p256_verify(std::span<const std::uint8_t, 65> public_key, std::span<const std::uint8_t> message,
                       std::span<const std::uint8_t, 64> signature) {
    std::array<std::uint8_t, 32> digest{};
    return sha256_into(message, digest) && ecdsa_p256_verify_digest(public_key, digest, signature);
}

}  // namespace qm
