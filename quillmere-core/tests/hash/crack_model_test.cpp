#include "hash/crack_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm::hash {
namespace {

using namespace std::chrono_literals;

PasswordReport report_for(std::string_view password, const PasswordParams& params,
                          std::chrono::nanoseconds argon2_elapsed) {
    PasswordReport r{{}, analyse_password(password), params};
    for (PasswordScheme s : PASSWORD_SCHEMES) {
        r.outcomes.push_back({"", s == PasswordScheme::Argon2id ? argon2_elapsed : 1ms, s});
    }
    return r;
}

// The rows the password section shows for a report: rate text and time to try all.
TEST(CrackModel, RowsForAReport) {
    struct Case {
        const char* name;
        std::string_view password;
        PasswordParams params;
        std::array<std::string_view, 3> rates;  // schemes 0 to 2
        std::array<std::string_view, 3> times;
    };
    const Case cases[] = {
        {"8 characters of four classes", "Mirel!58", DEFAULT_PASSWORD_PARAMS,
         {"1.0e10/s", "1.0e10/s", "8333/s"}, {"7.7 days", "7.7 days", "2.5e4 years"}},
        {"a common password, any capitalisation", "PassWord", DEFAULT_PASSWORD_PARAMS,
         {"1.0e10/s", "1.0e10/s", "8333/s"}, {"instant", "instant", "4 ms"}},
        {"the empty password: one guess", "", {1000, 19456, 2, 1},
         {"1.0e10/s", "1.0e10/s", "5.0e6/s"}, {"instant", "instant", "instant"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = report_for(c.password, c.params, 50ms);
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& o = report.outcomes[i];
            const double rate = attacker_guess_rate(o.scheme, report.params, o.elapsed);
            EXPECT_EQ(scheme_rate_text(o.scheme, rate), c.rates[i]) << scheme_label(o.scheme);
            EXPECT_EQ(format_crack_time(crack_seconds(report, o)), c.times[i]) << scheme_label(o.scheme);
        }
    }
}

TEST(CrackModel, ShapeGuessesAndTimes) {
    EXPECT_EQ(shape_guesses(analyse_password("letmein")), 30.0);
    EXPECT_EQ(shape_guesses(analyse_password("")), 1.0);
    EXPECT_DOUBLE_EQ(shape_guesses(analyse_password("abc")), 26.0 * 26 * 26);
    // 2^1000 at most, still finite.
    const std::string long_password(400, '~');
    EXPECT_EQ(shape_guesses(analyse_password(long_password + "é")), std::exp2(1000.0));

    EXPECT_EQ(time_to_try_all(100, 10), 10.0);
    EXPECT_TRUE(std::isinf(time_to_try_all(100, 0)));
    EXPECT_TRUE(std::isinf(time_to_try_all(100, -1)));
    EXPECT_TRUE(std::isinf(time_to_try_all(100, std::numeric_limits<double>::quiet_NaN())));
}

TEST(CrackModel, RateAndTimeTexts) {
    const std::pair<double, std::string_view> rates[] = {
        {10, "10/s"}, {2e7, "2.0e7/s"}, {1e10, "1.0e10/s"}, {1e10 / 1200000, "8333/s"}, {1000, "1000/s"},
        {9999.4, "9999/s"}, {10000, "1.0e4/s"}, {5e6, "5.0e6/s"}};
    for (const auto& [rate, text] : rates) EXPECT_EQ(rate_text(rate), text) << rate;
    // The SHA-256 rows use the scientific form whatever the rate.
    EXPECT_EQ(scheme_rate_text(PasswordScheme::Sha256Plain, 10), "1.0e1/s");
    EXPECT_EQ(scheme_rate_text(PasswordScheme::Argon2id, 2000), "2000/s");
    // The reference rows are formatted by the same rule.
    EXPECT_EQ(rate_text(ATTACKER_SPEEDS[3].rate), "8333/s");

    const std::pair<std::chrono::nanoseconds, std::string_view> times[] = {
        {0ns, "0.0 µs"}, {1500ns, "1.5 µs"}, {999999ns, "1000.0 µs"}, {1ms, "1 ms"},
        {250ms, "250 ms"}, {1s, "1.00 s"}, {2345ms, "2.35 s"}};
    for (const auto& [elapsed, text] : times) EXPECT_EQ(time_per_hash_text(elapsed), text) << elapsed.count();
}

TEST(CrackModel, AnalysisLine) {
    EXPECT_EQ(analysis_line(analyse_password("Mirel!58")),
              "Analysed password: 8 characters, classes [a-z, A-Z, 0-9, symbols] → alphabet of 95 → brute-force "
              "keyspace ≈ 2^52.6");
    EXPECT_EQ(analysis_line(analyse_password("")),
              "Analysed password: 0 characters, classes [] → alphabet of 0 → brute-force keyspace ≈ 2^0.0");
    EXPECT_EQ(class_names(analyse_password("é1")), "0-9, non-ASCII");
}

TEST(CrackModel, ChartBarsAndProgressLabel) {
    EXPECT_EQ(crack_bar_length(1000), 3.0);
    EXPECT_EQ(crack_bar_length(0), -6.0);
    EXPECT_EQ(crack_bar_length(std::numeric_limits<double>::infinity()), 30.0);
    EXPECT_EQ(scheme_in_progress_label(0), "SHA-256 (unsalted)");
    EXPECT_EQ(scheme_in_progress_label(3), "Argon2id");
    EXPECT_EQ(scheme_in_progress_label(4), "");
}

}  // namespace
}  // namespace qm::hash
