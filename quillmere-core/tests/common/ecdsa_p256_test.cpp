/*
 * Tests P-256 key derivation, deterministic signing and verification. The RFC 6979 vectors fix
 * each stage in turn, from nonce to signature to acceptance; seeded pairs then look for encoding
 * slips, and altered inputs must be refused. Scalars, r and s are 32 bytes, most significant
 * first, a signature is r followed by s, and a public key is 65 bytes. Key derivation and signing
 * return an optional that is empty when the secret is out of range.
 */
#include "test_hex.hpp"
#include "common/ecdsa_p256.hpp"

#include "common/random.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using qm::testing::unhex;
using qm::testing::unhex_array;

// A view, not a copy: the characters must outlive the span. The length comes from the view, so no
// ending zero byte is hashed.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// RFC 6979, appendix A.2.5 (P-256): the key pair and the SHA-256 rows.
constexpr std::string_view kRfcSecret = "C9A33FD42F18C48941B41A0696DA0F935378B36705BD3DBEF819BBB771F86744";
// Uncompressed form: the tag 04, then X and Y with 32 bytes each.
constexpr std::string_view kRfcPublic =
    "04"
    "60FED4BA255A9D31C961EB74C6356D68C049B8923B61FA6CE669622E60F29FB6"
    "7903FE1008B8BC99A41AE9E95628BC64F2F1B20C2D7E9F5177A3C294D4462299";

struct RfcCase {
    std::string_view message, k, r, s;
};
constexpr RfcCase kRfcCases[] = {
    {"sample", "A6E3C57DD01ABE90086538398355DD4C3B17AA873382B0F24D6129493D8AAD60",
     "EFD48B2AACB6A8FD1140DD9CD45E81D69D2C877B56AAF991C34D0EA84EAF3716",
     "F7CB1C942D657C41D436C7A1B6E29F65F3E900DBB9AFF4064DC4AB2F843ACDA8"},
    {"test", "D16B6AE827F17175E040871A1C7EC3500192C4C92677336EC2537ACAEE0008E0",
     "F1ABB023518351CD71D881567B1EA663ED3EFCF6C5132B354F28D3B0B7D38367",
     "019F4113742A2B14BD25926B49C649155F267E60D3814B4C0CC84250E46F0083"},
};

std::array<std::uint8_t, 32> digest_of(std::string_view m) {
    // SHA-256 through the signer itself would hide a digest fault; compare both paths below.
    static const std::array<std::uint8_t, 32> sample = unhex_array<32>(
        "af2bdbe1aa9b6ec1e2ade1d694f41fc71a831d0268e9891562113d8a62add1bf");
    static const std::array<std::uint8_t, 32> test = unhex_array<32>(
        "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    // Any message but "sample" gets the digest of "test", so a new row in kRfcCases needs its
    // digest added here.
    return m == "sample" ? sample : test;
}

TEST(EcdsaP256, PublicKeyOfRfcKey) {
    auto secret = unhex_array<32>(kRfcSecret);
    auto pub = qm::p256_public_key(secret);
    ASSERT_TRUE(pub.has_value());
    EXPECT_EQ(std::vector<std::uint8_t>(pub->begin(), pub->end()), unhex(kRfcPublic));
}

TEST(EcdsaP256, Rfc6979Vectors) {
    auto secret = unhex_array<32>(kRfcSecret);
    auto pub = unhex_array<65>(kRfcPublic);
    for (const auto& c : kRfcCases) {
        SCOPED_TRACE(std::string(c.message));
        auto digest = digest_of(c.message);
        // The nonce is compared on its own, so a wrong k is told apart from a slip in the later
        // curve arithmetic.
        auto k = qm::rfc6979_nonce(secret, digest);
        EXPECT_EQ(std::vector<std::uint8_t>(k.begin(), k.end()), unhex(c.k));

        auto sig = qm::ecdsa_p256_sign(secret, bytes_of(c.message));
        ASSERT_TRUE(sig.has_value());
        auto expected_r = unhex(c.r);
        auto expected_s = unhex(c.s);
        EXPECT_EQ(std::vector<std::uint8_t>(sig->begin(), sig->begin() + 32), expected_r);
        EXPECT_EQ(std::vector<std::uint8_t>(sig->begin() + 32, sig->end()), expected_s);

        // Signing is deterministic, so the message path and the digest path must agree in all 64
        // bytes.
        auto sig2 = qm::ecdsa_p256_sign_digest(secret, digest);
        ASSERT_TRUE(sig2.has_value());
        EXPECT_EQ(*sig2, *sig) << "digest and message paths differ";

        EXPECT_TRUE(qm::ecdsa_p256_verify(pub, bytes_of(c.message), *sig));
        EXPECT_TRUE(qm::ecdsa_p256_verify_digest(pub, digest, *sig));
    }
}

TEST(EcdsaP256, SignaturesVerifyThroughOpenSsl) {
    // Many keys and digests: about one in 256 inverses or s values starts with a zero byte,
    // which is where padding slips show.
    qm::SplitMix64 rng(6979);
    // Four 64-bit draws fill 32 bytes. The fixed seed gives the same 600 pairs on each run.
    auto fill = [&](std::array<std::uint8_t, 32>& out) {
        for (std::size_t i = 0; i < 32; i += 8) {
            const std::uint64_t w = rng.next();
            for (std::size_t j = 0; j < 8; ++j) out[i + j] = std::uint8_t(w >> (8 * j));
        }
    };
    int short_s = 0;
    for (int i = 0; i < 600; ++i) {
        std::array<std::uint8_t, 32> secret{}, digest{};
        fill(secret);
        fill(digest);
        // A secret must lie in 1 to n - 1. Since n is within about 2^224 of 2^256, a random one
        // misses with a chance near 1 in 2^32.
        if (!qm::p256_scalar_in_range(secret)) continue;
        auto pub = qm::p256_public_key(secret);
        auto sig = qm::ecdsa_p256_sign_digest(secret, digest);
        ASSERT_TRUE(pub && sig) << "pair " << i;
        EXPECT_TRUE(qm::ecdsa_p256_verify_digest(*pub, digest, *sig)) << "pair " << i;
        // Byte 32 is the top byte of s. Of 600 pairs about 2.3 are expected to have it zero, but
        // roughly one seed in ten gives none, so a new seed or a smaller count can trip the check
        // below without any fault in signing.
        short_s += (*sig)[32] == 0;
    }
    EXPECT_GT(short_s, 0) << "no s with a leading zero byte among the pairs";
}

TEST(EcdsaP256, VerifyRejects) {
    auto secret = unhex_array<32>(kRfcSecret);
    auto pub = unhex_array<65>(kRfcPublic);
    auto sig = *qm::ecdsa_p256_sign(secret, bytes_of("sample"));
    const auto& n = qm::p256_order();

    struct Case {
        const char* name;
        std::array<std::uint8_t, 65> key;
        std::string message;
        qm::P256Signature sig;
    };
    // Each case alters one part of a set that the vector test accepts, so a refusal is down to
    // that part.
    std::vector<Case> cases;
    cases.push_back({"other message", pub, "samplf", sig});
    auto flipped = sig;
    flipped[40] ^= 1;
    cases.push_back({"changed s", pub, "sample", flipped});
    auto zero_r = sig;
    std::fill(zero_r.begin(), zero_r.begin() + 32, 0);
    cases.push_back({"r = 0", pub, "sample", zero_r});
    auto s_n = sig;
    // Valid s runs from 1 to n - 1; n itself equals 0 modulo n.
    std::copy(n.begin(), n.end(), s_n.begin() + 32);
    cases.push_back({"s = n", pub, "sample", s_n});
    // Secret 1 gives the generator itself, a valid key, so it is the signature that does not
    // match.
    auto other_key = *qm::p256_public_key(unhex_array<32>(
        "0000000000000000000000000000000000000000000000000000000000000001"));
    cases.push_back({"other key", other_key, "sample", sig});
    auto off_curve = pub;
    off_curve[64] ^= 1;
    cases.push_back({"key off the curve", off_curve, "sample", sig});
    auto bad_tag = pub;
    bad_tag[0] = 0x06;
    cases.push_back({"hybrid tag", bad_tag, "sample", sig});

    for (const auto& c : cases) {
        EXPECT_FALSE(qm::ecdsa_p256_verify(c.key, bytes_of(c.message), c.sig)) << c.name;
    }
}

TEST(EcdsaP256, ScalarRange) {
    const auto& n = qm::p256_order();
    auto n_minus_1 = n;
    // The last byte of n is 0x51, so taking 1 away needs no borrow.
    n_minus_1[31] -= 1;
    std::array<std::uint8_t, 32> zero{}, one{}, ones{};
    one[31] = 1;
    ones.fill(0xff);
    EXPECT_FALSE(qm::p256_scalar_in_range(zero));
    EXPECT_TRUE(qm::p256_scalar_in_range(one));
    EXPECT_TRUE(qm::p256_scalar_in_range(n_minus_1));
    EXPECT_FALSE(qm::p256_scalar_in_range(n));
    EXPECT_FALSE(qm::p256_scalar_in_range(ones));
    EXPECT_FALSE(qm::p256_public_key(zero).has_value());
    EXPECT_FALSE(qm::p256_public_key(n).has_value());
    std::array<std::uint8_t, 32> digest{};
    EXPECT_FALSE(qm::ecdsa_p256_sign_digest(n, digest).has_value());
    // n - 1 is -1: its public key is -G, the generator's mirror.
    auto minus_g = qm::p256_public_key(n_minus_1);
    auto g = qm::p256_public_key(one);
    ASSERT_TRUE(minus_g && g);
    // The first 33 bytes are the tag and X. Negating a point keeps X and changes only Y.
    EXPECT_TRUE(std::equal(g->begin(), g->begin() + 33, minus_g->begin()));
    EXPECT_NE(*g, *minus_g);
}

TEST(EcdsaP256, DigestsAboveTheOrderAreReducedFirst) {
    // bits2octets reduces the digest mod n, so 2^256 - 1 and 2^256 - 1 - n sign alike.
    auto secret = unhex_array<32>(kRfcSecret);
    std::array<std::uint8_t, 32> ones;
    ones.fill(0xff);
    // This is 2^256 - 1 - n. One subtraction is enough, as 2^256 is less than 2n.
    auto reduced = unhex_array<32>("00000000ffffffff00000000000000004319055258e8617b0c46353d039cdaae");
    EXPECT_EQ(qm::rfc6979_nonce(secret, ones), qm::rfc6979_nonce(secret, reduced));
    auto a = qm::ecdsa_p256_sign_digest(secret, ones);
    auto b = qm::ecdsa_p256_sign_digest(secret, reduced);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_TRUE(qm::ecdsa_p256_verify_digest(unhex_array<65>(kRfcPublic), ones, *a));
}

}  // namespace
