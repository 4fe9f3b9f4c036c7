/*
 * Checks the post-quantum backend by controlling the randomness its key generation and
 * encapsulation draw. A ScopedRandomFeed supplies fixed bytes for as long as it is in scope, so
 * equal streams must give equal keys and ciphertexts, and consumed() tells how much was drawn.
 * ScopedZeroRandom replaces the draws with zeros and takes precedence over an open feed. The inner
 * blocks matter: each ends one feed before the next step, so that every operation starts at the
 * head of its stream.
 */
#include "bench/backend.hpp"
#include "bench/pq_random.hpp"
#include "bench/runner.hpp"
#include "common/panic.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

extern "C" void qm_pqclean_exit(int status);  // where PQClean's exit(111) is sent

namespace qm::bench {
namespace {

// A fixed byte stream for PQClean's draws.
std::vector<std::uint8_t> stream(std::uint8_t seed, std::size_t n = 4096) {
    std::vector<std::uint8_t> s(n);
    // The cast keeps the low 8 bits. i * 7 alone repeats every 256 bytes; i >> 8 shifts each block
    // by one, so seed 1 gives 31 at index 0 and 32 at index 256.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::uint8_t>(seed * 31 + i * 7 + (i >> 8));
    return s;
}

const BenchAlgorithm KEMS[] = {BenchAlgorithm::MlKem512, BenchAlgorithm::MlKem768, BenchAlgorithm::MlKem1024};
const BenchAlgorithm DSAS[] = {BenchAlgorithm::MlDsa44, BenchAlgorithm::MlDsa65, BenchAlgorithm::MlDsa87};

struct KemKeys {
    Bytes pk, sk;
};

// The feed lasts until the return, so each call reads the seed from its first byte and two calls
// with one seed must agree.
KemKeys kem_keys(BenchAlgorithm a, std::span<const std::uint8_t> seed) {
    const KemSizes z = ml_kem_sizes(a);
    KemKeys k{Bytes(z.public_key), Bytes(z.secret_key)};
    ScopedRandomFeed feed(seed);
    real_backend().kem_keypair(a, k.pk, k.sk);
    return k;
}

TEST(PostQuantum, KemOnAFedStream) {
    const Backend& b = real_backend();
    const auto s1 = stream(1), s2 = stream(2);
    for (BenchAlgorithm a : KEMS) {
        SCOPED_TRACE(std::string(display_name(a)));
        const KemKeys k1 = kem_keys(a, s1), again = kem_keys(a, s1), other = kem_keys(a, s2);
        EXPECT_EQ(k1.pk, again.pk);
        EXPECT_EQ(k1.sk, again.sk);
        EXPECT_NE(k1.pk, other.pk);

        const KemSizes z = ml_kem_sizes(a);
        Bytes ct(z.ciphertext), ct2(z.ciphertext);
        Key32 ss{}, ss2{}, back{};
        {
            ScopedRandomFeed feed(s2);
            b.kem_encaps(a, ct, ss, k1.pk);
        }
        {
            // A new feed starts again at the first byte of s2. With one feed for both calls the
            // second would draw later bytes and give another ciphertext.
            ScopedRandomFeed feed(s2);
            b.kem_encaps(a, ct2, ss2, k1.pk);
        }
        EXPECT_EQ(ct, ct2);
        EXPECT_EQ(ss, ss2);
        b.kem_decaps(a, back, ct, k1.sk);
        EXPECT_EQ(back, ss);

        // Implicit rejection: a flipped ciphertext bit gives another secret, no error.
        Bytes flipped = ct;
        // One bit changes and the length stays valid. For ML-KEM-768, with 1088 bytes, the index
        // is 362.
        flipped[flipped.size() / 3] ^= 0x04;
        Key32 rejected{};
        b.kem_decaps(a, rejected, flipped, k1.sk);
        EXPECT_NE(rejected, ss);
    }
    // Both are 1568 bytes, so at this level a length check cannot tell a public key from a
    // ciphertext.
    EXPECT_EQ(ml_kem_sizes(BenchAlgorithm::MlKem1024).public_key, ml_kem_sizes(BenchAlgorithm::MlKem1024).ciphertext);
}

TEST(PostQuantum, DsaSigningIsDeterministic) {
    const Backend& b = real_backend();
    const auto seed = stream(3);
    const auto message = bench_message_bytes();
    for (BenchAlgorithm a : DSAS) {
        SCOPED_TRACE(std::string(display_name(a)));
        const DsaSizes z = ml_dsa_sizes(a);
        Bytes pk(z.public_key), sk(z.secret_key), pk2(z.public_key), sk2(z.secret_key);
        {
            ScopedRandomFeed feed(seed);
            b.dsa_keypair(a, pk, sk);
        }
        {
            ScopedRandomFeed feed(seed);
            b.dsa_keypair(a, pk2, sk2);
        }
        EXPECT_EQ(pk, pk2);
        EXPECT_EQ(sk, sk2);

        // The signer's own draw is zeros whatever stream is open: equal signatures.
        Bytes sig1(z.signature), sig2(z.signature);
        const std::size_t n1 = b.dsa_sign(a, sig1, message, sk);
        const auto other = stream(9);
        std::size_t n2 = 0;
        {
            ScopedRandomFeed feed(other);
            n2 = b.dsa_sign(a, sig2, message, sk);
            // Equal signatures alone would not show where the signer's bytes came from; a count of
            // zero shows that the open stream was left alone.
            EXPECT_EQ(feed.consumed(), 0u);
        }
        EXPECT_EQ(n1, z.signature);
        EXPECT_EQ(n2, n1);
        EXPECT_EQ(sig1, sig2);
        // An empty optional means the signature is valid; a failure is reported as text.
        EXPECT_EQ(b.dsa_verify(a, sig1, message, pk), std::nullopt);

        Bytes bad = sig1;
        bad[100] ^= 0x20;
        EXPECT_EQ(b.dsa_verify(a, bad, message, pk), std::optional<std::string>("signature error"));
        // Still 32 bytes long, with one digit changed, so it is the content that makes
        // verification fail and not the length.
        const std::string other_message = "Quillmere benchmark message: 33B";
        EXPECT_EQ(b.dsa_verify(a, sig1,
                               std::span<const std::uint8_t>(
                                   reinterpret_cast<const std::uint8_t*>(other_message.data()), other_message.size()),
                               pk),
                  std::optional<std::string>("signature error"));
    }
}

TEST(PostQuantum, RandomnessFaultsThrow) {
    const Backend& b = real_backend();
    const KemSizes z = ml_kem_sizes(BenchAlgorithm::MlKem768);
    Bytes pk(z.public_key), sk(z.secret_key);
    const std::vector<std::uint8_t> short_stream(20);  // keygen draws 64 bytes
    // After 20 of 64 bytes the feed is exhausted, and it has to throw; filling up with other bytes
    // would hide a stream that is too short.
    ScopedRandomFeed feed(short_stream);
    EXPECT_THROW(b.kem_keypair(BenchAlgorithm::MlKem768, pk, sk), qm::Panic);
}

TEST(PostQuantum, AllocationFailureExitEndsOnlyTheThread) {
    EXPECT_THROW(qm_pqclean_exit(111), qm::Panic);
}

TEST(PostQuantum, ZeroModeWinsOverAFeed) {
    // Eight bytes are too few for a key generation, so a draw that reached this feed would fail as
    // well as be counted.
    const auto s = stream(5, 8);
    {
        ScopedRandomFeed feed(s);
        {
            ScopedZeroRandom zero;
            // Keygen under zero mode is keygen from the all-zero seed: repeatable.
            const KemSizes z = ml_kem_sizes(BenchAlgorithm::MlKem512);
            Bytes pk1(z.public_key), sk1(z.secret_key), pk2(z.public_key), sk2(z.secret_key);
            real_backend().kem_keypair(BenchAlgorithm::MlKem512, pk1, sk1);
            real_backend().kem_keypair(BenchAlgorithm::MlKem512, pk2, sk2);
            EXPECT_EQ(pk1, pk2);
        }
        // Read after zero mode has ended but while the feed is still open, so it covers both key
        // generations.
        EXPECT_EQ(feed.consumed(), 0u);
    }
}

}  // namespace
}  // namespace qm::bench
