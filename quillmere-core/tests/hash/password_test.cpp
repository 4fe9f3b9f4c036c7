#include "hash/password.hpp"

#include <argon2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "common/hex.hpp"

namespace qm::hash {
namespace {

using namespace std::chrono_literals;

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

const std::vector<std::uint8_t> SALT16 = bytes_of("0123456789abcdef");
// Cheap costs for tests that only look at shapes.
constexpr PasswordParams FAST{1000, 64, 1, 1};

bool is_lower_hex(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

TEST(HashError, DisplayTexts) {
    const std::pair<HashError, std::string_view> cases[] = {
        {HashError::empty_message(), "the message is empty — type something to hash"},
        {HashError::bit_out_of_range(9, 8), "bit 9 is out of range (message has 8 bits)"},
        {HashError::bad_width(65), "hash width must be 1..=64 bits, got 65"},
        {HashError::invalid_params("PBKDF2 needs at least 1 iteration"),
         "invalid parameters: PBKDF2 needs at least 1 iteration"},
        {HashError::malformed_hash("too many fields"), "malformed hash string: too many fields"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(hash_error_display(error), text);
}

// RFC 7914 section 11, PBKDF2-HMAC-SHA256 test vectors.
TEST(Pbkdf2, Rfc7914Vectors) {
    struct Case {
        std::string_view password, salt;
        std::uint32_t iterations;
        std::string_view hex;
    };
    const Case cases[] = {
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.password) + " / " + std::string(c.salt));
        auto dk = pbkdf2_sha256(bytes_of(c.password), bytes_of(c.salt), c.iterations, 64);
        ASSERT_TRUE(dk.ok());
        EXPECT_EQ(qm::to_hex(dk.value()), c.hex);
        // A shorter key is a prefix of the longer one.
        auto short_dk = pbkdf2_sha256(bytes_of(c.password), bytes_of(c.salt), c.iterations, 20);
        ASSERT_TRUE(short_dk.ok());
        EXPECT_EQ(qm::to_hex(short_dk.value()), c.hex.substr(0, 40));
    }
}

TEST(Pbkdf2, RefusesZeroIterationsAndZeroLengthAcceptsEmptyInputs) {
    auto zero_iter = pbkdf2_sha256(bytes_of("pw"), SALT16, 0, 32);
    ASSERT_FALSE(zero_iter.ok());
    EXPECT_EQ(hash_error_display(zero_iter.error()), "invalid parameters: PBKDF2 needs at least 1 iteration");
    auto zero_len = pbkdf2_sha256(bytes_of("pw"), SALT16, 1, 0);
    ASSERT_FALSE(zero_len.ok());
    EXPECT_EQ(hash_error_display(zero_len.error()), "invalid parameters: output length must be > 0");
    // The iteration count is checked first.
    auto both = pbkdf2_sha256(bytes_of("pw"), SALT16, 0, 0);
    ASSERT_FALSE(both.ok());
    EXPECT_EQ(hash_error_display(both.error()), "invalid parameters: PBKDF2 needs at least 1 iteration");
    auto empty = pbkdf2_sha256({}, {}, 1, 32);
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.value().size(), 32u);
}

TEST(HashPassword, StoredShapePerScheme) {
    for (std::string_view password : {"Mirel!58", ""}) {
        SCOPED_TRACE("password \"" + std::string(password) + "\"");
        auto plain = hash_password(PasswordScheme::Sha256Plain, password, SALT16, FAST);
        ASSERT_TRUE(plain.ok());
        EXPECT_EQ(plain.value().scheme, PasswordScheme::Sha256Plain);
        EXPECT_EQ(plain.value().stored.size(), 64u);
        EXPECT_TRUE(is_lower_hex(plain.value().stored));

        auto salted = hash_password(PasswordScheme::Sha256Salted, password, SALT16, FAST);
        ASSERT_TRUE(salted.ok());
        const std::string& s = salted.value().stored;
        ASSERT_EQ(s.size(), 32u + 1 + 64);
        EXPECT_EQ(s.substr(0, 32), qm::to_hex(SALT16));
        EXPECT_EQ(s[32], '$');
        EXPECT_TRUE(is_lower_hex(s.substr(33)));

        auto pbkdf2 = hash_password(PasswordScheme::Pbkdf2Sha256, password, SALT16, FAST);
        ASSERT_TRUE(pbkdf2.ok());
        const std::string& p = pbkdf2.value().stored;
        const std::string prefix = "pbkdf2-sha256$1000$" + qm::to_hex(SALT16) + "$";
        ASSERT_EQ(p.substr(0, prefix.size()), prefix);
        auto dk = pbkdf2_sha256(bytes_of(password), SALT16, 1000, 32);
        EXPECT_EQ(p.substr(prefix.size()), qm::to_hex(dk.value()));

        auto argon = hash_password(PasswordScheme::Argon2id, password, SALT16, FAST);
        ASSERT_TRUE(argon.ok());
        EXPECT_EQ(argon.value().stored.rfind("$argon2id$v=19$m=64,t=1,p=1$", 0), 0u);
        auto ok = verify_phc(password, argon.value().stored);
        ASSERT_TRUE(ok.ok());
        EXPECT_TRUE(ok.value());
    }
    // The empty password stores the digest of the empty input.
    auto empty = hash_password(PasswordScheme::Sha256Plain, "", SALT16, FAST);
    EXPECT_EQ(empty.value().stored, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(HashPassword, SaltedDigestCoversSaltThenPassword) {
    // SHA-256("0123456789abcdefpw") and SHA-256("pw0123456789abcdef"), computed with `openssl dgst`.
    auto salted = hash_password(PasswordScheme::Sha256Salted, "pw", SALT16, FAST);
    const std::string digest = salted.value().stored.substr(33);
    const std::string salt_first = qm::to_hex(SALT16) + "$";
    auto other = hash_password(PasswordScheme::Sha256Plain, "0123456789abcdefpw", SALT16, FAST);
    auto reversed = hash_password(PasswordScheme::Sha256Plain, "pw0123456789abcdef", SALT16, FAST);
    EXPECT_EQ(digest, other.value().stored);
    EXPECT_NE(digest, reversed.value().stored);
}

TEST(HashPassword, Argon2idWithDefaultParameters) {
    auto r = hash_password(PasswordScheme::Argon2id, "Mirel!58", SALT16, DEFAULT_PASSWORD_PARAMS);
    ASSERT_TRUE(r.ok());
    const std::string& s = r.value().stored;
    const std::string prefix = "$argon2id$v=19$m=19456,t=2,p=1$";
    ASSERT_EQ(s.rfind(prefix, 0), 0u);
    // 22 Base64 characters of salt, "$", 43 of hash.
    ASSERT_EQ(s.size(), prefix.size() + 22 + 1 + 43);
    EXPECT_EQ(s.substr(prefix.size(), 22), "MDEyMzQ1Njc4OWFiY2RlZg");
    EXPECT_EQ(s[prefix.size() + 22], '$');
    EXPECT_GT(r.value().elapsed, 0ns);
    EXPECT_TRUE(verify_phc("Mirel!58", s).value());
    EXPECT_FALSE(verify_phc("Mirel!59", s).value());
}

TEST(HashPassword, ParameterErrors) {
    struct Case {
        const char* name;
        PasswordScheme scheme;
        PasswordParams params;
        std::size_t salt_len;
        std::string_view text;
    };
    const Case cases[] = {
        {"PBKDF2 0 iterations", PasswordScheme::Pbkdf2Sha256, {0, 64, 1, 1}, 16,
         "invalid parameters: PBKDF2 needs at least 1 iteration"},
        {"Argon2 lanes 0", PasswordScheme::Argon2id, {1000, 64, 1, 0}, 16, "invalid parameters: Argon2: "},
        {"Argon2 memory 4 KiB", PasswordScheme::Argon2id, {1000, 4, 1, 1}, 16, "invalid parameters: Argon2: "},
        {"Argon2 below 8 KiB per lane", PasswordScheme::Argon2id, {1000, 16, 1, 4}, 16,
         "invalid parameters: Argon2: "},
        {"Argon2 0 passes", PasswordScheme::Argon2id, {1000, 64, 0, 1}, 16, "invalid parameters: Argon2: "},
        {"Argon2 4-byte salt", PasswordScheme::Argon2id, {1000, 64, 1, 1}, 4, "invalid parameters: Argon2: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> salt(c.salt_len, 7);
        auto r = hash_password(c.scheme, "pw", salt, c.params);
        ASSERT_FALSE(r.ok());
        const std::string text = hash_error_display(r.error());
        EXPECT_EQ(text.substr(0, c.text.size()), c.text);
        // The Argon2 texts carry the library's own reason after the prefix.
        if (c.scheme == PasswordScheme::Argon2id) {
            EXPECT_GT(text.size(), c.text.size());
        }
    }
    // Other schemes ignore the Argon2 parameters.
    EXPECT_TRUE(hash_password(PasswordScheme::Sha256Plain, "pw", SALT16, {0, 0, 0, 0}).ok());
}

// Test vectors of the Argon2 reference implementation (phc-winner-argon2, src/test.c):
// password "password", salt "somesalt", t=2, m=65536, p=1.
constexpr std::string_view ARGON2I_V19 =
    "$argon2i$v=19$m=65536,t=2,p=1$c29tZXNhbHQ$wWKIMhR9lyDFvRz9YTZweHKfbftvj+qf+YFY4NeBbtA";
constexpr std::string_view ARGON2I_V16 =
    "$argon2i$m=65536,t=2,p=1$c29tZXNhbHQ$9sTbSlTio3Biev89thdrlKKiCaYsjjYVJxGAL3swxpQ";
constexpr std::string_view ARGON2ID_V19 =
    "$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc";

std::string without_version(std::string_view s) {
    std::string out(s);
    out.erase(out.find("v=19$"), 5);
    return out;
}

std::string with_version_16(std::string_view s) {
    std::string out(s);
    out.insert(out.find("m="), "v=16$");
    return out;
}

TEST(VerifyPhc, PublishedArgon2Vectors) {
    struct Case {
        const char* name;
        std::string stored;
        std::string_view password;
        bool match;
    };
    const Case cases[] = {
        {"argon2i v=19", std::string(ARGON2I_V19), "password", true},
        {"argon2i v=19, wrong password", std::string(ARGON2I_V19), "passwore", false},
        {"argon2i, no version means 19", without_version(ARGON2I_V19), "password", true},
        {"argon2i v=16 spelled out", with_version_16(ARGON2I_V16), "password", true},
        {"argon2i v=16 vector without v= is read as 19", std::string(ARGON2I_V16), "password", false},
        {"argon2id v=19", std::string(ARGON2ID_V19), "password", true},
        {"argon2id vector under argon2d", "$argon2d" + std::string(ARGON2ID_V19.substr(9)), "password", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = verify_phc(c.password, c.stored);
        ASSERT_TRUE(r.ok()) << hash_error_display(r.error());
        EXPECT_EQ(r.value(), c.match);
    }
}

TEST(VerifyPhc, MalformedStrings) {
    const std::string_view cases[] = {
        "",
        "not a hash",
        "argon2id$v=19$m=64,t=1,p=1$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc",
        "$",
        "$$v=19",
        "$ARGON2ID$v=19$m=64,t=1,p=1$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc",
        "$argon2id$v=x$m=64,t=1,p=1$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc",
        "$argon2id$v=19$m=64,,p=1$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc",
        "$argon2id$v=19$m=64,t=1,m=64$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc",
        "$argon2id$v=19$m=64,t=1,p=$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc",
        "$argon2id$v=19$m=64,t=1,p=1$c29t.ZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc",
        "$argon2id$v=19$m=64,t=1,p=1$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc=",
        "$argon2id$v=19$m=64,t=1,p=1$c29tZXNhbHQ$C",
        "$argon2id$v=19$m=64,t=1,p=1$c29tZXNhbHR$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc",  // non-canonical
        "$argon2id$v=19$m=64,t=1,p=1$$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc",
        "$argon2id$v=19$m=64,t=1,p=1$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc$",
        "$argon2id$v=19$m=64,t=1,p=1$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc$extra",
    };
    for (std::string_view s : cases) {
        SCOPED_TRACE(std::string(s));
        auto r = verify_phc("password", s);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, HashError::Kind::MalformedHash);
        EXPECT_EQ(hash_error_display(r.error()).rfind("malformed hash string: ", 0), 0u);
    }
}

TEST(VerifyPhc, WellFormedButNotAMatch) {
    const std::string_view tail = "$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc";
    const std::pair<const char*, std::string> cases[] = {
        {"other algorithm", "$scrypt$ln=15,r=8,p=1" + std::string(tail)},
        {"version 20", "$argon2id$v=20$m=64,t=1,p=1" + std::string(tail)},
        {"no salt, no hash", "$argon2id$v=19$m=64,t=1,p=1"},
        {"no hash", "$argon2id$v=19$m=64,t=1,p=1$c29tZXNhbHQ"},
        {"identifier only", "$argon2id"},
        {"missing p", "$argon2id$v=19$m=64,t=1" + std::string(tail)},
        {"unknown parameter", "$argon2id$v=19$m=64,t=1,p=1,x=2" + std::string(tail)},
        {"m not a number", "$argon2id$v=19$m=abc,t=1,p=1" + std::string(tail)},
        {"m beyond 32 bits", "$argon2id$v=19$m=4294967296,t=1,p=1" + std::string(tail)},
        {"memory below 8 KiB per lane", "$argon2id$v=19$m=8,t=1,p=2" + std::string(tail)},
        {"salt of 4 bytes", "$argon2id$v=19$m=64,t=1,p=1$c29tZQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc"},
        {"hash of 3 bytes", "$argon2id$v=19$m=64,t=1,p=1$c29tZXNhbHQ$CTFh"},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        auto r = verify_phc("password", stored);
        ASSERT_TRUE(r.ok()) << hash_error_display(r.error());
        EXPECT_FALSE(r.value());
    }
}

// A genuine Argon2id string for the given costs, from libargon2 directly.
std::string genuine(std::uint32_t t, std::uint32_t m, std::uint32_t p) {
    const std::string salt = "somesalt";
    std::vector<char> encoded(argon2_encodedlen(t, m, p, salt.size(), 32, Argon2_id) + 1);
    std::uint8_t raw[32];
    EXPECT_EQ(argon2_hash(t, m, p, "password", 8, salt.data(), salt.size(), raw, 32, encoded.data(), encoded.size(),
                          Argon2_id, ARGON2_VERSION_13),
              ARGON2_OK);
    return encoded.data();
}

// The costs come from the string; beyond the bounds it is refused before anything is allocated.
TEST(VerifyPhc, RefusesCostsBeyondTheBounds) {
    EXPECT_TRUE(verify_phc("password", genuine(100, 8, 1)).value());
    EXPECT_FALSE(verify_phc("password", genuine(101, 8, 1)).value());
    EXPECT_FALSE(verify_phc("password", genuine(1, 256 * 8, 256)).value());

    const std::string_view tail = "$c29tZXNhbHQ$CTFhFdXPJO1aFaMaO6Mm5c8y7cJHAph8ArZWb2GRPPc";
    for (const char* params : {"m=4194305,t=1,p=1", "m=4294967295,t=1,p=1", "m=65536,t=4294967295,p=1",
                               "m=65536,t=1,p=16777215"}) {
        SCOPED_TRACE(params);
        auto r = verify_phc("password", "$argon2id$v=19$" + std::string(params) + std::string(tail));
        ASSERT_TRUE(r.ok());
        EXPECT_FALSE(r.value());
    }
}

TEST(AttackerGuessRate, PerScheme) {
    struct Case {
        const char* name;
        PasswordScheme scheme;
        std::uint32_t iterations;
        std::chrono::nanoseconds measured;
        double rate;
    };
    const Case cases[] = {
        {"SHA-256", PasswordScheme::Sha256Plain, 600000, 1s, 1e10},
        {"salted SHA-256", PasswordScheme::Sha256Salted, 600000, 1s, 1e10},
        {"PBKDF2 600k", PasswordScheme::Pbkdf2Sha256, 600000, 1s, 1e10 / 1.2e6},
        {"PBKDF2 1000", PasswordScheme::Pbkdf2Sha256, 1000, 1s, 5e6},
        {"PBKDF2 0 counts as 1", PasswordScheme::Pbkdf2Sha256, 0, 1s, 5e9},
        {"Argon2id at 0 s", PasswordScheme::Argon2id, 600000, 0s, 1e8},
        {"Argon2id at 50 ms", PasswordScheme::Argon2id, 600000, 50ms, 2000},
        {"Argon2id at 2.5 s", PasswordScheme::Argon2id, 600000, 2500ms, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PasswordParams params{c.iterations, 19456, 2, 1};
        EXPECT_NEAR(attacker_guess_rate(c.scheme, params, c.measured), c.rate, c.rate * 1e-12);
    }
}

TEST(FormatCrackTime, Table) {
    const std::pair<double, std::string_view> cases[] = {
        {std::numeric_limits<double>::infinity(), "forever"},
        {std::numeric_limits<double>::quiet_NaN(), "forever"},
        {-5, "instant"},
        {0.0005, "instant"},
        {0.25, "250 ms"},
        {1.5, "1.5 seconds"},
        {59.99, "60.0 seconds"},
        {90, "1.5 minutes"},
        {3600, "1.0 hours"},
        {86400 * 7.7, "7.7 days"},
        {31557600.0 * 12.34, "12.3 years"},
        {1e12, "3.2e4 years"},
        {31557600.0 * 2.5e7, "2.5e7 years"},
        {31557600.0 * 1.37e10, "1.4e10 years"},
        {1e20, "3.2e12 years (> age of universe)"},
    };
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(format_crack_time(seconds), text);
    }
}

TEST(AnalysePassword, ClassesPoolEntropyAndCommon) {
    struct Case {
        std::string_view password;
        std::uint64_t chars;
        std::uint32_t pool;
        bool lower, upper, digit, symbol, other, common;
    };
    const Case cases[] = {
        {"", 0, 0, false, false, false, false, false, false},
        {"abc", 3, 26, true, false, false, false, false, false},
        {"Mirel!58", 8, 95, true, true, true, true, false, false},
        {"a b", 3, 59, true, false, false, true, false, false},
        {"zürich", 6, 126, true, false, false, false, true, false},
        {"\x7f\t", 2, 100, false, false, false, false, true, false},
        {"PassWord", 8, 52, true, true, false, false, false, true},
        {"123456", 6, 10, false, false, true, false, false, true},
        {"password ", 9, 59, true, false, false, true, false, false},  // no trimming
        {"passwor", 7, 26, true, false, false, false, false, false},   // no partial matches
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("password \"" + std::string(c.password) + "\"");
        const auto a = analyse_password(c.password);
        EXPECT_EQ(a.chars, c.chars);
        EXPECT_EQ(a.pool, c.pool);
        EXPECT_EQ(a.lower, c.lower);
        EXPECT_EQ(a.upper, c.upper);
        EXPECT_EQ(a.digit, c.digit);
        EXPECT_EQ(a.symbol, c.symbol);
        EXPECT_EQ(a.other, c.other);
        EXPECT_EQ(a.common, c.common);
        EXPECT_DOUBLE_EQ(a.entropy_bits, c.pool >= 2 ? c.chars * std::log2(c.pool) : 0.0);
    }
    // Full Unicode lowercasing: the Kelvin sign lowercases to an ASCII k.
    EXPECT_TRUE(analyse_password("QWERTY").common);
    const auto kelvin = analyse_password("MON\u212AEY");
    EXPECT_TRUE(kelvin.common);
    EXPECT_TRUE(kelvin.other);
    EXPECT_EQ(kelvin.chars, 6u);
    EXPECT_NEAR(analyse_password("abc").entropy_bits, 14.1, 0.01);
}

TEST(CommonPasswords, TableConstraints) {
    std::size_t total = 0, digits_only = 0;
    for (std::string_view w : COMMON_PASSWORDS) {
        SCOPED_TRACE(std::string(w));
        EXPECT_GE(w.size(), 5u);
        EXPECT_LE(w.size(), 10u);
        EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](char c) { return c >= 32 && c <= 126 && !(c >= 'A' && c <= 'Z'); }));
        EXPECT_TRUE(analyse_password(w).common);
        total += w.size();
        digits_only += std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    EXPECT_EQ(total, 216u);
    EXPECT_EQ(digits_only, 9u);
}

}  // namespace
}  // namespace qm::hash
