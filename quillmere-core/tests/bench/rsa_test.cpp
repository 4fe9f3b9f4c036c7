/*
 * Runs the RSA benchmark against a backend that does real RSA work but spoils one chosen step,
 * then checks the exact error text. A test sets the fault first; rsa_generate acts on it directly,
 * and rsa_prepare copies it into the Ops wrapper that the benchmark then uses to encrypt, decrypt,
 * sign and verify. Counters in the backend record how many keys were asked for and at what size.
 * Each case builds its own backend, so counts and faults do not carry over.
 */
#include "bench/backend.hpp"
#include "bench/runner.hpp"
#include "helpers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace qm::bench {
namespace {

using testing::small_config;

// One real key shared by the fault cases; each row then skips the slow generation.
struct RsaFaults : Backend {
    enum class Fault {
        None, EncryptFails, DecryptFails, ChangedByte, Short, Long, SignFails, VerifyFails, SecondOfThreeKeygens,
        NoKey, CorruptSignature
    } fault = Fault::None;
    // Mutable because rsa_generate is const but has to record each call.
    mutable int generations = 0;
    mutable std::vector<std::uint32_t> bits_asked;

    // Owns the real operations and forwards to them, so that everything but the chosen fault
    // behaves as in a normal run.
    struct Ops : RsaOps {
        std::unique_ptr<RsaOps> inner;
        Fault fault;
        Result<Bytes> oaep_encrypt(std::span<const std::uint8_t> m) override {
            if (fault == Fault::EncryptFails) return fail("data too large for key size");
            return inner->oaep_encrypt(m);
        }
        Result<Bytes> oaep_decrypt(std::span<const std::uint8_t> c) override {
            if (fault == Fault::DecryptFails) return fail("oaep decoding error");
            auto p = inner->oaep_decrypt(c);
            // A real failure goes back untouched; the faults below need a plaintext to change.
            // They cover the three ways a round trip can differ: same length with other content,
            // one byte less and one byte more.
            if (!p) return p;
            if (fault == Fault::ChangedByte) p->at(31) ^= 0x01;
            if (fault == Fault::Short) p->pop_back();
            if (fault == Fault::Long) p->push_back('!');
            return p;
        }
        Result<Bytes> pss_sign(std::span<const std::uint8_t> m) override {
            if (fault == Fault::SignFails) return fail("digest too big for rsa key");
            auto s = inner->pss_sign(m);
            // Signing itself still succeeds, so the damage can only be noticed when the real
            // verifier sees the signature.
            if (s && fault == Fault::CorruptSignature) s->at(5) ^= 0x40;
            return s;
        }
        std::optional<std::string> pss_verify(std::span<const std::uint8_t> m,
                                              std::span<const std::uint8_t> s) override {
            if (fault == Fault::VerifyFails) return std::string("invalid padding");
            return inner->pss_verify(m, s);
        }
        std::optional<std::uint64_t> public_der_length() override { return inner->public_der_length(); }
        std::optional<std::uint64_t> private_der_length() override { return inner->private_der_length(); }
    };

    Result<std::unique_ptr<RsaKey>> rsa_generate(std::uint32_t bits) const override {
        bits_asked.push_back(bits);
        // The call is counted before any fault is applied, so failed generations are in the total
        // too.
        const int n = ++generations;
        if (fault == Fault::SecondOfThreeKeygens && n == 2) return fail("second generation broke");
        // A success without a key: the benchmark has to check the pointer and not just the result.
        if (fault == Fault::NoKey) return std::unique_ptr<RsaKey>();
        return Backend::rsa_generate(bits);
    }
    std::unique_ptr<RsaOps> rsa_prepare(const RsaKey& key) const override {
        auto o = std::make_unique<Ops>();
        o->inner = Backend::rsa_prepare(key);
        // The fault is copied here, so it has to be set before the run starts; a later change
        // would not reach operations already prepared.
        o->fault = fault;
        return o;
    }
};

TEST(BenchRsa, ErrorTexts) {
    using F = RsaFaults::Fault;
    const struct {
        const char* name;
        F fault;
        std::uint64_t keygen_runs;
        std::string_view message;
    } cases[] = {
        {"OAEP encryption fails", F::EncryptFails, 1, "OAEP encrypt: data too large for key size"},
        {"OAEP decryption fails", F::DecryptFails, 1, "OAEP decrypt: oaep decoding error"},
        {"plaintext with a changed byte", F::ChangedByte, 1, "OAEP round-trip mismatch"},
        {"plaintext of 31 bytes", F::Short, 1, "OAEP round-trip mismatch"},
        {"plaintext of 33 bytes", F::Long, 1, "OAEP round-trip mismatch"},
        {"PSS signing fails", F::SignFails, 1, "PSS sign: digest too big for rsa key"},
        {"PSS verification fails", F::VerifyFails, 1, "PSS verify: invalid padding"},
        {"second of three generations fails", F::SecondOfThreeKeygens, 3,
         "key generation failed: second generation broke"},
        {"no key kept", F::NoKey, 2, "key generation produced no key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RsaFaults b;
        b.fault = c.fault;
        // The second field is the number of key generations: three where the second must fail, two
        // for the missing key, and one elsewhere.
        const BenchConfig config{3, c.keygen_runs, 1};
        const BenchOutcome out = run_benchmark(BenchAlgorithm::Rsa2048, config, b);
        // Asserted because error() is read next and has a meaning only when the run failed.
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.error(), c.message);
        // With three generations the second one fails, yet the third is still made, so the count
        // is 3.
        EXPECT_EQ(b.generations, int(c.keygen_runs)) << "every generation runs, a failed one too";
    }
}

TEST(BenchRsa, RealVerifierRejectsACorruptSignature) {
    RsaFaults b;
    b.fault = RsaFaults::Fault::CorruptSignature;
    const BenchOutcome out = run_benchmark(BenchAlgorithm::Rsa2048, small_config(), b);
    ASSERT_FALSE(out.ok());
    // rfind with position 0 matches only at the start, so this tests for the prefix. The rest
    // comes from the crypto library, so only its presence is checked and not its wording.
    EXPECT_EQ(out.error().rfind("PSS verify: ", 0), 0u) << out.error();
    EXPECT_GT(out.error().size(), std::string("PSS verify: ").size());
}

TEST(BenchRsa, DispatchPassesTheModulusSize) {
    for (auto [a, bits] : {std::pair{BenchAlgorithm::Rsa2048, 2048u}, std::pair{BenchAlgorithm::Rsa3072, 3072u}}) {
        RsaFaults b;
        // With this fault no real key is generated, which keeps the test quick, while the
        // requested size is still recorded.
        b.fault = RsaFaults::Fault::NoKey;
        const BenchOutcome out = run_benchmark(a, BenchConfig{1, 2, 1}, b);
        EXPECT_EQ(out.error(), "key generation produced no key");
        // Two generations are configured, so the size must appear twice: {2048, 2048} for
        // RSA-2048.
        EXPECT_EQ(b.bits_asked, (std::vector<std::uint32_t>{bits, bits})) << display_name(a);
    }
}

}  // namespace
}  // namespace qm::bench
