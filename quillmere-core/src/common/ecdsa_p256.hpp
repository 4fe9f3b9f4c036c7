#pragma once
// ECDSA over P-256 with SHA-256 and deterministic nonces (RFC 6979), on OpenSSL's
// curve and big-number arithmetic. Keys and signatures travel as plain bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace qm {

using P256Secret = std::array<std::uint8_t, 32>;      // big-endian scalar d, 0 < d < n
using P256PublicKey = std::array<std::uint8_t, 65>;   // SEC1 uncompressed: 0x04, X, Y
using P256Signature = std::array<std::uint8_t, 64>;   // r then s, 32 bytes big-endian each

// The group order n, big-endian.
const std::array<std::uint8_t, 32>& p256_order();

// True when the bytes, read big-endian, lie in [1, n - 1].
bool p256_scalar_in_range(std::span<const std::uint8_t, 32> v);

// d·G for a secret in range; nothing for 0 or d >= n.
std::optional<P256PublicKey> p256_public_key(std::span<const std::uint8_t, 32> secret);

// The first RFC 6979 (section 3.2, HMAC-SHA-256) nonce candidate that lies in [1, n - 1];
// all zeros if the library fails.
P256Secret rfc6979_nonce(std::span<const std::uint8_t, 32> secret, std::span<const std::uint8_t, 32> digest);

// r||s over a SHA-256 digest, or over the SHA-256 of a message. s is never normalised to
// the low half. Nothing when the secret is out of range or the library fails.
std::optional<P256Signature> ecdsa_p256_sign_digest(std::span<const std::uint8_t, 32> secret,
                                                    std::span<const std::uint8_t, 32> digest);
std::optional<P256Signature> ecdsa_p256_sign(std::span<const std::uint8_t, 32> secret,
                                             std::span<const std::uint8_t> message);

// False for any malformed key or signature, or a mismatch.
bool ecdsa_p256_verify_digest(std::span<const std::uint8_t, 65> public_key,
                              std::span<const std::uint8_t, 32> digest,
                              std::span<const std::uint8_t, 64> signature);
bool ecdsa_p256_verify(std::span<const std::uint8_t, 65> public_key, std::span<const std::uint8_t> message,
                       std::span<const std::uint8_t, 64> signature);

}  // namespace qm
