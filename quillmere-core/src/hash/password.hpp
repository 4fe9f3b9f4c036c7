#pragma once
// Password storage schemes, verification of stored Argon2 strings and the attacker model.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hash/error.hpp"

namespace qm::hash {

enum class PasswordScheme : std::uint8_t { Sha256Plain = 0, Sha256Salted = 1, Pbkdf2Sha256 = 2, Argon2id = 3 };

inline constexpr std::array<PasswordScheme, 4> PASSWORD_SCHEMES = {
    PasswordScheme::Sha256Plain, PasswordScheme::Sha256Salted, PasswordScheme::Pbkdf2Sha256,
    PasswordScheme::Argon2id};
inline constexpr std::array<std::string_view, 4> PASSWORD_SCHEME_LABELS = {
    "SHA-256 (unsalted)", "SHA-256 + salt", "PBKDF2-HMAC-SHA256", "Argon2id"};

constexpr std::string_view scheme_label(PasswordScheme s) {
    return PASSWORD_SCHEME_LABELS[static_cast<std::size_t>(s)];
}

struct PasswordParams {
    std::uint32_t iterations = 600000;  // PBKDF2
    std::uint32_t memory_kib = 19456;   // Argon2id m
    std::uint32_t passes = 2;           // Argon2id t
    std::uint32_t lanes = 1;            // Argon2id p
    bool operator==(const PasswordParams&) const = default;
};

// OWASP minimums.
inline constexpr PasswordParams DEFAULT_PASSWORD_PARAMS{600000, 19456, 2, 1};

struct SchemeOutcome {
    std::string stored;                // what a server keeps in its user table
    std::chrono::nanoseconds elapsed{0};  // monotonic clock, the whole scheme
    PasswordScheme scheme = PasswordScheme::Sha256Plain;
};

struct PasswordAnalysis {
    std::uint64_t chars = 0;  // Unicode scalar values
    double entropy_bits = 0.0;
    std::uint32_t pool = 0;   // assumed alphabet size
    bool lower = false;
    bool upper = false;
    bool digit = false;
    bool symbol = false;
    bool other = false;
    bool common = false;
};

struct PasswordReport {
    std::vector<SchemeOutcome> outcomes;  // in arrival order
    PasswordAnalysis analysis;
    PasswordParams params;               // the copy the job used
};

inline constexpr std::size_t SALT_LEN = 16;

// Lowercase, 5 to 10 printable ASCII characters each.
extern const std::array<std::string_view, 30> COMMON_PASSWORDS;

inline constexpr double GPU_GUESS_RATE = 1e10;
inline constexpr double ARGON2_GPU_FACTOR = 100.0;

// The salt is the caller's: the core never draws one.
HashResult<SchemeOutcome> hash_password(PasswordScheme scheme, std::span<const std::uint8_t> password,
                                        std::span<const std::uint8_t> salt, const PasswordParams& params);
HashResult<SchemeOutcome> hash_password(PasswordScheme scheme, std::string_view password,
                                        std::span<const std::uint8_t> salt, const PasswordParams& params);

HashResult<std::vector<std::uint8_t>> pbkdf2_sha256(std::span<const std::uint8_t> password,
                                                    std::span<const std::uint8_t> salt, std::uint32_t iterations,
                                                    std::size_t length);

// Stored-string parameters beyond these are refused as a non-match before anything is allocated:
// the string may come from anywhere, and m is in KiB.
inline constexpr std::uint32_t VERIFY_MAX_MEMORY_KIB = 4u * 1024 * 1024;  // 4 GiB
inline constexpr std::uint32_t VERIFY_MAX_PASSES = 100;
inline constexpr std::uint32_t VERIFY_MAX_LANES = 255;

// MalformedHash only for a text that is no PHC string; every other problem is a non-match.
HashResult<bool> verify_phc(std::span<const std::uint8_t> password, std::string_view stored);
HashResult<bool> verify_phc(std::string_view password, std::string_view stored);

double attacker_guess_rate(PasswordScheme scheme, const PasswordParams& params, std::chrono::nanoseconds measured);
std::string format_crack_time(double seconds);
PasswordAnalysis analyse_password(std::string_view password);

}  // namespace qm::hash
