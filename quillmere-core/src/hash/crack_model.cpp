#include "hash/crack_model.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "common/format.hpp"

namespace qm::hash {

double shape_guesses(const PasswordAnalysis& analysis) {
    if (analysis.common) return static_cast<double>(COMMON_PASSWORDS.size());
    return std::max(std::exp2(std::min(analysis.entropy_bits, 1000.0)), 1.0);
}

double time_to_try_all(double guesses, double rate) {
    if (!(rate > 0.0)) return std::numeric_limits<double>::infinity();
    return guesses / rate;
}

double crack_seconds(const PasswordReport& report, const SchemeOutcome& outcome) {
    return time_to_try_all(shape_guesses(report.analysis),
                           attacker_guess_rate(outcome.scheme, report.params, outcome.elapsed));
}

std::string rate_text(double rate) {
    if (rate >= 10000) return qm::float_exp_prec(rate, 1) + "/s";
    return fmt::format("{:.0f}/s", rate);
}

std::string scheme_rate_text(PasswordScheme scheme, double rate) {
    if (scheme == PasswordScheme::Sha256Plain || scheme == PasswordScheme::Sha256Salted)
        return qm::float_exp_prec(rate, 1) + "/s";
    return rate_text(rate);
}

std::string time_per_hash_text(std::chrono::nanoseconds elapsed) {
    const double s = static_cast<double>(elapsed.count()) / 1e9;
    if (s < 0.001) return fmt::format("{:.1f} µs", s * 1e6);
    if (s < 1) return fmt::format("{:.0f} ms", s * 1000);
    return fmt::format("{:.2f} s", s);
}

std::string class_names(const PasswordAnalysis& a) {
    std::string out;
    const std::pair<bool, std::string_view> classes[] = {
        {a.lower, "a-z"}, {a.upper, "A-Z"}, {a.digit, "0-9"}, {a.symbol, "symbols"}, {a.other, "non-ASCII"}};
    for (const auto& [present, name] : classes) {
        if (!present) continue;
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

std::string analysis_line(const PasswordAnalysis& a) {
    return fmt::format("Analysed password: {} characters, classes [{}] → alphabet of {} → brute-force keyspace ≈ 2^{:.1f}",
                       a.chars, class_names(a), a.pool, a.entropy_bits);
}

double crack_bar_length(double seconds) {
    if (!std::isfinite(seconds)) return 30.0;
    return std::log10(std::max(seconds, 1e-6));
}

std::string_view scheme_in_progress_label(std::size_t received) {
    if (received >= PASSWORD_SCHEMES.size()) return {};
    return PASSWORD_SCHEME_LABELS[received];
}

}  // namespace qm::hash
