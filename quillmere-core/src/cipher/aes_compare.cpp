/*
 * Produces the AES figures that are shown beside those of the toy cipher. aes_gcm_stream encrypts
 * zeros to expose the keystream, aes_encrypt_bytes XORs input with it, and aes_avalanche measures
 * raw block encryption separately. aes_comparison runs all three and gathers statistics, returning
 * the first error instead of a partial result. Key, nonce and avalanche seed are constants, so
 * equal inputs give equal figures.
 */
#include "cipher/aes_compare.hpp"

#include <algorithm>
#include <bit>
#include <memory>

#include <openssl/evp.h>

#include "common/random.hpp"

namespace qm::cipher {

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

constexpr std::size_t AES_BLOCK = 16;
constexpr unsigned AES_BITS = 128;

}  // namespace

Result<Bytes> aes_gcm_stream(std::size_t length) {
    Bytes out(length);
    // Nothing to encrypt, so no context is created and zeros.data() is never needed.
    if (length == 0) return out;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return Error{AEAD_ERROR};
    // The cipher is chosen first without a key, because the nonce length must be set before the
    // key and nonce are loaded.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(AES_COMPARISON_NONCE.size()),
                            nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, AES_COMPARISON_KEY.data(), AES_COMPARISON_NONCE.data()) != 1) {
        return Error{AEAD_ERROR};
    }
    // Zero plaintext in bounded chunks: EVP lengths are ints.
    constexpr std::size_t chunk = 1 << 16;
    // One buffer of zeros serves every chunk and is never larger than the request. A length of
    // 70,000 is encrypted as 65,536 and then 4,464 bytes.
    const std::vector<std::uint8_t> zeros(std::min(chunk, length), 0);
    std::size_t done = 0;
    while (done < length) {
        const std::size_t take = std::min(chunk, length - done);
        int written = 0;
        // GCM works as a stream, so each update must return as many bytes as it took; a different
        // count would leave gaps in out.
        if (EVP_EncryptUpdate(ctx.get(), out.data() + done, &written, zeros.data(), static_cast<int>(take)) != 1 ||
            static_cast<std::size_t>(written) != take) {
            return Error{AEAD_ERROR};
        }
        done += take;
    }
    // Finishing a GCM encryption writes no further ciphertext, but the call still needs somewhere
    // to point.
    std::uint8_t tail[AES_BLOCK];
    int written = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), tail, &written) != 1) return Error{AEAD_ERROR};
    return out;  // the tag is not part of the stream
}

// GCM ciphertext is plaintext XOR keystream, so this matches encrypting the bytes directly.
// Applying it twice returns the input.
Result<Bytes> aes_encrypt_bytes(std::span<const std::uint8_t> bytes) {
    auto stream = aes_gcm_stream(bytes.size());
    if (!stream) return Error{stream.error()};
    Bytes out = std::move(stream).value();
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] ^= bytes[i];
    return out;
}

Result<AesAvalanche> aes_avalanche(std::uint64_t samples, std::uint64_t seed) {
    const std::uint64_t s_count = samples == 0 ? 1 : samples;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    // ECB encrypts each block independently, so many unrelated blocks can share one call. Padding
    // is off because the input is always whole blocks.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, AES_COMPARISON_KEY.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
        return Error{AEAD_ERROR};
    }

    AesAvalanche result;
    // One bin for each possible count of flipped bits, 0 to 128. Bin 0 stays empty, since two
    // different blocks never encrypt to the same one.
    result.histogram.assign(AES_BITS + 1, 0);
    // One base block and its 128 one-bit neighbours, encrypted in one call.
    std::vector<std::uint8_t> in((AES_BITS + 1) * AES_BLOCK);
    std::vector<std::uint8_t> out(in.size());
    std::uint64_t total = 0;
    SplitMix64 rng(seed);
    for (std::uint64_t s = 0; s < s_count; ++s) {
        // The two draws must stay in this order: the first fills bytes 0 to 7, the second bytes 8
        // to 15, both high byte first.
        const std::uint64_t f = rng.next();
        const std::uint64_t e = rng.next();
        std::uint8_t block[AES_BLOCK];
        for (int i = 0; i < 8; ++i) {
            block[i] = static_cast<std::uint8_t>(f >> (56 - 8 * i));
            block[8 + i] = static_cast<std::uint8_t>(e >> (56 - 8 * i));
        }
        std::copy(block, block + AES_BLOCK, in.begin());
        for (unsigned bit = 0; bit < AES_BITS; ++bit) {
            std::uint8_t* nb = in.data() + (bit + 1) * AES_BLOCK;
            std::copy(block, block + AES_BLOCK, nb);
            // Bit 0 is the lowest bit of the last byte. Bit 10 flips mask 0x04 in byte 14, and bit
            // 127 flips mask 0x80 in byte 0.
            nb[AES_BLOCK - 1 - bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        }
        int written = 0;
        if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1 ||
            static_cast<std::size_t>(written) != in.size()) {
            return Error{AEAD_ERROR};
        }
        for (unsigned bit = 0; bit < AES_BITS; ++bit) {
            // Slot 0 holds the encrypted base block, so the neighbour for a bit sits one slot
            // further on.
            const std::uint8_t* c2 = out.data() + (bit + 1) * AES_BLOCK;
            unsigned w = 0;
            for (std::size_t k = 0; k < AES_BLOCK; ++k) w += std::popcount(static_cast<unsigned>(out[k] ^ c2[k]));
            ++result.histogram[w];
            total += w;
        }
    }
    // Divides by samples, by 128 flipped inputs and by 128 output bits. One sample averaging 64
    // flips totals 8,192, and 8,192 / 16,384 = 0.5.
    result.avalanche = static_cast<double>(total) / (static_cast<double>(s_count) * AES_BITS * AES_BITS);
    return result;
}

Result<AesComparison> aes_comparison(std::span<const std::uint8_t> plaintext, std::uint64_t samples) {
    auto stream = aes_gcm_stream(AES_STREAM_BYTES);
    if (!stream) return Error{stream.error()};
    auto ciphertext = aes_encrypt_bytes(plaintext);
    if (!ciphertext) return Error{ciphertext.error()};
    auto avalanche = aes_avalanche(samples, AES_AVALANCHE_SEED);
    if (!avalanche) return Error{avalanche.error()};

    AesComparison c;
    c.tests = randomness_tests(stream.value());
    c.stream_entropy = shannon_entropy(stream.value());
    c.ciphertext_histogram = byte_histogram(ciphertext.value());
    // Works from the histogram just built, so the ciphertext is not counted a second time.
    c.ciphertext_entropy = shannon_entropy(c.ciphertext_histogram);
    c.avalanche = avalanche.value().avalanche;
    c.avalanche_histogram = std::move(avalanche).value().histogram;
    return c;
}

}  // namespace qm::cipher
