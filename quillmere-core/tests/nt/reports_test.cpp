/*
 * Tests the layer that turns number theory into report records and display text: factoring,
 * breaking a small Diffie-Hellman key, a summary of one number, and discrete logarithms. A job
 * takes its input and a generator and returns a record, which separate functions render as text.
 * Measured times differ from run to run, so where text with a time is compared, the elapsed field
 * is set to a fixed value first. Size limits are probed on both sides, since large inputs are
 * skipped or shortened.
 */
#include "nt/reports.hpp"

#include <gtest/gtest.h>

#include "nt/dh.hpp"

namespace qm::nt {
namespace {

using std::chrono::nanoseconds;

TEST(EllipsizeNumber, Table) {
    const std::string d60(60, '7');
    // At the limit the text is left alone. One digit more, and half the limit is kept at each end,
    // 30 and 30 for 60, or 1 and 1 for 3. d61 loses a single 0, so its shortened form, with the
    // count, is longer than the input.
    EXPECT_EQ(ellipsize_number(d60, 60), d60);
    std::string d61 = "1" + std::string(59, '0') + "9";
    EXPECT_EQ(ellipsize_number(d61, 60), "1" + std::string(29, '0') + "…" + std::string(29, '0') + "9 (61 digits)");
    std::string d400;
    // Cycling digits make a cut at the wrong place visible, which a run of equal digits would
    // hide.
    for (int i = 0; i < 400; ++i) d400 += static_cast<char>('0' + i % 10);
    EXPECT_EQ(ellipsize_number(d400, 60), d400.substr(0, 30) + "…" + d400.substr(370) + " (400 digits)");
    EXPECT_EQ(ellipsize_number("12345", 3), "1…5 (5 digits)");
    EXPECT_EQ(ellipsize_number("", 24), "");
    // Characters, not bytes, decide whether to shorten.
    EXPECT_EQ(ellipsize_number("ééé", 3), "ééé");
}

TEST(DurationText, UnitsAndRounding) {
    // The unit follows from the raw count before rounding, so 999999999 ns shows as 1000.00ms and
    // not 1.00s. Halves go up: 1005 ns is 1.005 µs and must give 1.01, while a double holds
    // slightly less than 1.005 and would print as 1.00. Negative durations show as zero.
    const std::pair<long long, const char*> cases[] = {
        {0, "0.00ns"},
        {830, "830.00ns"},
        {999, "999.00ns"},
        {1000, "1.00µs"},
        {830000, "830.00µs"},
        {1250000, "1.25ms"},
        {1245000, "1.25ms"},  // half up
        {1244999, "1.24ms"},
        {1005, "1.01µs"},
        {999999999, "1000.00ms"},
        {1000000000, "1.00s"},
        {65432100000, "65.43s"},
        {-5, "0.00ns"},
    };
    for (auto [ns, text] : cases) EXPECT_EQ(duration_text(nanoseconds(ns)), text) << ns;
}

TEST(FactorText, JoinsPrimePowers) {
    // The empty list is the factorisation of 1, an empty product, and an exponent of 1 is left
    // out.
    EXPECT_EQ(factor_text({}), "1");
    EXPECT_EQ(factor_text({{3, 1}, {11, 1}, {17, 1}}), "3 · 11 · 17");
    EXPECT_EQ(factor_text({{2, 3}, {3, 2}, {5, 1}}), "2^3 · 3^2 · 5");
}

TEST(FactorJob, ReportAndItsLine) {
    auto rng = ChaCha12::from_u64(51);
    FactorReport r = factor_job(3233, rng);
    EXPECT_EQ(r.n, 3233);
    ASSERT_TRUE(r.outcome.ok());
    EXPECT_EQ(r.outcome.value(), (FactorList{{53, 1}, {61, 1}}));
    EXPECT_GE(r.elapsed.count(), 0);
    // Replaces the measured time, so that the exact text can be compared.
    r.elapsed = nanoseconds(1250000);
    EXPECT_EQ(factor_report_text(r),
              "n = 3233 factored in 1.25ms → [\"53\", \"61\"]\n"
              "With p and q the attacker recomputes d. Real RSA uses 2048–4096-bit n.");
    // Exponents are dropped from the list of primes.
    r = FactorReport{360, FactorList{{2, 3}, {3, 2}, {5, 1}}, nanoseconds(830)};
    EXPECT_EQ(factor_report_text(r),
              "n = 360 factored in 830.00ns → [\"2\", \"3\", \"5\"]\n"
              "With p and q the attacker recomputes d. Real RSA uses 2048–4096-bit n.");
    // On failure the error text stands alone, without the line for n or the closing remark.
    r = FactorReport{0, Error{"factoring stopped unexpectedly"}, nanoseconds(0)};
    EXPECT_EQ(factor_report_text(r), "factoring stopped unexpectedly");
    EXPECT_EQ(factor_report_text(factor_job(0, rng)), "0 has no prime factorisation");
}

// Drops the secret exponents and keeps p, g and the public values, so the job has to recover a by
// itself. For 23, 5, 6, 15 the public values are 5^6 mod 23 = 8 and 5^15 mod 23 = 19. A failed
// setup throws, which GoogleTest reports as a test failure.
DhAttackKey key_of(long p, long g, long a, long b) {
    auto x = dh_walkthrough(p, g, a, b);
    if (!x) throw std::runtime_error(x.error());
    return DhAttackKey{x->p, x->g, x->public_a, x->public_b};
}

TEST(DhAttackJob, ClassicGroupIsBroken) {
    auto rng = ChaCha12::from_u64(52);
    DhAttackReport r = dh_attack_job(key_of(23, 5, 6, 15), rng);
    EXPECT_EQ(r.key, key_of(23, 5, 6, 15));
    ASSERT_TRUE(r.order.has_value());
    EXPECT_EQ(*r.order, 22);
    // get_if returns null for another alternative, so the assertion has to come before any use.
    // The pointer leads into r.outcome and must not be used once r is assigned again.
    const auto* found = std::get_if<DhFound>(&r.outcome);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->exponent, 6u);
    EXPECT_EQ(found->steps, 6u);
    EXPECT_EQ(found->shared, 2);
    DhFound shown = *found;
    shown.elapsed = nanoseconds(830);
    EXPECT_EQ(dh_found_text(shown, 2),
              "BSGS found a' = 6 in 830.00ns (6 steps). Eve computes B^a' mod p = 2 = the shared secret ✖ broken");
    // The second argument is the real shared secret; the closing verdict appears only if the
    // recovered value equals it.
    EXPECT_EQ(dh_found_text(shown, 3), "BSGS found a' = 6 in 830.00ns (6 steps). Eve computes B^a' mod p = 2 ");
}

TEST(DhAttackJob, SmallSubgroupAndLimits) {
    auto rng = ChaCha12::from_u64(53);
    DhAttackReport r = dh_attack_job(key_of(23, 2, 6, 15), rng);
    ASSERT_TRUE(r.order.has_value());
    // 2 reaches only 11 of the 22 nonzero residues, so exponents count modulo 11: the shared value
    // is 2^(6 * 15) = 2^90 = 2^2 = 4.
    EXPECT_EQ(*r.order, 11);
    const auto* found = std::get_if<DhFound>(&r.outcome);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->shared, dh_walkthrough(23, 2, 6, 15)->shared_alice);

    // 2^61 - 1 is beyond the demo limit: no search, but the order is still computed.
    const mpz_class m61("2305843009213693951");
    // 9 = 3^2 would be found at once, so the refusal comes from the size of p alone.
    DhAttackKey big{m61, 3, 9, 27};
    r = dh_attack_job(big, rng);
    EXPECT_TRUE(std::holds_alternative<DhTooLarge>(r.outcome));
    EXPECT_TRUE(r.order.has_value());

    // A not a power of g: 2 generates the squares mod 23 only, and 5 is not one.
    r = dh_attack_job(DhAttackKey{23, 2, 5, 4}, rng);
    EXPECT_TRUE(std::holds_alternative<DhNotFound>(r.outcome));

    // p at the limit 2^44 is too large; so is a public value beyond 64 bits.
    r = dh_attack_job(DhAttackKey{mpz_class(1) << 44, 2, 5, 4}, rng);
    EXPECT_TRUE(std::holds_alternative<DhTooLarge>(r.outcome));
    // 2^64 is the smallest value that does not fit; its low 64 bits are all 0, so cutting it down
    // would search for a different number.
    r = dh_attack_job(DhAttackKey{23, 2, mpz_class(1) << 64, 4}, rng);
    EXPECT_TRUE(std::holds_alternative<DhTooLarge>(r.outcome));
}

TEST(NumberReport, Carmichael561) {
    auto rng = ChaCha12::from_u64(54);
    NumberReport r = number_report_job(561, rng);
    EXPECT_EQ(r.n_text, "561");
    EXPECT_FALSE(r.is_prime);
    EXPECT_EQ(r.bits, 10u);
    ASSERT_TRUE(std::holds_alternative<Factored>(r.factorization));
    EXPECT_EQ(std::get<Factored>(r.factorization).text, "3 · 11 · 17");
    EXPECT_EQ(r.phi, mpz_class(320));
    EXPECT_EQ(r.next_text, "563");
    EXPECT_EQ(r.prev_text, "557");
    EXPECT_EQ(number_verdict_text(r), "561 is composite");
    ASSERT_EQ(r.mr_rows.size(), 4u);
    // 561 is a Carmichael number: it passes the Fermat test for every base coprime to it, yet none
    // of these bases may let it pass Miller-Rabin.
    const unsigned bases[] = {2, 3, 5, 7};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.mr_rows[i].base, bases[i]);
        EXPECT_EQ(r.mr_rows[i].s_text, "4");
        EXPECT_FALSE(r.mr_rows[i].passed) << bases[i];
    }
    EXPECT_EQ(r.mr_rows[0].sequence_text, "263 → 166 → 67 → 1");
}

TEST(NumberReport, PresetsAndSmallNumbers) {
    auto rng = ChaCha12::from_u64(55);
    NumberReport r = number_report_job(mpz_class("2305843009213693951"), rng);
    EXPECT_TRUE(r.is_prime);
    EXPECT_EQ(r.bits, 61u);
    EXPECT_EQ(std::get<Factored>(r.factorization).text, "2305843009213693951");
    EXPECT_EQ(r.phi, mpz_class("2305843009213693950"));
    EXPECT_EQ(number_verdict_text(r), "2305843009213693951 is (probably) prime");

    r = number_report_job(mpz_class("1000000016000000063"), rng);
    EXPECT_FALSE(r.is_prime);
    EXPECT_EQ(r.bits, 60u);
    EXPECT_EQ(std::get<Factored>(r.factorization).text, "1000000007 · 1000000009");

    struct Small {
        long n;
        std::size_t rows;
        bool prime;
        const char* prev;
        const char* verdict;
    };
    // From 5 on there is a row for each of the bases 2, 3, 5 and 7 that is below n, so 5 gets two
    // and 7 gets three. 3 and 4 get none, although 2 is below both. A dash stands for a previous
    // prime that does not exist.
    const Small smalls[] = {
        {0, 0, false, "—", "0 is neither prime nor composite"},
        {1, 0, false, "—", "1 is neither prime nor composite"},
        {2, 0, true, "—", "2 is (probably) prime"},
        {3, 0, true, "2", "3 is (probably) prime"},
        {4, 0, false, "3", "4 is composite"},
        {5, 2, true, "3", "5 is (probably) prime"},
        {7, 3, true, "5", "7 is (probably) prime"},
        {9, 4, false, "7", "9 is composite"},
    };
    for (const auto& s : smalls) {
        r = number_report_job(s.n, rng);
        EXPECT_EQ(r.mr_rows.size(), s.rows) << s.n;
        EXPECT_EQ(r.is_prime, s.prime) << s.n;
        EXPECT_EQ(r.prev_text, s.prev) << s.n;
        EXPECT_EQ(number_verdict_text(r), s.verdict) << s.n;
    }
    r = number_report_job(1, rng);
    EXPECT_EQ(std::get<Factored>(r.factorization).text, "1");
    EXPECT_EQ(r.next_text, "2");
    r = number_report_job(0, rng);
    // mpz_sizeinbase gives 1 for 0, so a length of 0 bits has to be a case of its own.
    EXPECT_EQ(r.bits, 0u);
    ASSERT_TRUE(std::holds_alternative<FactorFailed>(r.factorization));
    EXPECT_EQ(std::get<FactorFailed>(r.factorization).message, "0 has no prime factorisation");
    EXPECT_FALSE(r.phi.has_value());
}

TEST(NumberReport, LargeNumbersAreSkippedAndShortened) {
    auto rng = ChaCha12::from_u64(56);
    mpz_class n;
    mpz_ui_pow_ui(n.get_mpz_t(), 10, 399);  // 400 digits
    n += 1;
    NumberReport r = number_report_job(n, rng);
    EXPECT_TRUE(std::holds_alternative<FactorSkipped>(r.factorization));
    EXPECT_FALSE(r.phi.has_value());
    const std::string digits = n.get_str();
    EXPECT_EQ(r.n_text, digits.substr(0, 30) + "…" + digits.substr(370) + " (400 digits)");
    EXPECT_NE(r.next_text.find("(400 digits)"), std::string::npos);
    for (const auto& row : r.mr_rows) {
        std::size_t start = 0;
        while (start <= row.sequence_text.size()) {
            // Splits the row at the arrows and checks each value by itself. The limit of 40 counts
            // bytes: it has room for 12 digits, the three-byte ellipsis, 12 more digits and the 13
            // bytes of " (400 digits)".
            std::size_t end = row.sequence_text.find(" → ", start);
            std::string value = row.sequence_text.substr(start, end == std::string::npos ? end : end - start);
            EXPECT_LE(value.size(), 40u) << value;
            if (end == std::string::npos) break;
            start = end + std::string(" → ").size();
        }
    }

    // 160 bits is still factored, 161 is not.
    mpz_class b160 = mpz_class(3) << 158;  // 160 bits
    EXPECT_FALSE(std::holds_alternative<FactorSkipped>(number_report_job(b160, rng).factorization));
    // 1 << 160 has 161 bits and, as a power of two, would be trivial to factor, so size alone
    // decides.
    EXPECT_TRUE(std::holds_alternative<FactorSkipped>(number_report_job(mpz_class(1) << 160, rng).factorization));
}

TEST(DlogJob, DefaultsAndEdges) {
    auto rng = ChaCha12::from_u64(57);
    DlogReport r = dlog_job(5, 8, 23, rng);
    EXPECT_EQ(r.brute, 6u);
    EXPECT_EQ(r.bsgs, (BsgsResult{6, 6}));
    EXPECT_EQ(r.order, mpz_class(22));
    // One point per exponent from 0 to p - 1; unlike the list from dlog_brute, it does not end at
    // the solution 6.
    ASSERT_EQ(r.points.size(), 23u);
    EXPECT_EQ(r.points[0], (std::pair<double, double>{0, 1}));
    EXPECT_EQ(r.points[6], (std::pair<double, double>{6, 8}));

    r = dlog_job(2, 123456, 1000003, rng);
    // Here p is about a million, and the points are cut off at 600.
    EXPECT_EQ(r.points.size(), 600u);
    ASSERT_TRUE(r.brute.has_value());
    ASSERT_TRUE(r.bsgs.has_value());
    // Powers of g repeat, so the two methods agree only if both report the same one of the
    // possible exponents.
    EXPECT_EQ(*r.brute, r.bsgs->x);

    r = dlog_job(5, 0, 23, rng);
    EXPECT_FALSE(r.brute.has_value());
    EXPECT_FALSE(r.bsgs.has_value());

    r = dlog_job(1, 1, 23, rng);
    EXPECT_EQ(r.brute, 0u);
    EXPECT_EQ(r.order, mpz_class(1));
    r = dlog_job(1, 5, 23, rng);
    EXPECT_FALSE(r.brute.has_value());
    EXPECT_FALSE(r.bsgs.has_value());

    r = dlog_job(0, 8, 23, rng);  // no false solution for g = 0
    EXPECT_FALSE(r.brute.has_value());
    EXPECT_FALSE(r.bsgs.has_value());
    // 0 shares the factor 23 with the modulus, so it has no order.
    EXPECT_FALSE(r.order.has_value());
}

}  // namespace
}  // namespace qm::nt
