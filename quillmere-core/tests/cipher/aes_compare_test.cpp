/*
 * Pins the AES comparison figures to AES itself: a small raw ECB helper is first tied to a
 * published vector, then rebuilds the counter stream that aes_gcm_stream must return. With the
 * stream settled, the later tests use it as the reference for the byte-wise XOR and look at the
 * avalanche counts, the repeatability of a full comparison and the empty plaintext.
 */
#include "cipher/aes_compare.hpp"

#include <numeric>

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace qm::cipher {
namespace {

// Raw AES-256-ECB under the comparison key, independent of the code under test.
Bytes aes_ecb(const Bytes& in) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, AES_COMPARISON_KEY.data(), nullptr);
    // Padding off and no final call means the input has to be whole 16-byte blocks: EncryptUpdate
    // would keep a partial tail in the context, and the matching bytes of out would stay zero.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(in.size());
    int len = 0;
    EVP_EncryptUpdate(ctx, out.data(), &len, in.data(), static_cast<int>(in.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

TEST(AesComparison, KeyIsTheSp800_38aExampleKey) {
    // NIST SP 800-38A, F.1.5 ECB-AES256.Encrypt, block #1.
    const Bytes pt = {0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96, 0xe9, 0x3d, 0x7e, 0x11, 0x73, 0x93, 0x17, 0x2a};
    const Bytes ct = {0xf3, 0xee, 0xd1, 0xbd, 0xb5, 0xd2, 0xa0, 0x3c, 0x06, 0x4b, 0x5a, 0x7e, 0x3d, 0xb1, 0x81, 0xf8};
    EXPECT_EQ(aes_ecb(pt), ct);
}

TEST(AesGcmStream, IsGcmCounterModeOverZeros) {
    // GCM with a 96-bit nonce encrypts with counter blocks nonce ‖ 2, nonce ‖ 3, … (SP 800-38D).
    const std::size_t len = 100;
    Bytes counters;
    // Seven blocks make 112 bytes, the fewest that cover 100; the resize below then keeps 4 bytes
    // of the seventh.
    for (std::uint32_t i = 0; i < 7; ++i) {
        counters.insert(counters.end(), AES_COMPARISON_NONCE.begin(), AES_COMPARISON_NONCE.end());
        const std::uint32_t ctr = i + 2;
        // GCM counters are big-endian, so i = 0 appends 00 00 00 02 and fills the 12-byte nonce up
        // to one block.
        for (int k = 3; k >= 0; --k) counters.push_back(static_cast<std::uint8_t>(ctr >> (8 * k)));
    }
    Bytes expected = aes_ecb(counters);
    expected.resize(len);
    const auto stream = aes_gcm_stream(len);
    ASSERT_TRUE(stream.ok());
    EXPECT_EQ(stream.value(), expected);
}

TEST(AesGcmStream, ShorterStreamsArePrefixes) {
    ASSERT_TRUE(aes_gcm_stream(0).ok());
    EXPECT_TRUE(aes_gcm_stream(0).value().empty());
    const Bytes full = aes_gcm_stream(AES_STREAM_BYTES).value();
    ASSERT_EQ(full.size(), AES_STREAM_BYTES);
    for (std::size_t n : {1u, 15u, 16u, 17u, 1000u, 65535u}) {
        const Bytes part = aes_gcm_stream(n).value();
        EXPECT_TRUE(std::equal(part.begin(), part.end(), full.begin())) << n;
    }
}

TEST(AesEncryptBytes, XorsTheStream) {
    EXPECT_TRUE(aes_encrypt_bytes({}).value().empty());
    // Plaintext 0 shows the stream byte unchanged and 0xFF shows it inverted.
    const Bytes pt = {'h', 'i', 0, 0xFF};
    const Bytes ct = aes_encrypt_bytes(pt).value();
    const Bytes ks = aes_gcm_stream(4).value();
    ASSERT_EQ(ct.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ct[i], pt[i] ^ ks[i]);
}

TEST(AesAvalanche, SamplesAndHistogram) {
    const AesAvalanche zero = aes_avalanche(0, 42).value();
    const AesAvalanche one = aes_avalanche(1, 42).value();
    EXPECT_EQ(zero.histogram, one.histogram);
    EXPECT_EQ(zero.avalanche, one.avalanche);
    // Buckets run from 0 to 128 flipped output bits, and one sample adds 128 entries, one for each
    // flipped input bit; 32 samples add 4096.
    ASSERT_EQ(one.histogram.size(), 129u);
    EXPECT_EQ(std::accumulate(one.histogram.begin(), one.histogram.end(), std::uint64_t{0}), 128u);
    const AesAvalanche many = aes_avalanche(32, 42).value();
    EXPECT_EQ(std::accumulate(many.histogram.begin(), many.histogram.end(), std::uint64_t{0}), 32u * 128u);
    EXPECT_NEAR(many.avalanche, 0.5, 0.01);
    EXPECT_EQ(many.histogram[0], 0u);
}

TEST(AesComparison, RepeatsAndEmptyPlaintext) {
    const Bytes pt(412, 'A');
    const AesComparison a = aes_comparison(pt, 32).value();
    const AesComparison b = aes_comparison(pt, 32).value();
    ASSERT_EQ(a.tests.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.tests[i].p_value, b.tests[i].p_value);
        EXPECT_TRUE(a.tests[i].pass) << a.tests[i].name;
    }
    EXPECT_EQ(a.ciphertext_histogram, b.ciphertext_histogram);
    EXPECT_EQ(a.avalanche_histogram, b.avalanche_histogram);
    EXPECT_EQ(a.avalanche, b.avalanche);
    EXPECT_GT(a.stream_entropy, 7.99);
    EXPECT_GT(a.ciphertext_entropy, 7.0);

    // No bytes must give entropy 0, not the NaN that dividing by a zero length would bring.
    const AesComparison e = aes_comparison({}, 32).value();
    EXPECT_EQ(e.ciphertext_histogram, ByteHistogram{});
    EXPECT_EQ(e.ciphertext_entropy, 0.0);
}

}  // namespace
}  // namespace qm::cipher
