/*
 * Follows a wallet from its seed to a verified signature: secret key, public key, address, encoded
 * point, signed text and the checks on a received transaction. Fixed values and a second route to
 * the same result guard the derivation, since any change to it would move existing addresses. The
 * verification tests start from one valid payment and alter a copy per row, so a rejection can be
 * traced to a single change. The compact key form, which carries X alone, and the shortened hash
 * text have tests of their own.
 */
#include "chain/wallet.hpp"

#include "common/ecdsa_p256.hpp"
#include "common/panic.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

namespace qm::chain {
namespace {

using testing::demo_wallets;
using testing::unhex;
using testing::unhex_array;

// The P-256 generator (SEC 2 / FIPS 186-4).
const P256Point kGenerator{
    false,
    unhex_array<32>("6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296"),
    unhex_array<32>("4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5"),
};

// An address is the first 40 hex digits of the SHA-256 of the encoded point. Infinity shows this
// most simply, because its encoding is the single byte 0x00.
TEST(WalletAddress, GeneratorAndInfinity) {
    EXPECT_EQ(wallet_address(kGenerator), "698bea63dc44a344663ff1429aea10842df27b6b");
    // SHA-256 of the single byte 0x00 begins 6e340b9c…
    EXPECT_EQ(wallet_address(P256Point{true, {}, {}}), "6e340b9cffb37a989ca544e6bb780a2c78901d3f");
}

TEST(WalletFromSeed, DeterministicDistinctAndPinned) {
    const Wallet a = wallet_from_seed("Momo", 3);
    const Wallet b = wallet_from_seed("Momo", 3);
    EXPECT_EQ(a.name, "Momo");
    EXPECT_EQ(a.secret_key, b.secret_key);
    EXPECT_EQ(a.public_key, b.public_key);
    EXPECT_EQ(a.address, b.address);
    // The number is part of the seed, so one name can have many wallets.
    EXPECT_NE(wallet_from_seed("Momo", 4).address, a.address);

    std::set<std::string> seen;
    // "momo" beside "Momo" shows that case matters, and the accented name takes the seed beyond
    // ASCII.
    for (const char* name : {"Tolby Mint", "Momo", "Pip", "momo", "", "Ünïcødé"}) {
        const Wallet w = wallet_from_seed(name, DEMO_WALLET_NUMBER);
        ASSERT_EQ(w.address.size(), 40u) << name;
        for (char c : w.address) {
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << name << ": " << w.address;
        }
        EXPECT_EQ(w.address, wallet_address(w.public_key)) << name;
        // Derives the public key again from the secret alone, so the stored point cannot drift
        // from the secret key it belongs to.
        auto pub = qm::p256_public_key(w.secret_key);
        ASSERT_TRUE(pub) << name;
        EXPECT_EQ(encode_point(w.public_key), std::vector<std::uint8_t>(pub->begin(), pub->end())) << name;
        EXPECT_TRUE(seen.insert(w.address).second) << "repeated address for " << name;
    }

    // The tab's demonstration wallets keep these addresses from release to release (confirmed by a
    // separate derivation with textbook affine P-256 arithmetic).
    const auto& demo = demo_wallets();
    EXPECT_EQ(demo.mint.address, "ff83d99e33b722d1a887d102bf28edcbe8dad72b");
    EXPECT_EQ(demo.momo.address, "ed9be6fc4cba8b46e0eeab6cc39bb346bf0e54bc");
    EXPECT_EQ(demo.pip.address, "cb5ea3e4f09636a7733355cb6263420c613738bb");
}

// A P-256 secret must lie in 1 to n - 1. A digest outside that range is replaced by its own
// SHA-256, while one inside it is used unchanged, so the rows sit on both edges.
TEST(WalletFromSeed, ReseedsDigestsOutsideTheScalarRange) {
    const auto& n = qm::p256_order();
    Hash32 ones;
    ones.fill(0xff);
    Hash32 n_minus_1 = n;
    // The bytes are big-endian and the last byte of n is 0x51, so subtracting 1 needs no borrow.
    n_minus_1[31] -= 1;
    struct Case {
        const char* name;
        Hash32 d;
        bool reseeded;
    } cases[] = {
        {"zero", Hash32{}, true},
        {"n", n, true},
        {"all ones", ones, true},
        {"n - 1", n_minus_1, false},
        {"one", unhex_array<32>("0000000000000000000000000000000000000000000000000000000000000001"), false},
    };
    for (const auto& c : cases) {
        const Hash32 expected = c.reseeded ? sha256(std::span<const std::uint8_t>(c.d)) : c.d;
        EXPECT_EQ(secret_from_digest(c.d), expected) << c.name;
    }
}

TEST(EncodePoint, OnlyInfinityAndUncompressedTags) {
    EXPECT_EQ(encoded_point_length(0x00), 1u);
    EXPECT_EQ(encoded_point_length(0x04), 65u);
    // These lengths serve encode_point, which writes only 0x00 or 0x04. Tags 0x02, 0x03 and 0x05
    // are accepted in a received key by the verification tests below, yet here they must panic.
    for (std::uint8_t tag : {0x01, 0x02, 0x03, 0x05, 0x06}) {
        try {
            encoded_point_length(tag);
            // Reached only when the call returns instead of throwing.
            ADD_FAILURE() << "no panic for tag " << int(tag);
        } catch (const qm::Panic& p) {
            EXPECT_STREQ(p.what(), "invalid tag");
        }
    }
    EXPECT_EQ(encode_point(P256Point{true, {}, {}}), std::vector<std::uint8_t>{0x00});
}

TEST(SignTx, DeterministicUncompressedAndSignedTextLayout) {
    const auto& w = demo_wallets();
    const Transaction a = sign_pay(w.momo, w.pip.address, 25, 0);
    const Transaction b = sign_pay(w.momo, w.pip.address, 25, 0);
    EXPECT_EQ(a.signature, b.signature);
    // r and s, 32 bytes each, without any wrapping format.
    EXPECT_EQ(a.signature.size(), 64u);
    EXPECT_EQ(a.public_key, encode_point(w.momo.public_key));
    EXPECT_EQ(a.public_key.size(), 65u);
    EXPECT_EQ(a.from, w.momo.address);
    EXPECT_EQ(a.kind, TxKind::Pay);
    EXPECT_EQ(signed_text(a), "PLAYTOLBY|pay|" + w.momo.address + "|" + w.pip.address + "|25|0");
    // Signing looks at no balance or cap, so even 2^64 - 1 is signed, and it must appear in the
    // text as a full unsigned decimal.
    const Transaction m = sign_mint(w.mint, w.momo.address, 18446744073709551615ull, 12);
    EXPECT_EQ(signed_text(m), "PLAYTOLBY|mint|" + w.mint.address + "|" + w.momo.address + "|18446744073709551615|12");
    EXPECT_TRUE(verify_tx_signature(a));
    EXPECT_TRUE(verify_tx_signature(m));
    // A different payment number gives a different nonce and signature.
    EXPECT_NE(sign_pay(w.momo, w.pip.address, 25, 1).signature, a.signature);
}

// One signed payment; each row spoils one thing and names the check that must catch it.
class VerifyTx : public ::testing::Test {
protected:
    const Wallet& sender = demo_wallets().momo;
    // Built from sender, which must stay declared above it because members are initialised in
    // declaration order.
    const Transaction good = sign_pay(sender, demo_wallets().pip.address, 25, 0);

    // Keeps the good key's bytes, cuts or zero-pads them to length, then replaces the tag. The
    // length must be at least 1, as k[0] is written.
    std::vector<std::uint8_t> key_with(std::uint8_t tag, std::size_t length) const {
        std::vector<std::uint8_t> k(good.public_key.begin(), good.public_key.end());
        k.resize(length, 0);
        k[0] = tag;
        return k;
    }
    std::vector<std::uint8_t> x_only(std::uint8_t tag, const P256Point& p) const {
        std::vector<std::uint8_t> k{tag};
        k.insert(k.end(), p.x.begin(), p.x.end());
        return k;
    }
    static bool y_is_odd(const P256Point& p) { return p.y[31] & 1; }
    // y <= p - y, that is y <= (p - 1) / 2 for the odd field prime: decided without the decoder.
    static bool y_is_small(const P256Point& p) {
        // (p - 1) / 2 for the P-256 field prime. The roots y and p - y add up to the odd p, so
        // exactly one of them is at or below this value.
        static const auto half = unhex_array<32>("7fffffff800000008000000000000000000000007fffffffffffffffffffffff");
        // memcmp orders numbers correctly here because both are big-endian and 32 bytes long.
        return std::memcmp(p.y.data(), half.data(), 32) <= 0;
    }
};

TEST_F(VerifyTx, RejectsEachDefect) {
    // Without a valid starting point, the rows that expect false would pass for the wrong reason.
    ASSERT_TRUE(verify_tx_signature(good));
    const auto& n = qm::p256_order();
    const P256Point& pub = sender.public_key;
    const std::uint8_t compressed_tag = y_is_odd(pub) ? 0x03 : 0x02;

    using Edit = std::function<void(Transaction&)>;
    struct Case {
        const char* name;
        Edit edit;
        bool valid;
    };
    // The compressed key is accepted because the address is computed from the decoded point, not
    // from the key bytes as sent, and the key is not part of the signed text. Flipping the parity
    // tag (0x02 ^ 1 is 0x03) selects the mirrored point, a real key with another address. r and s
    // must lie in 1 to n - 1, which rules out r = 0 and s = n.
    const Case cases[] = {
        {"untouched", [](Transaction&) {}, true},
        {"empty key", [](Transaction& t) { t.public_key.clear(); }, false},
        {"tag 0x01", [&](Transaction& t) { t.public_key = key_with(0x01, 65); }, false},
        {"hybrid 0x06", [&](Transaction& t) { t.public_key = key_with(0x06, 65); }, false},
        {"hybrid 0x07", [&](Transaction& t) { t.public_key = key_with(0x07, 65); }, false},
        {"0x04 with 64 bytes", [&](Transaction& t) { t.public_key = key_with(0x04, 64); }, false},
        {"0x02 with 65 bytes", [&](Transaction& t) { t.public_key = key_with(0x02, 65); }, false},
        {"infinity 0x00", [](Transaction& t) { t.public_key = {0x00}; }, false},
        {"0x04 off the curve", [](Transaction& t) { t.public_key[64] ^= 0x01; }, false},
        {"0x02 X without a root",
         [](Transaction& t) {
             t.public_key.assign(33, 0);
             t.public_key[0] = 0x02;
             t.public_key[32] = 0x01;  // x = 1: x^3 - 3x + b is no square mod p
         },
         false},
        {"sender's key compressed", [&](Transaction& t) { t.public_key = x_only(compressed_tag, pub); }, true},
        {"sender's key, other parity", [&](Transaction& t) { t.public_key = x_only(compressed_tag ^ 1, pub); },
         false},
        {"other wallet's key", [](Transaction& t) { t.public_key = encode_point(demo_wallets().pip.public_key); },
         false},
        {"63-byte signature", [](Transaction& t) { t.signature.pop_back(); }, false},
        {"65-byte signature", [](Transaction& t) { t.signature.push_back(0); }, false},
        {"r = 0", [](Transaction& t) { std::fill(t.signature.begin(), t.signature.begin() + 32, 0); }, false},
        {"s = n", [&](Transaction& t) { std::copy(n.begin(), n.end(), t.signature.begin() + 32); }, false},
        {"edited amount", [](Transaction& t) { t.amount = 26; }, false},
        {"edited to", [](Transaction& t) { t.to = demo_wallets().mint.address; }, false},
        {"edited seq", [](Transaction& t) { t.seq = 1; }, false},
        {"edited kind", [](Transaction& t) { t.kind = TxKind::Mint; }, false},
        {"edited from", [](Transaction& t) { t.from = demo_wallets().pip.address; }, false},
        {"valid signature by another wallet's key",
         [](Transaction& t) {
             // Pip signs the very text that names Momo as sender: only the address check can object.
             const Wallet& pip = demo_wallets().pip;
             const std::string text = signed_text(t);
             auto sig = qm::ecdsa_p256_sign(
                 pip.secret_key,
                 std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
             // Inside a lambda this leaves only the lambda. The transaction then stays valid, so
             // the row fails in the loop as well.
             ASSERT_TRUE(sig);
             t.signature.assign(sig->begin(), sig->end());
             // With Pip's key attached the signature itself checks out, which leaves the mismatch
             // between key and sender address.
             t.public_key = encode_point(pip.public_key);
         },
         false},
    };
    for (const auto& c : cases) {
        // A fresh copy per row keeps one edit from hiding the next.
        Transaction t = good;
        c.edit(t);
        EXPECT_EQ(verify_tx_signature(t), c.valid) << c.name;
    }
}

TEST_F(VerifyTx, CompactKeyMeansTheSmallerRoot) {
    // Find one wallet of each kind: the compact form names the sender only when its y is the smaller root.
    const Wallet* small = nullptr;
    const Wallet* large = nullptr;
    std::vector<Wallet> wallets;
    for (int i = 0; i < 16 && (!small || !large); ++i) wallets.push_back(wallet_from_seed("compact", i));
    // Pointers are taken only once the vector has stopped growing, since push_back may move its
    // elements. The conditional picks which pointer to assign, so the last wallet of each kind is
    // kept.
    for (const Wallet& w : wallets) (y_is_small(w.public_key) ? small : large) = &w;
    ASSERT_TRUE(small && large);

    for (const Wallet* w : {small, large}) {
        Transaction t = sign_pay(*w, demo_wallets().pip.address, 5, 0);
        // Tag 0x05 sends X without parity, so the decoder has to choose a root and takes the
        // smaller y. The key is swapped after signing, which leaves the signature untouched.
        t.public_key = x_only(0x05, w->public_key);
        auto decoded = decode_public_key(t.public_key);
        ASSERT_TRUE(decoded);  // both decode to a point of the curve (step 2 passes)
        EXPECT_EQ(decoded->x, w->public_key.x);
        EXPECT_EQ(*decoded == w->public_key, w == small);
        // The larger root's mirror is another key, so the address check fails.
        EXPECT_EQ(wallet_address(*decoded) == t.from, w == small);
        EXPECT_EQ(verify_tx_signature(t), w == small) << (w == small ? "smaller root" : "larger root");
    }
}

TEST(HashHex, CutsAndAlwaysEndsWithEllipsis) {
    // SHA-256("abc"), FIPS 180-2 appendix B.1.
    const std::string full = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const Hash32 h = unhex_array<32>(full);
    EXPECT_EQ(h, sha256(std::string_view("abc")));
    ASSERT_EQ(full.size(), 64u);
    struct Case {
        // Counts hex digits, not bytes: 12 gives "ba7816bf8f01" and the ellipsis. Beyond 64 the
        // whole hash is used, and the ellipsis stays even when nothing was cut.
        std::size_t n;
        std::string expected;
    } cases[] = {
        {0, "\u2026"},
        {12, full.substr(0, 12) + "\u2026"},
        {64, full + "\u2026"},
        {100, full + "\u2026"},
    };
    for (const auto& c : cases) EXPECT_EQ(hash_hex(h, c.n), c.expected) << "n = " << c.n;
}

}  // namespace
}  // namespace qm::chain
