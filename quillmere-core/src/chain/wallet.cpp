/*
 * Derives wallets from seed text, encodes and decodes their P-256 keys, and signs and verifies
 * transactions. An address is a shortened hash of the encoded key, and signed_text turns a
 * transaction into the exact bytes that sign_tx signs and verify_tx_signature rebuilds.
 * Verification runs the chain backwards: decode the key, match it to the sender's address, then
 * test the signature. Because of this, a change to the point encoding, the address or the text
 * format makes earlier transactions fail.
 */
#include "chain/wallet.hpp"

#include "common/ecdsa_p256.hpp"
#include "common/format.hpp"
#include "common/hex.hpp"
#include "common/panic.hpp"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace qm::chain {
namespace {

// Seed texts begin with this label; the demonstration addresses depend on it.
constexpr std::string_view SEED_LABEL = "quillmere-wallet:";
// Stops the build if an edit changes the label's length, since every derived key depends on these
// bytes.
static_assert(SEED_LABEL.size() == 17);

// Fetched on first use and kept for the life of the process, so each hash avoids a new provider
// lookup. Callers must not free it; the same holds for p256_group.
const EVP_MD* sha256_md() {
    static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

const EC_GROUP* p256_group() {
    static EC_GROUP* const group = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
    return group;
}

// These deleters let decode_public_key return early from any step without leaking OpenSSL objects.
struct BnCtxFree { void operator()(BN_CTX* c) const { BN_CTX_free(c); } };
struct PointFree { void operator()(EC_POINT* p) const { EC_POINT_free(p); } };
struct BnFree { void operator()(BIGNUM* b) const { BN_free(b); } };

// Total length including the tag: 1 + 32 when X stands alone, 1 + 32 + 32 with both coordinates.
std::optional<std::size_t> sec1_length(std::uint8_t tag) {
    switch (tag) {
        case 0x00: return 1;
        case 0x02:
        case 0x03:
        case 0x05: return 33;
        case 0x04: return 65;
        default: return std::nullopt;
    }
}

// Skips the tag byte without looking at it and reads 64 bytes after it, so the caller must have
// settled tag and length. The infinity flag stays false.
P256Point point_from_uncompressed(const std::uint8_t* bytes65) {
    P256Point p;
    std::copy(bytes65 + 1, bytes65 + 33, p.x.begin());
    std::copy(bytes65 + 33, bytes65 + 65, p.y.begin());
    return p;
}

}  // namespace

// The word becomes part of the signed bytes, so rewording it would invalidate existing signatures.
std::string_view kind_word(TxKind kind) { return kind == TxKind::Mint ? "mint" : "pay"; }

std::string signed_text(const Transaction& tx) {
    std::string s;
    // 52 leaves room for five bars, a kind word of up to four letters and two 64-bit numbers of up
    // to 20 digits: 49 at most.
    s.reserve(COIN_UNIT.size() + tx.from.size() + tx.to.size() + 52);
    s += COIN_UNIT;
    s += '|';
    s += kind_word(tx.kind);
    s += '|';
    s += tx.from;
    s += '|';
    s += tx.to;
    s += '|';
    s += qm::u64_to_string(tx.amount);
    s += '|';
    s += qm::u64_to_string(tx.seq);
    return s;
}

Hash32 sha256(std::span<const std::uint8_t> bytes) {
    Hash32 out{};
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &len, sha256_md(), nullptr) != 1 || len != 32) {
        qm::panic("SHA-256 failed");
    }
    return out;
}

Hash32 sha256(std::string_view bytes) {
    return sha256(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The P-256 order lies just below 2^256, so a digest misses the range about once in 2^32 and the
// loop body hardly ever runs.
std::array<std::uint8_t, 32> secret_from_digest(Hash32 d) {
    while (!qm::p256_scalar_in_range(d)) d = sha256(std::span<const std::uint8_t>(d));
    return d;
}

// The same name and number give the same wallet. Name "ana" with number 7 hashes
// "quillmere-wallet:ana|7"; as the number comes last, a bar inside the name cannot make two
// different pairs share a seed.
Wallet wallet_from_seed(std::string_view name, std::uint64_t number) {
    std::string seed(SEED_LABEL);
    seed += name;
    seed += '|';
    seed += qm::u64_to_string(number);

    Wallet w;
    w.name = std::string(name);
    w.secret_key = secret_from_digest(sha256(seed));
    auto pub = qm::p256_public_key(w.secret_key);
    if (!pub) qm::panic("signature operation failed");
    w.public_key = point_from_uncompressed(pub->data());
    w.address = wallet_address(w.public_key);
    return w;
}

std::size_t encoded_point_length(std::uint8_t tag) {
    if (tag != 0x00 && tag != 0x04) qm::panic("invalid tag");
    // The tag test above leaves two values, both in the table, so the optional holds a length
    // here.
    return *sec1_length(tag);
}

std::vector<std::uint8_t> encode_point(const P256Point& point) {
    const std::uint8_t tag = point.infinity ? 0x00 : 0x04;
    std::vector<std::uint8_t> out(encoded_point_length(tag));
    out[0] = tag;
    if (!point.infinity) {
        std::copy(point.x.begin(), point.x.end(), out.begin() + 1);
        std::copy(point.y.begin(), point.y.end(), out.begin() + 33);
    }
    return out;
}

// Hashes the uncompressed encoding whatever form the key arrived in, so a compressed and an
// uncompressed copy of one key share an address. Keeping 20 of the 32 hash bytes gives 40 hex
// characters.
std::string wallet_address(const P256Point& point) {
    const Hash32 h = sha256(std::span<const std::uint8_t>(encode_point(point)));
    return qm::to_hex(std::span<const std::uint8_t>(h.data(), 20));
}

std::optional<P256Point> decode_public_key(std::span<const std::uint8_t> sec1) {
    // Tag and length first: OpenSSL itself would take hybrid 0x06/0x07 and read 0x00 as infinity.
    if (sec1.empty()) return std::nullopt;
    const std::uint8_t tag = sec1[0];
    const auto want = sec1_length(tag);
    // Tag 0x00 has a length in the table but names infinity, which is no usable key, so it is
    // refused separately.
    if (!want || *want != sec1.size() || tag == 0x00) return std::nullopt;

    const EC_GROUP* g = p256_group();
    std::unique_ptr<BN_CTX, BnCtxFree> ctx(BN_CTX_new());
    std::unique_ptr<EC_POINT, PointFree> point(EC_POINT_new(g));
    if (!ctx || !point) return std::nullopt;

    // Compact keys carry X alone; of the two roots they mean the one with y <= p - y.
    std::array<std::uint8_t, 33> compressed{};
    std::span<const std::uint8_t> input = sec1;
    if (tag == 0x05) {
        // OpenSSL does not read tag 0x05, so the key is presented as 0x02, the even root, and the
        // right root is chosen after decoding.
        compressed[0] = 0x02;
        std::copy(sec1.begin() + 1, sec1.end(), compressed.begin() + 1);
        input = compressed;
    }
    // Uncompressed input must satisfy the curve equation; OpenSSL checks it here.
    if (EC_POINT_oct2point(g, point.get(), input.data(), input.size(), ctx.get()) != 1) return std::nullopt;
    // Accepted uncompressed bytes are already the affine form; re-encoding would cost an inversion.
    if (tag == 0x04) return point_from_uncompressed(sec1.data());

    if (tag == 0x05) {
        std::unique_ptr<BIGNUM, BnFree> y(BN_new()), p(BN_new()), minus_y(BN_new());
        if (!y || !p || !minus_y ||
            EC_GROUP_get_curve(g, p.get(), nullptr, nullptr, ctx.get()) != 1 ||
            EC_POINT_get_affine_coordinates(g, point.get(), nullptr, y.get(), ctx.get()) != 1 ||
            BN_sub(minus_y.get(), p.get(), y.get()) != 1) {
            return std::nullopt;
        }
        // Negating a point swaps y for p - y. With p = 23 as a small model, the even root 16 is
        // larger than 7, so the point is inverted to the root 7.
        if (BN_cmp(y.get(), minus_y.get()) > 0 && EC_POINT_invert(g, point.get(), ctx.get()) != 1) {
            return std::nullopt;
        }
    }
    if (EC_POINT_is_at_infinity(g, point.get())) return std::nullopt;
    std::array<std::uint8_t, 65> out{};
    if (EC_POINT_point2oct(g, point.get(), POINT_CONVERSION_UNCOMPRESSED, out.data(), out.size(), ctx.get()) !=
        out.size()) {
        return std::nullopt;
    }
    return point_from_uncompressed(out.data());
}

Transaction sign_tx(const Wallet& wallet, TxKind kind, std::string_view to, std::uint64_t amount,
                    std::uint64_t seq) {
    Transaction tx;
    tx.from = wallet.address;
    tx.to = std::string(to);
    tx.public_key = encode_point(wallet.public_key);
    tx.amount = amount;
    tx.seq = seq;
    tx.kind = kind;
    // Each field the text covers must be set before this line; one changed later would no longer
    // match the signature.
    const std::string text = signed_text(tx);
    auto sig = qm::ecdsa_p256_sign(
        wallet.secret_key, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!sig) qm::panic("signature operation failed");
    tx.signature.assign(sig->begin(), sig->end());
    return tx;
}

// Returns false for malformed input instead of panicking. Cheap shape checks come before the curve
// arithmetic of the final test.
bool verify_tx_signature(const Transaction& tx) {
    // 1 and 2: a known tag of the right length, decoding to a finite point of the curve.
    const auto point = decode_public_key(tx.public_key);
    if (!point) return false;
    // 3: r and s in [1, n - 1].
    if (tx.signature.size() != 64) return false;
    // A fixed-extent span requires exactly 64 bytes, which the size test above guarantees.
    std::span<const std::uint8_t, 64> sig(tx.signature.data(), 64);
    if (!qm::p256_scalar_in_range(sig.first<32>()) || !qm::p256_scalar_in_range(sig.last<32>())) return false;
    // 4: the key belongs to the sender.
    if (wallet_address(*point) != tx.from) return false;
    // 5: the signature over the transaction as it now stands.
    const auto encoded = encode_point(*point);
    const std::string text = signed_text(tx);
    const Hash32 digest = sha256(text);
    // decode_public_key never yields infinity, so the encoding is the 65-byte form that this span
    // needs.
    return qm::ecdsa_p256_verify_digest(std::span<const std::uint8_t, 65>(encoded.data(), 65), digest, sig);
}

std::string hash_hex(const Hash32& hash, std::size_t n) {
    std::string hex = qm::to_hex(std::span<const std::uint8_t>(hash));
    // Clamped because resize with a larger n would pad the text with zero characters. The ellipsis
    // follows even when all 64 characters are kept.
    hex.resize(std::min<std::size_t>(n, hex.size()));
    hex += "\u2026";
    return hex;
}

}  // namespace qm::chain
