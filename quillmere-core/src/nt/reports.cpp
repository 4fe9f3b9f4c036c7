/*
 * Runs the number-theory routines as jobs and turns their results into display text. The factoring
 * and eavesdropper jobs time their search with a steady clock and keep the outcome, failed or not,
 * in a report; separate text functions format a report or a hit later without searching again.
 * Numbers cross between mpz_class and 64-bit words through to_u64 and from_u64, so range checks
 * have to come before the narrowing. Long numbers are shortened by ellipsize_number before they
 * enter the number report.
 */
#include "nt/reports.hpp"

#include "common/text.hpp"
#include "nt/bigint.hpp"
#include "nt/primes.hpp"

namespace qm::nt {

namespace {

std::chrono::nanoseconds elapsed_since(std::chrono::steady_clock::time_point start) {
    auto d = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    return d.count() < 0 ? std::chrono::nanoseconds{0} : d;
}

// Byte offset just past the first `count` code points; an invalid byte counts as one.
std::size_t advance_code_points(std::string_view text, std::size_t pos, std::size_t count) {
    while (count > 0 && pos < text.size()) {
        // A failed decode must still move on by a byte, or the loop would spend its count on the
        // same position.
        if (!next_code_point(text, pos)) ++pos;
        --count;
    }
    return pos;
}

std::size_t count_code_points(std::string_view text) {
    std::size_t pos = 0, count = 0;
    while (pos < text.size()) {
        // Steps exactly as advance_code_points does, so a count from here is a valid distance
        // there, even over invalid bytes.
        if (!next_code_point(text, pos)) ++pos;
        ++count;
    }
    return count;
}

// Limit on p for the baby-step search: just below it, sqrt(p) means about 2^22 baby steps and as
// many table entries.
const mpz_class TWO_POW_44 = mpz_class(1) << 44;
const mpz_class TWO_POW_63 = mpz_class(1) << 63;
const mpz_class TWO_POW_64 = mpz_class(1) << 64;

// Needs 0 <= v < 2^64: mpz_export ignores the sign and writes as many words as the value takes,
// but out holds one. For zero it writes nothing, so the initial 0 is the result.
std::uint64_t to_u64(const mpz_class& v) {
    std::uint64_t out = 0;
    mpz_export(&out, nullptr, -1, sizeof out, 0, 0, v.get_mpz_t());
    return out;
}

mpz_class from_u64(std::uint64_t v) {
    mpz_class out;
    mpz_import(out.get_mpz_t(), 1, -1, sizeof v, 0, 0, &v);
    return out;
}

}  // namespace

// [SECTION] Shared texts

std::string ellipsize_number(std::string_view text, std::size_t max) {
    const std::size_t chars = count_code_points(text);
    if (chars <= max) return std::string(text);
    // Half the limit goes to each end, rounded down: "1234567890" with max = 4 becomes "12…90 (10
    // digits)". The marker and the count come on top of max.
    const std::size_t half = max / 2;
    const std::size_t head_end = advance_code_points(text, 0, half);
    const std::size_t tail_start = advance_code_points(text, 0, chars - half);
    return std::string(text.substr(0, head_end)) + "…" + std::string(text.substr(tail_start)) + " (" +
           std::to_string(text.size()) + " digits)";
}

std::string duration_text(std::chrono::nanoseconds elapsed) {
    const std::int64_t ns = elapsed.count() < 0 ? 0 : elapsed.count();
    std::int64_t unit = 1;
    const char* suffix = "ns";
    if (ns >= 1000000000) {
        unit = 1000000000;
        suffix = "s";
    } else if (ns >= 1000000) {
        unit = 1000000;
        suffix = "ms";
    } else if (ns >= 1000) {
        unit = 1000;
        suffix = "µs";
    }
    // Hundredths of the unit, half up, in integers so that no binary fraction decides a tie.
    const auto hundredths = static_cast<std::int64_t>((static_cast<__int128>(ns) * 100 + unit / 2) / unit);
    // For 1005 ns, hundredths = (100500 + 500) / 1000 = 101, which prints as 1.01µs. The zero is
    // put in by hand for a frac below 10, so that 105 reads 1.05 and not 1.5.
    const std::int64_t frac = hundredths % 100;
    return std::to_string(hundredths / 100) + "." + (frac < 10 ? "0" : "") + std::to_string(frac) + suffix;
}

std::string factor_text(const FactorList& factors) {
    // An empty list stands for the number 1. Otherwise 360 reads "2^3 · 3^2 · 5", with exponent 1
    // left out.
    if (factors.empty()) return "1";
    std::string out;
    for (const auto& [p, e] : factors) {
        if (!out.empty()) out += " · ";
        out += dec(p);
        if (e != 1) out.append("^").append(std::to_string(e));
    }
    return out;
}

// [SECTION] RSA attacker

FactorReport factor_job(const mpz_class& n, ChaCha12& rng) {
    const auto start = std::chrono::steady_clock::now();
    Result<FactorList> outcome = factorize(n, rng);
    return FactorReport{n, std::move(outcome), elapsed_since(start)};
}

std::string factor_report_text(const FactorReport& report) {
    if (!report.outcome) return report.outcome.error();
    std::string primes = "[";
    for (const auto& pp : report.outcome.value()) {
        // The opening bracket is already in the string, so a size above 1 means that an entry came
        // before. Exponents are not shown: 12 gives ["2", "3"].
        if (primes.size() > 1) primes += ", ";
        primes.append("\"").append(dec(pp.prime)).append("\"");
    }
    primes += "]";
    return "n = " + dec(report.n) + " factored in " + duration_text(report.elapsed) + " → " + primes +
           "\nWith p and q the attacker recomputes d. Real RSA uses 2048–4096-bit n.";
}

// [SECTION] Diffie-Hellman eavesdropper

DhAttackReport dh_attack_job(const DhAttackKey& key, ChaCha12& rng) {
    // Starts as too large and without an order; the outcome changes only if the range check below
    // lets the search run.
    DhAttackReport report{key, std::nullopt, DhTooLarge{}};
    if (key.p < TWO_POW_44 && key.g >= 0 && key.g < TWO_POW_64 && key.public_a >= 0 && key.public_a < TWO_POW_64) {
        const auto start = std::chrono::steady_clock::now();
        auto hit = dlog_bsgs(to_u64(key.g), to_u64(key.public_a), to_u64(key.p));
        const auto elapsed = elapsed_since(start);
        if (hit) {
            mpz_class shared;
            const mpz_class x = from_u64(hit->x);
            // The exponent found may differ from the secret one and still work: g^x = A gives B^x
            // = g^(bx) = A^b mod p when B = g^b.
            mpz_powm(shared.get_mpz_t(), key.public_b.get_mpz_t(), x.get_mpz_t(), key.p.get_mpz_t());
            report.outcome = DhFound{shared, elapsed, hit->x, hit->steps};
        } else {
            report.outcome = DhNotFound{};
        }
    }
    // Independent of the search above, with a wider limit on p. If factoring fails or g shares a
    // factor with p, the order stays empty and the rest of the report still stands.
    if (key.p < TWO_POW_63 && key.g != 1) {
        auto order = multiplicative_order(key.g, key.p, rng);
        if (order && order.value()) report.order = *order.value();
    }
    return report;
}

std::string dh_found_text(const DhFound& found, const mpz_class& shared_alice) {
    return "BSGS found a' = " + std::to_string(found.exponent) + " in " + duration_text(found.elapsed) + " (" +
           std::to_string(found.steps) + " steps). Eve computes B^a' mod p = " + dec(found.shared) + " " +
           (found.shared == shared_alice ? "= the shared secret ✖ broken" : "");
}

// [SECTION] Number report

MrRow mr_row(const MillerRabinTrace& trace) {
    MrRow row;
    // The narrowing loses nothing for the bases that number_report_job passes: 2, 3, 5 and 7.
    row.base = static_cast<std::uint32_t>(trace.base.get_ui());
    row.s_text = std::to_string(trace.s);
    for (const auto& v : trace.sequence) {
        if (!row.sequence_text.empty()) row.sequence_text += " → ";
        row.sequence_text += ellipsize_number(dec(v), 24);
    }
    row.passed = trace.passed;
    return row;
}

NumberReport number_report_job(const mpz_class& n, ChaCha12& rng) {
    NumberReport r;
    // mpz_sizeinbase would give 1 for zero; number_verdict_text needs only bits <= 1 to recognise
    // 0 and 1.
    r.bits = n == 0 ? 0 : mpz_sizeinbase(n.get_mpz_t(), 2);
    if (r.bits > FACTOR_REPORT_MAX_BITS) {
        r.factorization = FactorSkipped{};
    } else if (auto factors = factorize(n, rng); !factors) {
        r.factorization = FactorFailed{factors.error()};
    } else {
        r.factorization = Factored{factor_text(factors.value())};
        // From the list just found: a second search could lose the race against its budget.
        r.phi = phi_from_factors(n, factors.value());
    }
    r.n_text = ellipsize_number(dec(n), 60);
    r.is_prime = is_probable_prime(n, DEFAULT_ROUNDS, rng);
    r.next_text = ellipsize_number(dec(next_prime(n, rng)), 80);
    auto prev = prev_prime(n, rng);
    r.prev_text = prev ? ellipsize_number(dec(*prev), 80) : "—";
    // For odd n the value n - 1 is even, so each trace has s >= 1. Bases not below n are skipped:
    // n = 5 gets rows for 2 and 3 only.
    if (mpz_odd_p(n.get_mpz_t()) && n >= 5) {
        for (unsigned a : {2u, 3u, 5u, 7u}) {
            if (n > a) r.mr_rows.push_back(mr_row(miller_rabin_trace(n, a)));
        }
    }
    return r;
}

std::string number_verdict_text(const NumberReport& report) {
    if (report.is_prime) return report.n_text + " is (probably) prime";
    if (report.bits <= 1) return report.n_text + " is neither prime nor composite";
    return report.n_text + " is composite";
}

// [SECTION] Discrete-logarithm search

DlogReport dlog_job(std::uint64_t g, std::uint64_t h, std::uint64_t p, ChaCha12& rng) {
    DlogReport r;
    // Only the exponent is kept; the list of powers tried is dropped with the temporary.
    r.brute = dlog_brute(g, h, p, DLOG_BRUTE_LIMIT).x;
    r.bsgs = dlog_bsgs(g, h, p);
    const mpz_class gz = from_u64(g), pz = from_u64(p);
    if (auto order = multiplicative_order(gz, pz, rng); order && order.value()) r.order = *order.value();
    // For p = 0 the count is 0, so mpz_powm_ui is not called with a zero modulus.
    const std::uint64_t count = std::min(p, DLOG_PLOT_POINTS);
    r.points.reserve(count);
    mpz_class y;
    for (std::uint64_t x = 0; x < count; ++x) {
        mpz_powm_ui(y.get_mpz_t(), gz.get_mpz_t(), x, pz.get_mpz_t());
        r.points.emplace_back(static_cast<double>(x), y.get_d());
    }
    return r;
}

}  // namespace qm::nt
