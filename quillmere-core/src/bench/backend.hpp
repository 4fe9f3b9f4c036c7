#pragma once
// The primitives the benchmark rows run on. The real ones come from OpenSSL, the shared
// ECDSA signer and PQClean; tests derive from Backend to put faults in.
// Failures of the random source, of signing and of memory are internal faults: they
// throw (qm::Panic) and end the benchmark thread, they are never row errors.
#include "bench/catalogue.hpp"
#include "bench/result.hpp"
#include "common/ecdsa_p256.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qm::bench {

using Bytes = std::vector<std::uint8_t>;
using Key32 = std::array<std::uint8_t, 32>;

struct EcdsaKeyPair {
    P256Secret secret{};
    P256PublicKey public_key{};
    EcdsaKeyPair() = default;
    EcdsaKeyPair(const EcdsaKeyPair&) = delete;
    EcdsaKeyPair& operator=(const EcdsaKeyPair&) = delete;
    ~EcdsaKeyPair();
};

// Verifies ECDSA P-256 signatures (SHA-256, r||s) under one key, parsed once.
class EcdsaVerifier {
public:
    virtual ~EcdsaVerifier() = default;
    virtual std::optional<std::string> verify(std::span<const std::uint8_t> message,
                                              const P256Signature& signature) = 0;  // error text
};

// X25519(a, B) for one fixed pair, with everything prepared for repeated calls.
class X25519Agreement {
public:
    virtual ~X25519Agreement() = default;
    virtual Key32 derive() = 0;
};

// AES-256-GCM under one key, 12-byte nonce, empty associated data, tag appended.
class AesGcm {
public:
    virtual ~AesGcm() = default;
    virtual bool encrypt(std::span<const std::uint8_t, 12> nonce, std::span<const std::uint8_t> plaintext,
                         Bytes& out) = 0;
    virtual bool decrypt(std::span<const std::uint8_t, 12> nonce, std::span<const std::uint8_t> ciphertext,
                         Bytes& out) = 0;
};

class Hasher {
public:
    virtual ~Hasher() = default;
    virtual void digest(std::span<const std::uint8_t> data, Key32& out) = 0;
};

class RsaKey {
public:
    virtual ~RsaKey() = default;
};

// Operations on one RSA key; the public ones run on the public key derived from it.
// OAEP and PSS with SHA-256 (also in MGF1), PSS with a 32-byte salt.
class RsaOps {
public:
    virtual ~RsaOps() = default;
    virtual Result<Bytes> oaep_encrypt(std::span<const std::uint8_t> message) = 0;
    virtual Result<Bytes> oaep_decrypt(std::span<const std::uint8_t> ciphertext) = 0;
    virtual Result<Bytes> pss_sign(std::span<const std::uint8_t> message) = 0;
    virtual std::optional<std::string> pss_verify(std::span<const std::uint8_t> message,
                                                  std::span<const std::uint8_t> signature) = 0;  // error text
    virtual std::optional<std::uint64_t> public_der_length() = 0;   // PKCS#1 RSAPublicKey
    virtual std::optional<std::uint64_t> private_der_length() = 0;  // PKCS#1 RSAPrivateKey, wiped after
};

struct KemSizes {
    std::size_t public_key, secret_key, ciphertext;
};
struct DsaSizes {
    std::size_t public_key, secret_key, signature;
};
KemSizes ml_kem_sizes(BenchAlgorithm a);
DsaSizes ml_dsa_sizes(BenchAlgorithm a);

class Backend {
public:
    virtual ~Backend() = default;

    virtual void os_random(std::span<std::uint8_t> out) const;

    // ECDSA P-256: secret from os_random, rejection-sampled into [1, n - 1].
    virtual void ecdsa_generate(EcdsaKeyPair& out) const;
    virtual P256Signature ecdsa_sign(const P256Secret& secret, std::span<const std::uint8_t> message) const;
    virtual std::unique_ptr<EcdsaVerifier> ecdsa_verifier(const P256PublicKey& key) const;
    // One verification with a verifier of its own.
    std::optional<std::string> ecdsa_verify(const P256PublicKey& key, std::span<const std::uint8_t> message,
                                            const P256Signature& signature) const;

    // X25519: the public key of a secret is X25519(secret, 9).
    virtual Key32 x25519_public(const Key32& secret) const;
    virtual std::unique_ptr<X25519Agreement> x25519_prepare(const Key32& secret, const Key32& peer_public) const;

    virtual std::unique_ptr<AesGcm> aes_gcm(const Key32& key) const;
    virtual std::unique_ptr<Hasher> hasher(BenchAlgorithm algorithm) const;  // SHA-256 or SHA3-256

    virtual Result<std::unique_ptr<RsaKey>> rsa_generate(std::uint32_t bits) const;
    virtual std::unique_ptr<RsaOps> rsa_prepare(const RsaKey& key) const;

    // ML-KEM / ML-DSA; buffers have the parameter set's sizes.
    virtual void kem_keypair(BenchAlgorithm a, std::span<std::uint8_t> pk, std::span<std::uint8_t> sk) const;
    virtual void kem_encaps(BenchAlgorithm a, std::span<std::uint8_t> ct, Key32& ss,
                            std::span<const std::uint8_t> pk) const;
    virtual void kem_decaps(BenchAlgorithm a, Key32& ss, std::span<const std::uint8_t> ct,
                            std::span<const std::uint8_t> sk) const;
    virtual void dsa_keypair(BenchAlgorithm a, std::span<std::uint8_t> pk, std::span<std::uint8_t> sk) const;
    // Deterministic (FIPS 204: rnd = 0^32), empty context; returns the signature length.
    virtual std::size_t dsa_sign(BenchAlgorithm a, std::span<std::uint8_t> sig, std::span<const std::uint8_t> message,
                                 std::span<const std::uint8_t> sk) const;
    virtual std::optional<std::string> dsa_verify(BenchAlgorithm a, std::span<const std::uint8_t> sig,
                                                  std::span<const std::uint8_t> message,
                                                  std::span<const std::uint8_t> pk) const;  // error text
};

// The real primitives.
const Backend& real_backend();

}  // namespace qm::bench
