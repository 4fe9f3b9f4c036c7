#pragma once
// The attacker model behind the password section's estimates, and the texts it yields.
#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "hash/password.hpp"

namespace qm::hash {

struct AttackerSpeed {
    std::string_view name;
    double rate;  // guesses per second
    std::string_view note;
};

// Reference rows only: the estimates use attacker_guess_rate.
inline constexpr std::array<AttackerSpeed, 5> ATTACKER_SPEEDS = {{
    {"Online login form", 10, "rate limits + lockouts; why MFA and throttling matter"},
    {"One CPU core, SHA-256", 2e7, "a laptop"},
    {"GPU rig, SHA-256 / salted SHA-256", 1e10, "after a database leak"},
    {"GPU rig, PBKDF2 600k iterations", 1e10 / 1200000, "≈ 2 SHA-256 per iteration"},
    {"GPU rig, Argon2id 19 MiB t=2", 1000, "memory-bound; order of magnitude only"},
}};

// Guesses to try every password of the analysed shape: 30 for a common one, else 2^bits (at least 1).
double shape_guesses(const PasswordAnalysis& analysis);
// Infinity when the rate is not above 0.
double time_to_try_all(double guesses, double rate);
// T for one outcome of a report, with the report's parameters and the outcome's own time.
double crack_seconds(const PasswordReport& report, const SchemeOutcome& outcome);

// "1.0e10/s" from 10000 up, "8333/s" below.
std::string rate_text(double rate);
// The unsalted and salted SHA-256 rows always use the scientific form.
std::string scheme_rate_text(PasswordScheme scheme, double rate);
std::string time_per_hash_text(std::chrono::nanoseconds elapsed);

// "a-z, A-Z, 0-9, symbols, non-ASCII" for the classes present, in that order.
std::string class_names(const PasswordAnalysis& analysis);
std::string analysis_line(const PasswordAnalysis& analysis);

// Length of a crack-chart bar: log10 of the time, floored at 1e-6 s; 30 for a time that never ends.
double crack_bar_length(double seconds);
// Label of the scheme being hashed once `received` outcomes have arrived; empty after the fourth.
std::string_view scheme_in_progress_label(std::size_t received);

}  // namespace qm::hash
