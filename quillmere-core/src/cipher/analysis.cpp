/*
 * Parses the S-box and key typed as text, then builds the toy cipher and collects its
 * measurements. Both parsers turn the text into code points first, so a stray non-ASCII character
 * is judged whole. build_cipher fails if the settings cannot be built; otherwise it measures
 * avalanche, keystream, ciphertext and a decryption round trip. run_cipher_analysis wraps it and
 * adds the AES figures on request.
 */
#include "cipher/analysis.hpp"

#include <fmt/format.h>

#include "common/hex.hpp"
#include "common/random.hpp"
#include "common/text.hpp"

namespace qm::cipher {

namespace {

// Code points of the text; a byte that is not valid UTF-8 reads as U+FFFD, which no
// parser here accepts.
std::u32string code_points(std::string_view text) {
    std::u32string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (auto c = next_code_point(text, pos)) {
            out.push_back(*c);
        } else {
            out.push_back(U'\uFFFD');
            // Steps over one byte after a failed decode, so the loop always advances and can pick
            // up the next valid character.
            ++pos;
        }
    }
    return out;
}

int hex_value(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    return -1;
}

}  // namespace

// Separators are optional and may fall anywhere: "C56B" and "C, 5 6 B" give the same four digits.
// The digit at position i becomes entry i.
Result<Sbox> parse_sbox_hex(std::string_view text) {
    const std::u32string cps = code_points(text);
    // Looks at the whole text before counting, so a wrong character is reported as such and not as
    // a wrong number of digits.
    for (char32_t c : cps) {
        if (hex_value(c) < 0 && c != U',' && !is_white_space(c)) {
            return Error{"use hex digits 0-F separated by spaces or commas"};
        }
    }
    std::vector<std::uint8_t> digits;
    for (char32_t c : cps) {
        if (const int v = hex_value(c); v >= 0) digits.push_back(static_cast<std::uint8_t>(v));
    }
    if (digits.size() != 16) return Error{fmt::format("need exactly 16 hex digits, got {}", digits.size())};
    Sbox s{};
    std::copy(digits.begin(), digits.end(), s.begin());
    return s;
}

// Accepts outer white space, one 0x prefix, underscores or spaces between digits, and a leading
// plus. " 0x_1F " reads as 31.
Result<Key128> parse_key_hex(std::string_view text) {
    std::u32string cps = code_points(text);
    std::size_t begin = 0;
    std::size_t end = cps.size();
    while (begin < end && is_white_space(cps[begin])) ++begin;
    while (end > begin && is_white_space(cps[end - 1])) --end;
    // Must follow the trimming, or a space before the prefix would hide it. A bare "0x" leaves
    // nothing and is reported as an empty key.
    if (end - begin >= 2 && cps[begin] == U'0' && (cps[begin + 1] == U'x' || cps[begin + 1] == U'X')) begin += 2;
    std::u32string left;
    for (std::size_t i = begin; i < end; ++i) {
        if (cps[i] != U'_' && !is_white_space(cps[i])) left.push_back(cps[i]);
    }

    if (left.empty()) return Error{"key is empty"};
    if (left.size() > 32) return Error{fmt::format("key has {} hex digits; max is 32 (128 bits)", left.size())};
    std::size_t start = left[0] == U'+' ? 1 : 0;
    // A plus sign with no digit after it would otherwise pass the loop below and yield key 0.
    if (start == left.size()) return Error{"key must be hexadecimal (0-9, a-f)"};
    // The limit of 32 digits at 4 bits each fills 128 bits exactly, so the shifts never push a
    // digit out.
    unsigned __int128 value = 0;
    for (std::size_t i = start; i < left.size(); ++i) {
        const int v = hex_value(left[i]);
        if (v < 0) return Error{"key must be hexadecimal (0-9, a-f)"};
        value = (value << 4) | static_cast<unsigned>(v);
    }
    // Low half first. A 1 followed by sixteen zeros is 2^64 and gives {0, 1}.
    return Key128{static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64)};
}

Result<CipherAnalysis> build_cipher(const CipherSettings& settings, std::span<const std::uint8_t> plaintext,
                                    std::uint64_t samples) {
    auto built = build_spn(settings);
    if (!built) return Error{built.error()};
    const ToySpn& cipher = built.value();

    CipherAnalysis a;
    a.avalanche = per_round_avalanche(cipher, samples, AVALANCHE_SEED);
    const Bytes keystream = spn_keystream(cipher, KEYSTREAM_BYTES);
    const Bytes ciphertext = spn_encrypt_bytes(cipher, plaintext);

    a.decrypt_ok = true;
    SplitMix64 rng(DECRYPT_CHECK_SEED);
    for (unsigned i = 0; i < DECRYPT_CHECK_BLOCKS; ++i) {
        // The mask cuts the random number to the block width; extra high bits could not survive
        // the round trip and would look like a failure.
        const std::uint64_t x = rng.next() & cipher.mask();
        if (spn_decrypt(cipher, spn_encrypt_block(cipher, x)) != x) {
            a.decrypt_ok = false;
            break;
        }
    }

    const std::size_t bs = cipher.block_bytes();
    // Previews at most four blocks, with a space between them. Empty ciphertext leaves the text
    // empty.
    for (std::size_t b = 0; b < 4 && b * bs < ciphertext.size(); ++b) {
        if (b > 0) a.ciphertext_hex += ' ';
        a.ciphertext_hex += to_hex(std::span<const std::uint8_t>(ciphertext).subspan(b * bs, bs));
    }

    a.sbox = sbox_analysis(cipher.sbox);
    a.keystream_tests = randomness_tests(keystream);
    a.keystream_entropy = shannon_entropy(keystream);
    a.plaintext_histogram = byte_histogram(plaintext);
    a.ciphertext_histogram = byte_histogram(ciphertext);
    a.plaintext_entropy = shannon_entropy(a.plaintext_histogram);
    a.ciphertext_entropy = shannon_entropy(a.ciphertext_histogram);
    // Copied, because the cipher is a reference into built, which ends with this function.
    a.round_keys = cipher.round_keys;
    return a;
}

Result<CipherAnalysis> run_cipher_analysis(const CipherJobInput& input) {
    auto result = build_cipher(input.settings, input.plaintext, input.samples);
    if (!result) return result;
    if (input.with_aes) {
        auto aes = aes_comparison(input.plaintext, AES_COMPARISON_SAMPLES);
        // An AES failure discards the finished toy-cipher results too, so the caller gets either
        // everything it asked for or an error.
        if (!aes) return Error{aes.error()};
        result.value().aes = std::move(aes).value();
    }
    return result;
}

}  // namespace qm::cipher
