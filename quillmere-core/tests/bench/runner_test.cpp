/*
 * Checks the benchmark runner from three sides: its timing arithmetic on a scripted clock, the
 * shape of its result rows on the real primitives, and its error texts when a primitive
 * misbehaves. One table of expected rows feeds two tests that differ in their run counts and share
 * a comparison helper. Tests with published vectors call the backend directly, since a round trip
 * inside the runner would accept two mistakes that match. For the error tests, subclasses of the
 * backend override single operations, spoil the real result or report failure, and are handed to
 * the runner as its third argument.
 */
#include "bench/backend.hpp"
#include "bench/runner.hpp"
#include "common/panic.hpp"
#include "helpers.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace qm::bench {
namespace {

using testing::small_config;
using testing::unhex;
using testing::unhex_array;

// [SECTION] The timing rule on a scripted clock

// Each call of now() gives the next scripted instant, in nanoseconds.
struct ScriptedClock {
    // Borrowed, not owned: the vector must outlive the clock and hold two readings for each timed
    // call, one for the start and one for the end.
    std::vector<std::int64_t>* readings;
    mutable std::size_t next = 0;
    SteadyClock::time_point now() const {
        return SteadyClock::time_point(std::chrono::nanoseconds((*readings)[next++]));
    }
};

// Readings for call durations d: call i runs from 1000·i to 1000·i + d.
std::vector<std::int64_t> readings_for(const std::vector<std::int64_t>& durations) {
    // Durations {5, 9} give 0, 5, 1000, 1009. Starts lie 1000 apart, so pairing the end of one
    // call with the start of another gives a value far from the expected ones.
    std::vector<std::int64_t> r;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        r.push_back(1000 * std::int64_t(i));
        r.push_back(1000 * std::int64_t(i) + durations[i]);
    }
    return r;
}

TEST(TimeOperation, ScriptedClock) {
    // The expected numbers follow from sorting the clamped durations and taking index n / 2: {5,
    // 9, 7, 3} sorts to 3, 5, 7, 9 and index 2 holds 7. A duration of zero or below counts as 1,
    // so {-50, 6} becomes 1, 6 with minimum 1 and median 6.
    struct Case {
        const char* name;
        std::vector<std::int64_t> durations;
        std::uint64_t runs, median, min, max, calls;
    };
    const Case cases[] = {
        {"four samples, upper middle", {5, 9, 7, 3}, 4, 7, 3, 9, 4},
        {"two samples take the upper", {4, 8}, 2, 8, 4, 8, 2},
        {"no progress counts 1 ns", {0, 0, 0}, 3, 1, 1, 1, 3},
        {"a clock running back counts 1 ns", {-50, 6}, 2, 6, 1, 6, 2},
        {"runs 0 is one call", {12}, 0, 12, 12, 12, 1},
        {"odd count, true middle", {30, 10, 20}, 3, 20, 10, 30, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto readings = readings_for(c.durations);
        ScriptedClock clock{&readings};
        std::uint64_t calls = 0;
        const OpTiming t = time_operation(BenchAlgorithm::MlKem768, OpKind::Encaps, std::uint64_t{1024}, c.runs,
                                          [&] { ++calls; }, clock);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(t.median_ns, c.median);
        EXPECT_EQ(t.min_ns, c.min);
        EXPECT_EQ(t.max_ns, c.max);
        // Compared with the calls made, not the runs asked for: a request for 0 runs is carried
        // out and reported as 1.
        EXPECT_EQ(t.runs, c.calls);
        EXPECT_EQ(t.algorithm, BenchAlgorithm::MlKem768);
        EXPECT_EQ(t.kind, OpKind::Encaps);
        EXPECT_EQ(t.bytes, std::optional<std::uint64_t>(1024));
    }
}

// [SECTION] Row shapes on the real primitives

struct RowShape {
    BenchAlgorithm algorithm;
    // ops, bytes and runs are parallel: index i in each describes the same timed operation, in the
    // order the runner must report them.
    std::vector<OpKind> ops;
    std::vector<std::optional<std::uint64_t>> bytes;
    std::vector<std::uint64_t> runs;  // with iterations 30, rsa_keygen_runs 2, mib_runs 6
    SizeRow sizes;                    // secret key of RSA checked apart (it varies)
};

using K = OpKind;
constexpr auto none = std::nullopt;
const std::optional<std::uint64_t> KiB = 1024, MiB = 1048576;

// After the algorithm, the numbers in a size row run public key, secret key, ciphertext,
// signature, shared secret, so ML-KEM-768 reads 1184, 2400, 1088, none, 32. The RSA public key
// lengths can be worked out from DER: for 2048 bits, a 4-byte sequence header, a 4-byte integer
// header, 257 modulus bytes with the leading zero, and 5 for the exponent 65537 make 270.
std::vector<RowShape> row_shapes() {
    return {
        {BenchAlgorithm::Aes256Gcm,
         {K::Encrypt1KiB, K::Decrypt1KiB, K::Encrypt1MiB, K::Decrypt1MiB},
         {KiB, KiB, MiB, MiB},
         {30, 30, 6, 6},
         {BenchAlgorithm::Aes256Gcm, none, 32, none, none, none, "+12 B nonce, +16 B tag per message"}},
        {BenchAlgorithm::EcdsaP256,
         {K::Keygen, K::Sign, K::Verify},
         {none, none, none},
         {30, 30, 30},
         {BenchAlgorithm::EcdsaP256, 65, 32, none, 64, none, "pk: uncompressed SEC1 (measured)"}},
        {BenchAlgorithm::X25519,
         {K::Keygen, K::Dh},
         {none, none},
         {30, 30},
         {BenchAlgorithm::X25519, 32, 32, none, none, 32, "RFC 7748 (measured)"}},
        {BenchAlgorithm::Sha256,
         {K::Hash1KiB, K::Hash1MiB},
         {KiB, MiB},
         {30, 6},
         {BenchAlgorithm::Sha256, none, none, none, none, none, "32-byte digest"}},
        {BenchAlgorithm::Sha3_256,
         {K::Hash1KiB, K::Hash1MiB},
         {KiB, MiB},
         {30, 6},
         {BenchAlgorithm::Sha3_256, none, none, none, none, none, "32-byte digest"}},
        {BenchAlgorithm::MlKem512, {K::Keygen, K::Encaps, K::Decaps}, {none, none, none}, {30, 30, 30},
         {BenchAlgorithm::MlKem512, 800, 1632, 768, none, 32, "FIPS 203; sk expanded (64 B seed form)"}},
        {BenchAlgorithm::MlKem768, {K::Keygen, K::Encaps, K::Decaps}, {none, none, none}, {30, 30, 30},
         {BenchAlgorithm::MlKem768, 1184, 2400, 1088, none, 32, "FIPS 203; sk expanded (64 B seed form)"}},
        {BenchAlgorithm::MlKem1024, {K::Keygen, K::Encaps, K::Decaps}, {none, none, none}, {30, 30, 30},
         {BenchAlgorithm::MlKem1024, 1568, 3168, 1568, none, 32, "FIPS 203; sk expanded (64 B seed form)"}},
        {BenchAlgorithm::MlDsa44, {K::Keygen, K::Sign, K::Verify}, {none, none, none}, {30, 30, 30},
         {BenchAlgorithm::MlDsa44, 1312, 2560, none, 2420, none, "FIPS 204; sk expanded (32 B seed form)"}},
        {BenchAlgorithm::MlDsa65, {K::Keygen, K::Sign, K::Verify}, {none, none, none}, {30, 30, 30},
         {BenchAlgorithm::MlDsa65, 1952, 4032, none, 3309, none, "FIPS 204; sk expanded (32 B seed form)"}},
        {BenchAlgorithm::MlDsa87, {K::Keygen, K::Sign, K::Verify}, {none, none, none}, {30, 30, 30},
         {BenchAlgorithm::MlDsa87, 2592, 4896, none, 4627, none, "FIPS 204; sk expanded (32 B seed form)"}},
        {BenchAlgorithm::Rsa2048,
         {K::Keygen, K::EncryptOaep, K::DecryptOaep, K::Sign, K::Verify},
         {none, none, none, none, none},
         {2, 30, 30, 30, 30},
         {BenchAlgorithm::Rsa2048, 270, none, 256, 256, none, "keys: PKCS#1 DER (measured)"}},
        {BenchAlgorithm::Rsa3072,
         {K::Keygen, K::EncryptOaep, K::DecryptOaep, K::Sign, K::Verify},
         {none, none, none, none, none},
         {2, 30, 30, 30, 30},
         {BenchAlgorithm::Rsa3072, 398, none, 384, 384, none, "keys: PKCS#1 DER (measured)"}},
    };
}

// The run counts come in apart from the shape, so that one table serves both the configured and
// the all-zero counts. A failed ASSERT ends this helper but not the calling test, which goes on to
// the next algorithm.
void expect_shape(const RowShape& s, const BenchResult& r, const std::vector<std::uint64_t>& runs) {
    EXPECT_EQ(r.algorithm, s.algorithm);
    // Must stop on a mismatch, because the loop below indexes the expected vectors with the
    // result's positions.
    ASSERT_EQ(r.ops.size(), s.ops.size());
    for (std::size_t i = 0; i < r.ops.size(); ++i) {
        SCOPED_TRACE(std::string(op_label(s.ops[i])));
        const OpTiming& t = r.ops[i];
        EXPECT_EQ(t.algorithm, s.algorithm);
        EXPECT_EQ(t.kind, s.ops[i]);
        EXPECT_EQ(t.bytes, s.bytes[i]);
        EXPECT_EQ(t.runs, runs[i]);
        EXPECT_GE(t.min_ns, 1u);
        EXPECT_LE(t.min_ns, t.median_ns);
        EXPECT_LE(t.median_ns, t.max_ns);
        if (t.runs == 1) {
            EXPECT_EQ(t.min_ns, t.max_ns);
        }
    }
    // Works on copies, so the RSA secret key can be checked loosely and then cleared. The expected
    // RSA rows leave that field empty, and the final comparison still covers the other fields
    // exactly.
    SizeRow want = s.sizes;
    SizeRow got = r.sizes;
    if (s.algorithm == BenchAlgorithm::Rsa2048 || s.algorithm == BenchAlgorithm::Rsa3072) {
        // PKCS#1 RSAPrivateKey: the length moves by a few bytes with the key's integers.
        ASSERT_TRUE(got.secret_key.has_value());
        // These are centres for a tolerance of 8: a 2048-bit key passes from 1184 to 1200 bytes.
        // DER drops leading zero bytes of an integer and adds one when its top bit is set, which
        // moves the total.
        const std::uint64_t standard = s.algorithm == BenchAlgorithm::Rsa2048 ? 1192 : 1767;
        EXPECT_NEAR(double(*got.secret_key), double(standard), 8.0);
        got.secret_key.reset();
    }
    EXPECT_EQ(got, want);
}

TEST(BenchRows, OrderBytesRunsAndSizes) {
    // Iterations, RSA key generations and 1 MiB runs get three different counts, so a mixed-up
    // count shows: AES must report 30, 30, 6, 6 and RSA 2 for key generation, then 30.
    const BenchConfig config{30, 2, 6};
    for (const RowShape& s : row_shapes()) {
        SCOPED_TRACE(std::string(display_name(s.algorithm)));
        const BenchOutcome out = run_benchmark(s.algorithm, config);
        ASSERT_TRUE(out.ok()) << out.error();
        expect_shape(s, out.value(), s.runs);
    }
}

TEST(BenchRows, ZeroCountsMeanOneRun) {
    const BenchConfig config{0, 0, 0};
    for (const RowShape& s : row_shapes()) {
        SCOPED_TRACE(std::string(display_name(s.algorithm)));
        const BenchOutcome out = run_benchmark(s.algorithm, config);
        ASSERT_TRUE(out.ok()) << out.error();
        // One expected run per operation, whatever its kind. With a single sample, expect_shape
        // also demands that minimum and maximum agree.
        expect_shape(s, out.value(), std::vector<std::uint64_t>(s.ops.size(), 1));
    }
}

// [SECTION] Published vectors through the row primitives

// RFC 6979, appendix A.2.5: P-256 with SHA-256.
TEST(BenchPrimitives, Rfc6979P256Sha256) {
    // RFC 6979 derives the signing nonce from the key and the message digest, so a signature is
    // repeatable and can be compared byte for byte; a random nonce would make this test fail.
    const auto secret = unhex_array<32>("C9A33FD42F18C48941B41A0696DA0F935378B36705BD3DBEF819BBB771F86744");
    const auto pub = unhex_array<65>(
        "0460FED4BA255A9D31C961EB74C6356D68C049B8923B61FA6CE669622E60F29FB6"
        "7903FE1008B8BC99A41AE9E95628BC64F2F1B20C2D7E9F5177A3C294D4462299");
    const struct {
        std::string_view message, rs;
    } cases[] = {
        {"sample",
         "EFD48B2AACB6A8FD1140DD9CD45E81D69D2C877B56AAF991C34D0EA84EAF3716"
         "F7CB1C942D657C41D436C7A1B6E29F65F3E900DBB9AFF4064DC4AB2F843ACDA8"},
        {"test",
         "F1ABB023518351CD71D881567B1EA663ED3EFCF6C5132B354F28D3B0B7D38367"
         "019F4113742A2B14BD25926B49C649155F267E60D3814B4C0CC84250E46F0083"},
    };
    const Backend& b = real_backend();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.message));
        const std::span<const std::uint8_t> m(reinterpret_cast<const std::uint8_t*>(c.message.data()),
                                              c.message.size());
        // The message itself is passed, not its digest. The result is r followed by s, 32 bytes
        // each, matching the joined hex in the table.
        const P256Signature sig = b.ecdsa_sign(secret, m);
        EXPECT_EQ(std::vector<std::uint8_t>(sig.begin(), sig.end()), unhex(c.rs));
        EXPECT_EQ(b.ecdsa_verify(pub, m, sig), std::nullopt);
        P256Signature bad = sig;
        // Byte 63 is the lowest byte of s, so r and the length of 64 stay right and the refusal
        // must come from the signature equation.
        bad[63] ^= 1;
        EXPECT_EQ(b.ecdsa_verify(pub, m, bad), std::optional<std::string>("signature error"));
    }
}

// r or s with a leading zero byte takes the shorter DER INTEGER; OpenSSL refuses any other form.
TEST(BenchPrimitives, EcdsaVerifiesShortIntegers) {
    const Backend& b = real_backend();
    EcdsaKeyPair key;
    b.ecdsa_generate(key);
    auto verifier = b.ecdsa_verifier(key.public_key);
    bool short_r = false, short_s = false;
    // A given leading byte is zero in about 1 of 256 signatures, so 20000 messages would yield
    // some 78 of either kind. The loop stops as soon as both have been seen, usually after a few
    // hundred.
    for (int i = 0; i < 20000 && !(short_r && short_s); ++i) {
        const std::string m = "message " + std::to_string(i);
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(m.data()), m.size());
        const P256Signature sig = b.ecdsa_sign(key.secret, bytes);
        const bool r0 = sig[0] == 0, s0 = sig[32] == 0;
        if (!r0 && !s0) continue;
        short_r |= r0;
        short_s |= s0;
        EXPECT_EQ(verifier->verify(bytes, sig), std::nullopt) << m;
    }
    // Without this, a run that never met a short integer would pass having verified nothing.
    EXPECT_TRUE(short_r && short_s);

    // A key off the curve verifies nothing.
    P256PublicKey off = key.public_key;
    // Byte 64 is the lowest byte of y. For one x the curve has at most two y values, y and p - y,
    // so the changed point practically never lies on it.
    off[64] ^= 0x01;
    const P256Signature sig = b.ecdsa_sign(key.secret, bench_message_bytes());
    EXPECT_EQ(b.ecdsa_verify(off, bench_message_bytes(), sig), std::optional<std::string>("signature error"));
    EXPECT_EQ(b.ecdsa_verify(key.public_key, bench_message_bytes(), sig), std::nullopt);
}

// Joins the backend's two steps, preparing an agreement from scalar and u-coordinate and deriving
// the secret, into the plain function X25519(k, u) that the RFC vectors describe.
Key32 x25519(const Backend& b, const Key32& k, const Key32& u) { return b.x25519_prepare(k, u)->derive(); }

// RFC 7748 section 5.2: the two single calls and the iterated function.
TEST(BenchPrimitives, Rfc7748Section5_2) {
    const Backend& b = real_backend();
    const struct {
        std::string_view scalar, u, out;
    } cases[] = {
        {"a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4",
         "e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c",
         "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552"},
        {"4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d",
         "e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493",
         "95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957"},
    };
    // The second u ends in 93, whose top bit is set. X25519 ignores that bit of u, so this row
    // fails if the masking is missing.
    for (const auto& c : cases) {
        EXPECT_EQ(x25519(b, unhex_array<32>(c.scalar), unhex_array<32>(c.u)), unhex_array<32>(c.out)) << c.scalar;
    }
    // k = u = 9; each round k, u = X25519(k, u), k.
    Key32 k{}, u{};
    k[0] = u[0] = 9;
    for (int i = 1; i <= 1000; ++i) {
        // Held in a separate value, because u must take the old k before k is replaced. Each
        // output feeds the next round, so one wrong result spoils the end value.
        const Key32 next = x25519(b, k, u);
        u = k;
        k = next;
        if (i == 1) {
            EXPECT_EQ(k, unhex_array<32>("422c8e7a6227d7bca1350b3e2bb7279f7897b87bb6854b783c60e80311ae3079"));
        }
    }
    EXPECT_EQ(k, unhex_array<32>("684cf59ba83309552800ef566f2f4d3c1c3887c49360e3875f2eb94d99532c51"));
}

// RFC 7748 section 6.1: Diffie-Hellman between Alice and Bob.
TEST(BenchPrimitives, Rfc7748Section6_1) {
    const Backend& b = real_backend();
    const auto a = unhex_array<32>("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const auto pa = unhex_array<32>("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    const auto bb = unhex_array<32>("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    const auto pb = unhex_array<32>("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const auto k = unhex_array<32>("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
    EXPECT_EQ(b.x25519_public(a), pa);
    EXPECT_EQ(b.x25519_public(bb), pb);
    EXPECT_EQ(x25519(b, a, pb), k);
    EXPECT_EQ(x25519(b, bb, pa), k);
}

// The round-trip self-check cannot tell a wrong cipher or digest from a right one.
// AES-256-GCM: McGrew and Viega, "The Galois/Counter Mode of Operation", test cases 13 to 15
// (empty associated data). Digests: the FIPS 180-4 and FIPS 202 examples for "abc", and "".
TEST(BenchPrimitives, PublishedAesGcmAndHashVectors) {
    const Backend& b = real_backend();
    // The last 16 bytes of the expected output are the tag. With an empty message, as in case 13,
    // the tag is the whole output.
    const struct {
        const char* name;
        std::string_view key, nonce, plaintext, ciphertext_and_tag;
    } gcm[] = {
        {"case 13, empty message", "0000000000000000000000000000000000000000000000000000000000000000",
         "000000000000000000000000", "", "530f8afbc74536b9a963b4f1c4cb738b"},
        {"case 14, one zero block", "0000000000000000000000000000000000000000000000000000000000000000",
         "000000000000000000000000", "00000000000000000000000000000000",
         "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
        {"case 15, four blocks", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
         "cafebabefacedbaddecaf888",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
         "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
         "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad"
         "b094dac5d93471bdec1a502270e3cc6c"},
    };
    for (const auto& c : gcm) {
        SCOPED_TRACE(c.name);
        auto cipher = b.aes_gcm(unhex_array<32>(c.key));
        const auto nonce = unhex_array<12>(c.nonce);
        const Bytes pt = unhex(c.plaintext), want = unhex(c.ciphertext_and_tag);
        Bytes ct, back;
        ASSERT_TRUE(cipher->encrypt(nonce, pt, ct));
        EXPECT_EQ(ct, want);
        // Decrypts the published bytes rather than ct, so decryption is tested without relying on
        // this cipher's own encryption.
        ASSERT_TRUE(cipher->decrypt(nonce, want, back));
        EXPECT_EQ(back, pt);
        Bytes bad_tag = want;
        bad_tag.back() ^= 0x01;
        EXPECT_FALSE(cipher->decrypt(nonce, bad_tag, back));
    }

    const struct {
        BenchAlgorithm algorithm;
        std::string_view message, digest;
    } hashes[] = {
        {BenchAlgorithm::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {BenchAlgorithm::Sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {BenchAlgorithm::Sha3_256, "abc", "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
        {BenchAlgorithm::Sha3_256, "", "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"},
    };
    for (const auto& c : hashes) {
        SCOPED_TRACE(std::string(display_name(c.algorithm)) + " of \"" + std::string(c.message) + "\"");
        const std::span<const std::uint8_t> m(reinterpret_cast<const std::uint8_t*>(c.message.data()),
                                              c.message.size());
        auto h = b.hasher(c.algorithm);
        Key32 first{}, second{};
        h->digest(m, first);
        h->digest(m, second);  // the context is reused by every timed call
        EXPECT_EQ(first, unhex_array<32>(c.digest));
        EXPECT_EQ(second, first);
    }
}

TEST(BenchPrimitives, EcdsaKeysAreWipedOnRelease) {
    // The key lives in a buffer of the test's own, so the memory is still there to read once the
    // key has been destroyed.
    alignas(EcdsaKeyPair) unsigned char storage[sizeof(EcdsaKeyPair)];
    auto* key = new (storage) EcdsaKeyPair;
    real_backend().ecdsa_generate(*key);
    EXPECT_TRUE(p256_scalar_in_range(key->secret));
    // A zero scalar has no public key, so this match also shows that the secret was not already
    // all zero before release; otherwise the last check would prove nothing.
    EXPECT_EQ(p256_public_key(key->secret), std::optional<P256PublicKey>(key->public_key));
    key->~EcdsaKeyPair();
    const P256Secret after = *std::launder(reinterpret_cast<P256Secret*>(storage + offsetof(EcdsaKeyPair, secret)));
    EXPECT_EQ(after, P256Secret{});
}

// [SECTION] Error texts, with faults put into the primitives

struct SigningFlipsAByte : Backend {
    // Byte 40 lies in s (bytes 32 to 63). The true signature is made first, so key and message
    // stay consistent and verification alone can notice the change.
    P256Signature ecdsa_sign(const P256Secret& s, std::span<const std::uint8_t> m) const override {
        P256Signature sig = Backend::ecdsa_sign(s, m);
        sig[40] ^= 0x10;
        return sig;
    }
    std::size_t dsa_sign(BenchAlgorithm a, std::span<std::uint8_t> sig, std::span<const std::uint8_t> m,
                         std::span<const std::uint8_t> sk) const override {
        const std::size_t n = Backend::dsa_sign(a, sig, m, sk);
        // An ML-DSA signature begins with the challenge hash, at least 32 bytes long, so byte 7
        // falls in it for all parameter sets.
        sig[7] ^= 0x01;
        return n;
    }
};

struct X25519Disagrees : Backend {
    struct Off : X25519Agreement {
        std::unique_ptr<X25519Agreement> inner;
        // Changes the top bit of the last byte alone, so the comparison of the two secrets has to
        // reach the end of the 32 bytes.
        Key32 derive() override {
            Key32 k = inner->derive();
            k[31] ^= 0x80;
            return k;
        }
    };
    // Counts the agreements made; mutable because the override is const. It is never reset, so one
    // object serves one benchmark run: in a second run both sides would be changed alike and agree
    // again.
    mutable int prepared = 0;
    std::unique_ptr<X25519Agreement> x25519_prepare(const Key32& s, const Key32& p) const override {
        auto real = Backend::x25519_prepare(s, p);
        if (prepared++ == 0) return real;  // (a, B) right, (b, A) off
        auto off = std::make_unique<Off>();
        off->inner = std::move(real);
        return off;
    }
};

// AES-GCM with one fault, in the self-check of the chosen size (0: any size).
struct FaultyAes : Backend {
    // The first two faults show as a false return. The other three pass on the real cipher's
    // success flag with altered plaintext, so the runner has to find them by comparing.
    enum class Fault { EncryptFails, DecryptFails, ChangedByte, OneShort, OneLong } fault;
    std::size_t only_size;
    FaultyAes(Fault f, std::size_t size) : fault(f), only_size(size) {}

    struct Cipher : AesGcm {
        std::unique_ptr<AesGcm> inner;
        // Borrowed pointer: the FaultyAes object must outlive the ciphers it hands out.
        const FaultyAes* owner;
        // Sizes are in plaintext bytes. With only_size 1048576, a 1024-byte message passes through
        // untouched and the fault waits for the 1 MiB step.
        bool hit(std::size_t n) const { return owner->only_size == 0 || owner->only_size == n; }
        bool encrypt(std::span<const std::uint8_t, 12> nonce, std::span<const std::uint8_t> pt, Bytes& out) override {
            if (owner->fault == Fault::EncryptFails && hit(pt.size())) return false;
            return inner->encrypt(nonce, pt, out);
        }
        bool decrypt(std::span<const std::uint8_t, 12> nonce, std::span<const std::uint8_t> ct, Bytes& out) override {
            // Takes off the 16-byte tag to get the plaintext size that encrypt compares: 1040
            // bytes in gives 1024. The input must hold at least the tag.
            const std::size_t n = ct.size() - 16;
            if (!hit(n)) return inner->decrypt(nonce, ct, out);
            if (owner->fault == Fault::DecryptFails) return false;
            const bool ok = inner->decrypt(nonce, ct, out);
            if (owner->fault == Fault::ChangedByte) out[n / 2] ^= 0x01;
            // The remaining bytes are all right, so a comparison over the shorter length would
            // miss this; the sizes have to be compared too.
            if (owner->fault == Fault::OneShort) out.pop_back();
            if (owner->fault == Fault::OneLong) out.push_back(0x5A);
            return ok;
        }
    };
    std::unique_ptr<AesGcm> aes_gcm(const Key32& key) const override {
        auto c = std::make_unique<Cipher>();
        c->inner = Backend::aes_gcm(key);
        c->owner = this;
        return c;
    }
};

struct KemSecretOff : Backend {
    void kem_decaps(BenchAlgorithm a, Key32& ss, std::span<const std::uint8_t> ct,
                    std::span<const std::uint8_t> sk) const override {
        Backend::kem_decaps(a, ss, ct, sk);
        ss[31] ^= 0x01;
    }
};

TEST(BenchRows, ErrorTexts) {
    const SigningFlipsAByte flips;
    const X25519Disagrees disagrees;
    const KemSecretOff kem_off;
    using F = FaultyAes::Fault;
    // Size 0 strikes at the first self-check. The 1 MiB variants let the 1 KiB step succeed, so
    // they show that the larger size is checked too and that a late fault still turns the whole
    // outcome into an error.
    const FaultyAes enc_fails(F::EncryptFails, 0), dec_fails(F::DecryptFails, 0), changed(F::ChangedByte, 0),
        short_1k(F::OneShort, 1024), long_1k(F::OneLong, 1024), changed_1m(F::ChangedByte, 1048576),
        enc_fails_1m(F::EncryptFails, 1048576);
    const struct {
        const char* name;
        BenchAlgorithm algorithm;
        const Backend* backend;
        std::string_view message;
    } cases[] = {
        {"ECDSA signature with a changed byte", BenchAlgorithm::EcdsaP256, &flips, "ECDSA verify: signature error"},
        {"ML-DSA-44 signature with a changed byte", BenchAlgorithm::MlDsa44, &flips, "ML-DSA verify: signature error"},
        {"ML-DSA-87 signature with a changed byte", BenchAlgorithm::MlDsa87, &flips, "ML-DSA verify: signature error"},
        {"X25519 sides disagree", BenchAlgorithm::X25519, &disagrees, "X25519 shared secrets differ"},
        {"AES encrypt fails", BenchAlgorithm::Aes256Gcm, &enc_fails, "AES-GCM encrypt failed"},
        {"AES decrypt fails", BenchAlgorithm::Aes256Gcm, &dec_fails, "AES-GCM decrypt failed"},
        {"AES plaintext with a changed byte", BenchAlgorithm::Aes256Gcm, &changed, "AES-GCM round-trip mismatch"},
        {"AES plaintext one byte short", BenchAlgorithm::Aes256Gcm, &short_1k, "AES-GCM round-trip mismatch"},
        {"AES plaintext one byte long", BenchAlgorithm::Aes256Gcm, &long_1k, "AES-GCM round-trip mismatch"},
        {"AES 1 MiB mismatch after the 1 KiB timings", BenchAlgorithm::Aes256Gcm, &changed_1m,
         "AES-GCM round-trip mismatch"},
        {"AES 1 MiB encrypt fails", BenchAlgorithm::Aes256Gcm, &enc_fails_1m, "AES-GCM encrypt failed"},
        {"ML-KEM-512 secret off in its last byte", BenchAlgorithm::MlKem512, &kem_off,
         "ML-KEM decapsulated secret != encapsulated secret"},
        {"ML-KEM-1024 secret off in its last byte", BenchAlgorithm::MlKem1024, &kem_off,
         "ML-KEM decapsulated secret != encapsulated secret"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BenchOutcome out = run_benchmark(c.algorithm, small_config(), *c.backend);
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.error(), c.message);
    }
}

struct RandomFails : Backend {
    void os_random(std::span<std::uint8_t>) const override { qm::panic("operating system random source failed"); }
};

TEST(BenchRows, RandomSourceFailureIsAnInternalFault) {
    const RandomFails fails;
    // A dead random source must surface as a panic rather than as an error in the outcome. The
    // test also shows that these three rows draw randomness through os_random, where the override
    // can reach it.
    for (BenchAlgorithm a : {BenchAlgorithm::EcdsaP256, BenchAlgorithm::X25519, BenchAlgorithm::Aes256Gcm}) {
        EXPECT_THROW(run_benchmark(a, small_config(), fails), qm::Panic) << display_name(a);
    }
}

}  // namespace
}  // namespace qm::bench
