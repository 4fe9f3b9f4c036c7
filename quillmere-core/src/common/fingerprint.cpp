/*
 * Hashes a program's source and key text into one 64-bit number through OpenSSL's SipHash. The
 * hashing steps form a single short-circuit chain, so the context is freed in one place whether or
 * not a step fails. A failure then ends in a panic, never in a made-up fingerprint.
 */
#include "common/fingerprint.hpp"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>

#include "common/panic.hpp"
#include "common/text.hpp"

namespace qm {

std::uint64_t program_fingerprint(std::string_view source, std::string_view key_text) {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
    if (mac == nullptr) panic("SipHash is not available");
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    // The context holds its own reference to the algorithm, so this one can go at once.
    EVP_MAC_free(mac);
    if (ctx == nullptr) panic("SipHash context allocation failed");

    // Rounds and size must be given: OpenSSL would otherwise use 2 and 4 rounds and a 16-byte
    // result.
    unsigned int c_rounds = 1, d_rounds = 3;
    std::size_t size = 8;
    const std::array<unsigned char, 16> key{};
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
        OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds),
        OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
        OSSL_PARAM_construct_end(),
    };
    // The separator marks where the source ends: "ab" with "c" and "a" with "bc" feed different
    // bytes.
    const unsigned char separator = 0xFF;
    const std::string_view key_trimmed = trim_white_space(key_text);
    std::array<unsigned char, 8> out{};
    std::size_t out_len = 0;
    const bool ok = EVP_MAC_init(ctx, key.data(), key.size(), params) == 1 &&
                    EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(source.data()), source.size()) == 1 &&
                    EVP_MAC_update(ctx, &separator, 1) == 1 &&
                    EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(key_trimmed.data()),
                                   key_trimmed.size()) == 1 &&
                    EVP_MAC_update(ctx, &separator, 1) == 1 &&
                    EVP_MAC_final(ctx, out.data(), &out_len, out.size()) == 1 && out_len == 8;
    EVP_MAC_CTX_free(ctx);
    if (!ok) panic("SipHash computation failed");
    std::uint64_t digest = 0;
    // Reads the result little-endian: out[7] ends up as the top byte.
    for (int i = 7; i >= 0; --i) digest = (digest << 8) | out[static_cast<std::size_t>(i)];
    return digest;
}

}  // namespace qm
