#include "hash/password.hpp"

#include <argon2.h>
#include <fmt/format.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "common/format.hpp"
#include "common/hex.hpp"
#include "common/panic.hpp"
#include "common/text.hpp"
#include "hash/digest.hpp"
#include "hash/phc.hpp"

namespace qm::hash {

const std::array<std::string_view, 30> COMMON_PASSWORDS = {
    "123456",   "123456789", "12345",    "12345678", "1234567",  "111111",     "1234567890", "123123",
    "000000",   "password",  "qwerty",   "abc123",   "passw0rd", "iloveyou",   "1qaz2wsx",   "dragon",
    "monkey",   "letmein",   "football", "baseball", "sunshine", "princess",   "welcome",    "shadow",
    "superman", "master",    "qwertyuiop", "admin",  "1q2w3e4r", "trustno1",
};

namespace {

std::span<const std::uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string sha256_hex(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::uint8_t out[32];
    unsigned int len = 0;
    const bool ok = ctx != nullptr && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
                    EVP_DigestUpdate(ctx, first.data(), first.size()) == 1 &&
                    EVP_DigestUpdate(ctx, second.data(), second.size()) == 1 &&
                    EVP_DigestFinal_ex(ctx, out, &len) == 1 && len == sizeof out;
    EVP_MD_CTX_free(ctx);
    if (!ok) qm::panic("OpenSSL SHA-256 failed");
    return qm::to_hex(std::span<const std::uint8_t>(out, sizeof out));
}

HashResult<std::string> argon2id_phc(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                                     const PasswordParams& p) {
    constexpr std::size_t hash_len = 32;
    std::uint8_t raw[hash_len];
    std::string encoded(argon2_encodedlen(p.passes, p.memory_kib, p.lanes, static_cast<std::uint32_t>(salt.size()),
                                          hash_len, Argon2_id) + 1,
                        '\0');
    const int rc = argon2_hash(p.passes, p.memory_kib, p.lanes, password.data(), password.size(), salt.data(),
                               salt.size(), raw, hash_len, encoded.data(), encoded.size(), Argon2_id,
                               ARGON2_VERSION_13);
    if (rc != ARGON2_OK) return HashError::invalid_params(std::string("Argon2: ") + argon2_error_message(rc));
    encoded.resize(std::strlen(encoded.c_str()));
    return encoded;
}

std::optional<std::uint32_t> parse_u32(std::string_view digits) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return v;
}

struct Argon2Cost {
    std::uint32_t m = 0, t = 0, p = 0;
};

// Exactly m, t and p, each once, as decimal 32-bit numbers.
std::optional<Argon2Cost> argon2_cost(const std::vector<PhcParam>& params) {
    std::optional<std::uint32_t> m, t, p;
    for (const auto& param : params) {
        std::optional<std::uint32_t>* slot = param.name == "m" ? &m : param.name == "t" ? &t : param.name == "p" ? &p
                                                                                                              : nullptr;
        if (slot == nullptr) return std::nullopt;
        *slot = parse_u32(param.value);
        if (!*slot) return std::nullopt;
    }
    if (!m || !t || !p) return std::nullopt;
    return Argon2Cost{*m, *t, *p};
}

}  // namespace

HashResult<std::vector<std::uint8_t>> pbkdf2_sha256(std::span<const std::uint8_t> password,
                                                    std::span<const std::uint8_t> salt, std::uint32_t iterations,
                                                    std::size_t length) {
    if (iterations == 0) return HashError::invalid_params("PBKDF2 needs at least 1 iteration");
    if (length == 0) return HashError::invalid_params("output length must be > 0");

    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_PBKDF2, nullptr);
    EVP_KDF_CTX* ctx = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
    EVP_KDF_free(kdf);
    if (ctx == nullptr) qm::panic("OpenSSL PBKDF2 is unavailable");

    // OpenSSL wants non-null buffers even when they are empty.
    static const std::uint8_t none = 0;
    std::uint64_t iter = iterations;
    int pkcs5_mode = 1;  // plain RFC 8018: no SP 800-132 minimums on salt, key or iterations
    char digest_name[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD,
                                          const_cast<std::uint8_t*>(password.empty() ? &none : password.data()),
                                          password.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT,
                                          const_cast<std::uint8_t*>(salt.empty() ? &none : salt.data()), salt.size()),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_ITER, &iter),
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest_name, 0),
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_PKCS5, &pkcs5_mode),
        OSSL_PARAM_construct_end(),
    };
    std::vector<std::uint8_t> out(length);
    const int ok = EVP_KDF_derive(ctx, out.data(), out.size(), params);
    EVP_KDF_CTX_free(ctx);
    if (ok != 1) qm::panic("OpenSSL PBKDF2 failed");
    return out;
}

HashResult<SchemeOutcome> hash_password(PasswordScheme scheme, std::span<const std::uint8_t> password,
                                        std::span<const std::uint8_t> salt, const PasswordParams& params) {
    const auto start = std::chrono::steady_clock::now();
    SchemeOutcome outcome;
    outcome.scheme = scheme;
    switch (scheme) {
    case PasswordScheme::Sha256Plain:
        outcome.stored = sha256_hex(password, {});
        break;
    case PasswordScheme::Sha256Salted:
        outcome.stored = qm::to_hex(salt) + "$" + sha256_hex(salt, password);
        break;
    case PasswordScheme::Pbkdf2Sha256: {
        auto dk = pbkdf2_sha256(password, salt, params.iterations, 32);
        if (!dk.ok()) return dk.error();
        outcome.stored = fmt::format("pbkdf2-sha256${}${}${}", params.iterations, qm::to_hex(salt), qm::to_hex(dk.value()));
        break;
    }
    case PasswordScheme::Argon2id: {
        auto phc = argon2id_phc(password, salt, params);
        if (!phc.ok()) return phc.error();
        outcome.stored = std::move(phc).value();
        break;
    }
    }
    outcome.elapsed = std::max(std::chrono::steady_clock::now() - start, std::chrono::steady_clock::duration::zero());
    return outcome;
}

HashResult<SchemeOutcome> hash_password(PasswordScheme scheme, std::string_view password,
                                        std::span<const std::uint8_t> salt, const PasswordParams& params) {
    return hash_password(scheme, as_bytes(password), salt, params);
}

HashResult<bool> verify_phc(std::span<const std::uint8_t> password, std::string_view stored) {
    auto parsed = parse_phc(stored);
    if (!parsed.ok()) return parsed.error();
    const PhcString& phc = parsed.value();

    argon2_type type;
    if (phc.id == "argon2id") type = Argon2_id;
    else if (phc.id == "argon2i") type = Argon2_i;
    else if (phc.id == "argon2d") type = Argon2_d;
    else return false;

    std::uint32_t version = ARGON2_VERSION_13;
    if (phc.version) {
        const auto v = parse_u32(*phc.version);
        if (!v || (*v != ARGON2_VERSION_10 && *v != ARGON2_VERSION_13)) return false;
        version = *v;
    }
    if (!phc.salt || !phc.hash) return false;

    const auto cost = argon2_cost(phc.params);
    if (!cost) return false;
    if (cost->m > VERIFY_MAX_MEMORY_KIB || cost->t > VERIFY_MAX_PASSES || cost->p > VERIFY_MAX_LANES) return false;

    const auto& expected = *phc.hash;
    std::vector<std::uint8_t> computed(expected.size());
    const int rc = argon2_hash(cost->t, cost->m, cost->p, password.data(), password.size(), phc.salt->data(),
                               phc.salt->size(), computed.data(), computed.size(), nullptr, 0, type, version);
    if (rc != ARGON2_OK) return false;
    return CRYPTO_memcmp(computed.data(), expected.data(), expected.size()) == 0;
}

HashResult<bool> verify_phc(std::string_view password, std::string_view stored) {
    return verify_phc(as_bytes(password), stored);
}

double attacker_guess_rate(PasswordScheme scheme, const PasswordParams& params, std::chrono::nanoseconds measured) {
    switch (scheme) {
    case PasswordScheme::Sha256Plain:
    case PasswordScheme::Sha256Salted:
        return GPU_GUESS_RATE;
    case PasswordScheme::Pbkdf2Sha256:
        // Two SHA-256 compressions per iteration.
        return GPU_GUESS_RATE / (2.0 * std::max<double>(params.iterations, 1.0));
    case PasswordScheme::Argon2id: {
        const double seconds = static_cast<double>(measured.count()) / 1e9;
        return ARGON2_GPU_FACTOR / std::max(seconds, 1e-6);
    }
    }
    return 0.0;
}

std::string format_crack_time(double x) {
    constexpr double year = 31557600.0;  // 365.25 days
    if (!std::isfinite(x)) return "forever";
    if (x < 0.001) return "instant";
    if (x < 1) return fmt::format("{:.0f} ms", x * 1000);
    if (x < 60) return fmt::format("{:.1f} seconds", x);
    if (x < 3600) return fmt::format("{:.1f} minutes", x / 60);
    if (x < 86400) return fmt::format("{:.1f} hours", x / 3600);
    if (x < year) return fmt::format("{:.1f} days", x / 86400);
    const double y = x / year;
    if (y < 10000) return fmt::format("{:.1f} years", y);
    if (y < 1.38e10) return qm::float_exp_prec(y, 1) + " years";
    return qm::float_exp_prec(y, 1) + " years (> age of universe)";
}

PasswordAnalysis analyse_password(std::string_view password) {
    PasswordAnalysis a;
    const std::string text = qm::is_valid_utf8(password) ? std::string(password) : qm::utf8_lossy(password);

    std::string lowered;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(lowered);
    a.common = std::any_of(COMMON_PASSWORDS.begin(), COMMON_PASSWORDS.end(),
                           [&](std::string_view w) { return w.size() == lowered.size() && w == lowered; });

    std::size_t pos = 0;
    while (auto c = qm::next_code_point(text, pos)) {
        ++a.chars;
        const char32_t ch = *c;
        if (ch >= 'a' && ch <= 'z') a.lower = true;
        else if (ch >= 'A' && ch <= 'Z') a.upper = true;
        else if (ch >= '0' && ch <= '9') a.digit = true;
        else if (ch >= 32 && ch <= 126) a.symbol = true;
        else a.other = true;
    }
    a.pool = (a.lower ? 26 : 0) + (a.upper ? 26 : 0) + (a.digit ? 10 : 0) + (a.symbol ? 33 : 0) + (a.other ? 100 : 0);
    a.entropy_bits = a.pool >= 2 ? static_cast<double>(a.chars) * std::log2(static_cast<double>(a.pool)) : 0.0;
    return a;
}

}  // namespace qm::hash
