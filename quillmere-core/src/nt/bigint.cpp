/*
 * Converts big integers from and to text and draws random ones. parse_int strips the minus sign
 * and leaves the rest to parse_uint, which reports bad input as an error; broken preconditions of
 * the random functions panic instead. Those build on each other: random_range shifts random_below,
 * which redraws from random_bits until a value fits.
 */
#include "nt/bigint.hpp"

#include <vector>

#include "common/panic.hpp"
#include "common/text.hpp"

namespace qm::nt {

namespace {

// Gives up to 35, for z; the caller refuses digits not below its radix, so 'g' fails in
// hexadecimal with 16.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

// Drops white space and "_" anywhere; bytes that are not valid UTF-8 are kept (they fail later).
std::string without_separators(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t start = pos;
        auto cp = next_code_point(text, pos);
        if (!cp) {
            out.push_back(text[pos]);
            ++pos;
            continue;
        }
        if (*cp == U'_' || is_white_space(*cp)) continue;
        out.append(text.substr(start, pos - start));
    }
    return out;
}

}  // namespace

Result<mpz_class> parse_uint(std::string_view text) {
    const std::string cleaned = without_separators(text);
    if (cleaned.empty()) return fail(EMPTY_NUMBER);
    std::string_view digits = cleaned;
    int radix = 10;
    // Separators are already gone, so "0 x_ff" also counts as hexadecimal. A bare "0x" leaves no
    // digits and is refused.
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        radix = 16;
    }
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    bool valid = !digits.empty();
    for (char c : digits) {
        int v = digit_value(c);
        if (v < 0 || v >= radix) {
            valid = false;
            break;
        }
    }
    if (!valid) {
        std::string message = "'";
        message.append(text).append("' is not a non-negative integer");
        return fail(std::move(message));
    }
    // Validated above, so GMP's own leniency (blanks, signs) never comes into play.
    mpz_class n;
    if (mpz_set_str(n.get_mpz_t(), std::string(digits).c_str(), radix) != 0)
        panic("parse_uint: validated digits rejected");
    return n;
}

Result<mpz_class> parse_int(std::string_view text) {
    std::string_view trimmed = trim_white_space(text);
    if (!trimmed.empty() && trimmed[0] == '-') {
        // parse_uint drops separators, so "- 5" gives -5; a second minus is refused as a
        // non-digit.
        auto magnitude = parse_uint(trimmed.substr(1));
        if (!magnitude) return magnitude;
        return mpz_class(-magnitude.value());
    }
    return parse_uint(trimmed);
}

std::string int_to_text(const mpz_class& n) {
    if (n == 0) return {};
    std::size_t count = 0;
    // For 18537, which is 0x4869, 15 bits round up to 2 bytes and the text is "Hi".
    std::vector<unsigned char> bytes((mpz_sizeinbase(n.get_mpz_t(), 2) + 7) / 8);
    mpz_export(bytes.data(), &count, 1, 1, 1, 0, n.get_mpz_t());
    return utf8_lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()), count));
}

// Leading zero bytes add nothing to the number, so int_to_text cannot bring them back.
mpz_class text_to_int(std::string_view bytes) {
    mpz_class n;
    if (!bytes.empty()) mpz_import(n.get_mpz_t(), bytes.size(), 1, 1, 1, 0, bytes.data());
    return n;
}

mpz_class random_bits(ChaCha12& rng, std::uint64_t bits) {
    if (bits == 0) return 0;
    std::vector<std::uint8_t> buf(bits / 8 + (bits % 8 != 0 ? 1 : 0));
    rng.fill_bytes(buf);
    // The last byte is the most significant, as the order -1 below says, so the surplus bits are
    // cut there: 10 bits take 2 bytes and shift by 6, while 16 bits shift by 0.
    buf.back() >>= (8 - bits % 8) % 8;
    mpz_class x;
    mpz_import(x.get_mpz_t(), buf.size(), -1, 1, 0, 0, buf.data());
    return x;
}

mpz_class random_below(ChaCha12& rng, const mpz_class& bound) {
    if (bound <= 0) panic("random_below: bound must be > 0");
    // 2^k is at most twice the bound, so at least half of the possible draws fit: for 10, k is 4
    // and 10..15 are redrawn.
    const std::uint64_t k = mpz_sizeinbase(bound.get_mpz_t(), 2);
    for (;;) {
        mpz_class x = random_bits(rng, k);
        if (x < bound) return x;
    }
}

mpz_class random_range(ChaCha12& rng, const mpz_class& lo, const mpz_class& hi) {
    if (lo >= hi) panic("random_range: need lo < hi");
    return lo + random_below(rng, hi - lo);
}

std::uint64_t random_int_from_2(ChaCha12& rng, std::uint64_t n) {
    // Checked before n - 2, which is unsigned and would wrap for n below 2.
    if (n < 3) panic("random_int_from_2: empty range 2..n-1");
    return 2 + rng.below(n - 2);
}

WalkStep step_new(std::string_view label, std::string detail) {
    return WalkStep{std::string(label), std::move(detail)};
}

std::string dec(const mpz_class& n) { return n.get_str(10); }

}  // namespace qm::nt
