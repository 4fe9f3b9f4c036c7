#pragma once
// What the number theory tab's background jobs compute, as plain functions (inputs in, report
// out; the tab sends the report over its job channel), and the texts built from their reports.
#include <gmpxx.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/random.hpp"
#include "nt/factor.hpp"
#include "nt/groups.hpp"
#include "nt/primes.hpp"
#include "nt/result.hpp"

namespace qm::nt {

// [SECTION] Shared texts

// At most max characters stay as they are; longer texts keep their first and last max/2
// characters around "…", then " ({bytes} digits)".
std::string ellipsize_number(std::string_view text, std::size_t max);
// Largest unit of s, ms, µs, ns with a non-zero integer part, two decimals rounded half up:
// "1.25ms", "830.00µs", "0.00ns" for zero.
std::string duration_text(std::chrono::nanoseconds elapsed);
// "2^3 · 3^2 · 5"; the empty list (n = 1) gives "1".
std::string factor_text(const FactorList& factors);

// [SECTION] RSA attacker: factoring n

struct FactorReport {
    mpz_class n;
    Result<FactorList> outcome = FactorList{};
    std::chrono::nanoseconds elapsed{0};  // monotonic time spent in factorize
};

FactorReport factor_job(const mpz_class& n, ChaCha12& rng = thread_rng());
// The attacker's line: the error message unchanged, or
// "n = {n} factored in {elapsed} → [\"53\", \"61\"]\nWith p and q ...".
std::string factor_report_text(const FactorReport& report);

// [SECTION] Diffie-Hellman eavesdropper

inline constexpr std::uint64_t DLOG_DEMO_LIMIT = std::uint64_t{1} << 44;  // p must be below

struct DhAttackKey {
    mpz_class p, g, public_a, public_b;
    bool operator==(const DhAttackKey&) const = default;
};

struct DhTooLarge {};
struct DhNotFound {};
struct DhFound {
    mpz_class shared;  // Eve's B^a' mod p
    std::chrono::nanoseconds elapsed{0};
    std::uint64_t exponent = 0;  // a'
    std::uint64_t steps = 0;
};
struct DhFailed {};  // stored by the tab when the job ends without a report; never sent
using DhAttackOutcome = std::variant<DhTooLarge, DhNotFound, DhFound, DhFailed>;

struct DhAttackReport {
    DhAttackKey key;
    std::optional<mpz_class> order;  // of g mod p
    DhAttackOutcome outcome;
};

DhAttackReport dh_attack_job(const DhAttackKey& key, ChaCha12& rng = thread_rng());
// "BSGS found a' = {exponent} in {elapsed} ({steps} steps). Eve computes B^a' mod p = {shared} {verdict}"
std::string dh_found_text(const DhFound& found, const mpz_class& shared_alice);

// [SECTION] Number report (primality section)

inline constexpr std::uint64_t FACTOR_REPORT_MAX_BITS = 160;

struct MrRow {
    std::uint32_t base = 0;
    std::string s_text;
    std::string sequence_text;  // values shortened to 24 characters, joined by " → "
    bool passed = false;
    bool operator==(const MrRow&) const = default;
};

struct Factored {
    std::string text;
};
struct FactorFailed {
    std::string message;
};
struct FactorSkipped {};
using Factorization = std::variant<Factored, FactorFailed, FactorSkipped>;

struct NumberReport {
    std::string n_text;     // shortened to 60
    std::string next_text;  // shortened to 80
    std::string prev_text;  // shortened to 80, "—" when there is none
    std::vector<MrRow> mr_rows;
    Factorization factorization = FactorSkipped{};
    std::optional<mpz_class> phi;  // only with Factored
    std::uint64_t bits = 0;
    bool is_prime = false;
};

NumberReport number_report_job(const mpz_class& n, ChaCha12& rng = thread_rng());
MrRow mr_row(const MillerRabinTrace& trace);
// The verdict line: "{n} is (probably) prime", "{n} is composite", and for 0 and 1, which are
// neither, "{n} is neither prime nor composite".
std::string number_verdict_text(const NumberReport& report);
inline constexpr const char* FACTOR_SKIPPED_TEXT =
    "skipped (> 160 bits) — factoring big numbers is hard, which is why RSA works";

// [SECTION] Discrete-logarithm search

inline constexpr std::uint64_t DLOG_BRUTE_LIMIT = 2000000;
inline constexpr std::uint64_t DLOG_PLOT_POINTS = 600;

struct DlogReport {
    std::optional<std::uint64_t> brute;
    std::optional<BsgsResult> bsgs;
    std::vector<std::pair<double, double>> points;  // (x, g^x mod p), x < min(p, 600)
    std::optional<mpz_class> order;
};

DlogReport dlog_job(std::uint64_t g, std::uint64_t h, std::uint64_t p, ChaCha12& rng = thread_rng());

}  // namespace qm::nt
