/*
 * Checks the toy RSA and Diffie-Hellman functions against numbers small enough to work out by
 * hand, down to the exact text of the RSA walkthrough steps and of the error messages. The
 * fixed-key RSA tests share one key, made by classic() from p = 61, q = 53 and e = 17. Bad input
 * comes back as a result object whose error() holds the message, not as an exception. Rewording a
 * message or reordering the input checks in the library breaks the tables here.
 */
#include <gtest/gtest.h>

#include "nt/dh.hpp"
#include "nt/primes.hpp"
#include "nt/rsa.hpp"

namespace qm::nt {
namespace {

// Throws instead of asserting because gtest's ASSERT macros return without a value, which a
// function returning a key cannot do. gtest reports the exception as a failure of the calling
// test.
ToyRsa classic() {
    auto key = rsa_keygen_walkthrough(61, 53, 17);
    if (!key) throw std::runtime_error(key.error());
    return key.value();
}

TEST(RsaKeygen, TextbookKeyAndItsSteps) {
    const ToyRsa key = classic();
    EXPECT_EQ(key.n, 3233);
    EXPECT_EQ(key.phi, 3120);
    EXPECT_EQ(key.d, 2753);
    EXPECT_EQ(key.p, 61);
    EXPECT_EQ(key.q, 53);
    EXPECT_EQ(key.e, 17);
    // Titles, wording and order of the steps all count. In the Euclid step, -367·17 + 2·3120 =
    // -6239 + 6240 = 1 yields a negative d, so φ is added once: -367 + 3120 = 2753.
    const std::vector<WalkStep> want = {
        {"1. Pick two secret primes", "p = 61\nq = 53"},
        {"2. Public modulus n = p·q", "n = 3233   (12 bits)"},
        {"3. Euler's totient φ(n) = (p−1)(q−1)", "φ(n) = 60 · 52 = 3120"},
        {"4. Choose public exponent e with gcd(e, φ) = 1", "e = 17, gcd(e, φ) = 1 ✓"},
        {"5. Private exponent d = e⁻¹ mod φ(n) (extended Euclid)",
         "Extended Euclid gives (-367)·e + (2)·φ = 1\n⇒ d ≡ -367 (mod φ) = 2753\ncheck: e·d mod φ = 1"},
        {"Public key", "(n, e) = (3233, 17)"},
        {"Private key", "(n, d) = (3233, 2753)   — keep p, q, φ, d secret!"},
    };
    EXPECT_EQ(key.steps, want);
}

TEST(RsaKeygen, Errors) {
    struct Case {
        long p, q, e;
        const char* error;
    };
    // Rows with several bad values pin the order of the checks: 60 and 52 are both composite, yet
    // p is the one reported. With p = 2 and q = 3 the totient is 1·2 = 2, which leaves no integer
    // e with 1 < e < 2, so that pair fails for every e.
    const Case cases[] = {
        {61, 61, 17, "p and q must be different (otherwise n = p² is trivially factored)"},
        {60, 52, 17, "p = 60 is not prime"},
        {0, 53, 17, "p = 0 is not prime"},
        {1, 53, 17, "p = 1 is not prime"},
        {61, 51, 17, "q = 51 is not prime"},
        {61, 53, 1, "e must satisfy 1 < e < φ(n) = 3120"},
        {61, 53, 0, "e must satisfy 1 < e < φ(n) = 3120"},
        {61, 53, 3120, "e must satisfy 1 < e < φ(n) = 3120"},
        {61, 53, 15, "gcd(e, φ(n)) = 15, must be 1 — pick a different e"},
        {2, 3, 2, "e must satisfy 1 < e < φ(n) = 2"},
        {2, 3, 5, "e must satisfy 1 < e < φ(n) = 2"},
    };
    for (const auto& c : cases) {
        auto r = rsa_keygen_walkthrough(c.p, c.q, c.e);
        ASSERT_FALSE(r.ok()) << c.p << "," << c.q << "," << c.e;
        EXPECT_EQ(r.error(), c.error) << c.p << "," << c.q << "," << c.e;
    }
}

TEST(RsaOperations, TextbookMessage) {
    const ToyRsa key = classic();
    auto c = rsa_encrypt(key, 65);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.value(), 2790);
    EXPECT_EQ(rsa_decrypt(key, 2790), 65);
    EXPECT_EQ(rsa_sign(key, 65), 588);
    EXPECT_TRUE(rsa_verify(key, 65, 588));
    EXPECT_FALSE(rsa_verify(key, 66, 588));
    EXPECT_TRUE(rsa_verify(key, 65 + 3233, 588));  // both sides reduced mod n
    EXPECT_EQ(rsa_sign(key, 65 + 3233), 588);

    auto zero = rsa_encrypt(key, 0);
    ASSERT_TRUE(zero.ok());
    EXPECT_EQ(zero.value(), 0);
    // Encryption refuses m ≥ n where signing reduces it: decryption gives values below n, so 3233
    // would come back as 0. That is also the smallest value refused.
    for (long m : {3233L, 13877L}) {
        auto r = rsa_encrypt(key, m);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), "message m must be < n (3233); use bigger primes or a shorter message");
    }
}

TEST(RsaOperations, CrtDecryptionWalkthrough) {
    const ToyRsa key = classic();
    auto r = rsa_crt_decrypt_walkthrough(key, 2790);
    EXPECT_EQ(r.m, 65);
    // With d = 2753, dp = 2753 mod 60 = 53 and dq = 2753 mod 52 = 49. The difference m1 − m2 = 4 −
    // 12 is negative, so h must be brought back into 0..p−1: 38·(−8) = −304, and −304 + 5·61 = 1.
    // Then m = 12 + 1·53 = 65.
    const std::vector<WalkStep> want = {
        {"dp = d mod (p−1), dq = d mod (q−1)", "dp = 53, dq = 49"},
        {"m1 = c^dp mod p, m2 = c^dq mod q", "m1 = 4, m2 = 12"},
        {"qinv = q⁻¹ mod p, h = qinv·(m1−m2) mod p", "qinv = 38, h = 1"},
        {"m = m2 + h·q", "m = 65"},
    };
    EXPECT_EQ(r.steps, want);
    // CRT agrees with plain decryption for every ciphertext below n.
    for (long c = 0; c < 3233; ++c) ASSERT_EQ(rsa_crt_decrypt_walkthrough(key, c).m, rsa_decrypt(key, c)) << c;
}

TEST(RsaGenerate, SmallAndLargeSizes) {
    auto rng = ChaCha12::from_u64(41);
    // Sizes below 3 bits act like 3 bits, where 5 and 7 are the only primes. φ = 4·6 = 24 is too
    // small for e = 65537, hence 17, which is its own inverse: 17·17 = 289 = 12·24 + 1. The draw
    // decides which prime becomes p.
    for (std::uint64_t bits : {0u, 2u, 3u}) {
        ToyRsa key = rsa_generate(bits, rng);
        EXPECT_TRUE((key.p == 5 && key.q == 7) || (key.p == 7 && key.q == 5)) << bits;
        EXPECT_EQ(key.e, 17) << bits;
        EXPECT_EQ(key.d, 17) << bits;
    }
    for (std::uint64_t bits : {17u, 64u, 256u}) {
        ToyRsa key = rsa_generate(bits, rng);
        // The requested size is that of each prime, not of n.
        EXPECT_EQ(mpz_sizeinbase(key.p.get_mpz_t(), 2), bits);
        EXPECT_EQ(mpz_sizeinbase(key.q.get_mpz_t(), 2), bits);
        EXPECT_NE(key.p, key.q);
        mpz_class g;
        mpz_gcd(g.get_mpz_t(), mpz_class(65537).get_mpz_t(), key.phi.get_mpz_t());
        // 65537 has an inverse mod φ only when the two are coprime. For other primes e is left
        // open here, and the e·d check below still has to hold.
        if (g == 1) {
            EXPECT_EQ(key.e, 65537) << bits;
        }
        EXPECT_EQ(key.e * key.d % key.phi, 1) << bits;
        EXPECT_EQ(key.steps.size(), 7u);
        EXPECT_EQ(rsa_decrypt(key, rsa_encrypt(key, 42).value()), 42);
    }
}

TEST(DiffieHellman, ClassicExchange) {
    // Public values are 5^6 mod 23 = 8 and 5^15 mod 23 = 19. Both sides then reach 2, as 8^15 and
    // 19^6 are both 5^90 mod 23.
    auto r = dh_walkthrough(23, 5, 6, 15);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->p, 23);
    EXPECT_EQ(r->g, 5);
    EXPECT_EQ(r->a, 6);
    EXPECT_EQ(r->b, 15);
    EXPECT_EQ(r->public_a, 8);
    EXPECT_EQ(r->public_b, 19);
    EXPECT_EQ(r->shared_alice, 2);
    EXPECT_EQ(r->shared_bob, 2);

    auto big = dh_walkthrough(23, 5, 6 + 22, 15);  // a above p acts as a mod (p - 1)
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big->public_a, 8);
    ASSERT_TRUE(dh_walkthrough(23, 22, 3, 4).ok());  // g = p - 1 is allowed
}

TEST(DiffieHellman, ErrorsInCheckOrder) {
    struct Case {
        long p, g, a, b;
        const char* error;
    };
    // Checks run p, then g, then the secrets: {21, 1, 0, 0} breaks all three rules and reports p,
    // {23, 1, 0, 15} reports g. For p = 2 no g fits 2 ≤ g < 2.
    const Case cases[] = {
        {21, 5, 6, 15, "p = 21 must be prime"},
        {21, 1, 0, 0, "p = 21 must be prime"},
        {0, 5, 6, 15, "p = 0 must be prime"},
        {1, 5, 6, 15, "p = 1 must be prime"},
        {2, 1, 1, 1, "g must satisfy 2 ≤ g < p"},
        {23, 23, 6, 15, "g must satisfy 2 ≤ g < p"},
        {23, 1, 0, 15, "g must satisfy 2 ≤ g < p"},
        {23, 0, 6, 15, "g must satisfy 2 ≤ g < p"},
        {23, 5, 0, 0, "secrets a and b must be ≥ 1"},
        {23, 5, 6, 0, "secrets a and b must be ≥ 1"},
    };
    for (const auto& c : cases) {
        auto r = dh_walkthrough(c.p, c.g, c.a, c.b);
        ASSERT_FALSE(r.ok()) << c.p << "," << c.g << "," << c.a << "," << c.b;
        EXPECT_EQ(r.error(), c.error) << c.p << "," << c.g << "," << c.a << "," << c.b;
    }
}

}  // namespace
}  // namespace qm::nt
