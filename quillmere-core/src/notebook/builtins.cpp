/*
 * Runs the notebook's built-in functions: a name is looked up in a fixed table and the matching
 * function is called on already evaluated values, giving back a value or an error message.
 * eval_builtin turns a span of values into pointers and hands over to call_builtin, which does the
 * lookup. A typical function first checks the argument count, then borrows its integers through
 * the expect_ helpers, tests their ranges, and lets nt, GMP or OpenSSL do the work before wrapping
 * the result. The order matters, because size and range checks stand ahead of the allocations and
 * library calls that rely on them. Bad input travels back as an Error, and the first failing check
 * decides the message.
 */
#include "notebook/builtins.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "common/hex.hpp"
#include "common/panic.hpp"
#include "common/random.hpp"
#include "common/text.hpp"
#include "nt/bigint.hpp"
#include "nt/euclid.hpp"
#include "nt/factor.hpp"
#include "nt/groups.hpp"
#include "nt/primes.hpp"
#include "nt/rsa.hpp"

namespace qm::notebook {

using Args = BuiltinArgs;

// [SECTION] Argument checks
std::optional<Error> check_arity(std::string_view name, std::size_t got, std::size_t expected) {
    // An empty optional means success here and in the other checks of this shape, so callers write
    // `if (auto e = ...) return *e;`.
    if (got == expected) return std::nullopt;
    return error(fmt::format("{}() takes {} argument(s), got {}", name, expected, got));
}

// The result is a reference into v, not a copy, so v must outlive it. Big integers thus reach the
// arithmetic without being duplicated.
Result<IntRef> expect_int(const Value& v) {
    if (!v.is_int()) return error(fmt::format("expected integer, got {}", type_name(v)));
    return std::cref(v.as_int());
}

std::optional<Error> expect_non_negative(const mpz_class& n) {
    if (sgn(n) < 0) return error(fmt::format("expected non-negative integer, got {}", n.get_str(10)));
    return std::nullopt;
}

// Returns the same borrowed reference as expect_int, so it still points into v after this function
// ends. A wrong type is reported before a wrong sign.
Result<IntRef> expect_uint(const Value& v) {
    QM_TRY(const mpz_class& n, expect_int(v));
    if (auto e = expect_non_negative(n)) return *e;
    return std::cref(n);
}

namespace {

// Lets a function accept either one list or separate integers: gcd([12, 18]) and gcd(12, 18) both
// give the vector 12, 18. A list next to other arguments, or a list inside the list, fails as a
// non-integer. An empty list or no arguments gives an empty vector, which each caller has to deal
// with.
Result<std::vector<mpz_class>> collect_int_args(Args args) {
    std::vector<mpz_class> out;
    auto take = [&out](const Value& v) -> std::optional<Error> {
        auto n = expect_int(v);
        if (!n.ok()) return std::move(n).take_error();
        out.push_back(n.value());
        return std::nullopt;
    };
    if (args.size() == 1 && args[0]->is_list()) {
        out.reserve(args[0]->as_list().size());
        for (const Value& v : args[0]->as_list())
            if (auto e = take(v)) return *e;
    } else {
        out.reserve(args.size());
        for (const Value* v : args)
            if (auto e = take(*v)) return *e;
    }
    return out;
}

// Unlike collect_int_args, this wants exactly one list value. The integers are copied, so the
// result does not depend on v.
Result<std::vector<mpz_class>> expect_int_list(const Value& v) {
    if (!v.is_list()) return error(fmt::format("expected list, got {}", type_name(v)));
    std::vector<mpz_class> out;
    for (const Value& item : v.as_list()) {
        QM_TRY(const mpz_class& n, expect_int(item));
        out.push_back(n);
    }
    return out;
}

// Takes its argument by value so that callers can move a finished result in without copying its
// digits.
Value int_value(mpz_class n) { return Value::of_int(std::move(n)); }

Value int_list(const std::vector<mpz_class>& xs) {
    std::vector<Value> items;
    items.reserve(xs.size());
    for (const mpz_class& x : xs) items.push_back(Value::of_int(x));
    return Value::of_list(std::move(items));
}

// Fixed-arity builtins read their arguments after this check only.
#define QM_ARITY(n) \
    if (auto arity_error = check_arity(name, args.size(), n)) return *arity_error

// [SECTION] Inverses and Euclid
// nt's versions keep every row of the extended Euclid table: about (bits of the smaller) rows
// of (bits of the larger) each. Past this product that table would take gigabytes, so such
// inputs go to GMP directly (the same inverse, no table).
constexpr std::uint64_t EUCLID_TABLE_BUDGET = std::uint64_t(1) << 26;

// Tests lo · hi against the budget by division, so the product cannot overflow. Two 8192-bit
// numbers just fit, since 2^26 / 8192 = 8192; with 8193 and 8192 bits the quotient is 8191 and the
// answer is no. Raising both lengths to at least 1 keeps the divisor from being zero when an
// operand is 0.
bool euclid_table_fits(std::uint64_t bits_a, std::uint64_t bits_b) {
    std::uint64_t lo = std::max<std::uint64_t>(1, std::min(bits_a, bits_b));
    std::uint64_t hi = std::max<std::uint64_t>(1, std::max(bits_a, bits_b));
    return lo <= EUCLID_TABLE_BUDGET / hi;
}

// An empty result means that a has no inverse modulo m, whichever path was taken. Callers reduce a
// into 0..m-1 first and make sure that m is positive.
std::optional<mpz_class> inverse(const mpz_class& a, const mpz_class& m) {
    if (euclid_table_fits(bit_length(a), bit_length(m))) return nt::modinv(a, m);
    mpz_class r;
    if (mpz_invert(r.get_mpz_t(), a.get_mpz_t(), m.get_mpz_t()) == 0) return std::nullopt;
    return r;
}

// Needs m ≠ 0 and e ≥ 0: GMP raises a division error for a zero modulus, and also for a negative
// exponent whose base has no inverse. b_modpow rules out both before calling.
mpz_class powm(const mpz_class& b, const mpz_class& e, const mpz_class& m) {
    mpz_class r;
    mpz_powm(r.get_mpz_t(), b.get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
    return r;
}

// [SECTION] Number theory
Result<Value> b_modpow(std::string_view name, Args args) {
    QM_ARITY(3);
    // The modulus is checked before the base and the exponent, so its error wins when several
    // arguments are bad.
    QM_TRY(const mpz_class& m, expect_uint(*args[2]));
    if (sgn(m) == 0) return error("modulus must be > 0");
    QM_TRY(const mpz_class& b, expect_int(*args[0]));
    QM_TRY(const mpz_class& e, expect_int(*args[1]));
    // A base already in 0..m-1 needs no reduction (and no copy).
    mpz_class reduced_copy;
    // base points either at the caller's integer or at reduced_copy, which is declared outside the
    // branch so that it lives as long as the pointer is used.
    const mpz_class* base = &b;
    if (sgn(b) < 0 || b >= m) {
        reduced_copy = nt::mod_positive(b, m);
        base = &reduced_copy;
    }
    // A negative exponent becomes a positive power of the inverse. For modpow(2, -3, 7) the
    // inverse of 2 is 4, and 4^3 = 64 gives 1 modulo 7.
    if (sgn(e) >= 0) return int_value(powm(*base, e, m));
    auto inv = inverse(*base, m);
    if (!inv) return error("base not invertible for negative exponent");
    return int_value(powm(*inv, -e, m));
}

// Zero and negative moduli share one message here, while b_modpow reports a negative modulus
// through expect_uint. The result borrows from v.
Result<IntRef> positive_modulus(const Value& v) {
    QM_TRY(const mpz_class& m, expect_int(v));
    if (sgn(m) <= 0) return error("modulus must be > 0");
    return std::cref(m);
}

// The result lies in 0..m-1 even for a negative a: mod(-7, 5) is 3, where C++'s % would give -2.
Result<Value> b_mod(std::string_view name, Args args) {
    QM_ARITY(2);
    QM_TRY(const mpz_class& m, positive_modulus(*args[1]));
    QM_TRY(const mpz_class& a, expect_int(*args[0]));
    return int_value(nt::mod_positive(a, m));
}

Result<Value> b_modinv(std::string_view name, Args args) {
    QM_ARITY(2);
    QM_TRY(const mpz_class& m, positive_modulus(*args[1]));
    QM_TRY(const mpz_class& a, expect_int(*args[0]));
    auto inv = inverse(nt::mod_positive(a, m), m);
    // Shows the argument as the user gave it, not the reduced value that was passed to inverse.
    if (!inv) return error(fmt::format("{} has no inverse mod {} (gcd ≠ 1)", to_text(*args[0]), m.get_str(10)));
    return int_value(std::move(*inv));
}

// The name parameter stays unnamed because there is no fixed argument count to check; the same
// holds for lcm, min, max and sum.
Result<Value> b_gcd(std::string_view, Args args) {
    QM_TRY(std::vector<mpz_class> xs, collect_int_args(args));
    if (xs.empty()) return error("gcd() needs at least one argument");
    // Taking abs here matters for a single argument, where the loop never runs: gcd(-6) is 6. With
    // more arguments GMP's gcd is non-negative by itself.
    mpz_class acc = abs(xs[0]);
    for (std::size_t i = 1; i < xs.size(); ++i) acc = gcd(acc, xs[i]);
    return int_value(std::move(acc));
}

Result<Value> b_lcm(std::string_view, Args args) {
    QM_TRY(std::vector<mpz_class> xs, collect_int_args(args));
    if (xs.empty()) return error("lcm() needs at least one argument");
    mpz_class acc = abs(xs[0]);
    for (std::size_t i = 1; i < xs.size(); ++i) {
        // One zero makes the whole result 0. Handling it here also avoids dividing by gcd(0, 0),
        // which is 0. The loop goes on, but acc stays 0.
        if (sgn(acc) == 0 || sgn(xs[i]) == 0) {
            acc = 0;
            continue;
        }
        // Dividing before multiplying keeps the intermediate number small. For lcm(4, 6) the gcd
        // is 2, q is 2, and 2 · 6 = 12.
        mpz_class q = acc / gcd(acc, xs[i]);
        std::uint64_t bits = bit_length(q) + bit_length(xs[i]);  // the product has bits or bits - 1
        // Refuses the product before computing it, using the smaller of its two possible lengths
        // so that nothing within the limit is turned away. With q = 2 and 6 the lengths add up to
        // 5 bits, while 12 has 4. The exact length is checked after the multiplication.
        if (bits - 1 > MAX_INT_BITS) return error(int_too_large_message(bits));
        acc = abs(q * xs[i]);
        if (auto e = check_int_bits(bit_length(acc))) return *e;
    }
    return int_value(std::move(acc));
}

// Returns the list [g, x, y] with a·x + b·y = g. Very large inputs go through mpz_gcdext, which
// finds the same kind of triple without storing the steps.
Result<Value> b_egcd(std::string_view name, Args args) {
    QM_ARITY(2);
    QM_TRY(const mpz_class& a, expect_int(*args[0]));
    QM_TRY(const mpz_class& b, expect_int(*args[1]));
    mpz_class g, x, y;
    if (euclid_table_fits(bit_length(a), bit_length(b))) {
        nt::EgcdTrace t = nt::egcd_steps(a, b);
        g = std::move(t.g);
        x = std::move(t.x);
        y = std::move(t.y);
    } else {
        mpz_gcdext(g.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    }
    std::vector<Value> items;
    items.push_back(int_value(std::move(g)));
    items.push_back(int_value(std::move(x)));
    items.push_back(int_value(std::move(y)));
    return Value::of_list(std::move(items));
}

Result<Value> b_isprime(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_int(*args[0]));
    // Zero and negative numbers are answered here, so the probabilistic test sees positive input
    // only.
    if (sgn(n) <= 0) return Value::of_bool(false);
    return Value::of_bool(nt::is_probable_prime(n, nt::DEFAULT_ROUNDS));
}

Result<Value> b_nextprime(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_int(*args[0]));
    // A negative start is raised to 0, which changes nothing in the answer because no prime is
    // negative.
    return int_value(nt::next_prime(sgn(n) < 0 ? mpz_class(0) : n));
}

Result<Value> b_prevprime(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_uint(*args[0]));
    auto p = nt::prev_prime(n);
    if (!p) return error("no prime below that");
    return int_value(std::move(*p));
}

// A small machine number, or nothing when it is negative or does not fit in 64 bits.
std::optional<std::uint64_t> small_u64(const mpz_class& n) {
    if (sgn(n) < 0 || bit_length(n) > 64) return std::nullopt;
    // mpz_export writes nothing for zero, so the starting value 0 is what gets returned in that
    // case. The length check above guarantees that at most one 64-bit word is written.
    std::uint64_t v = 0;
    mpz_export(&v, nullptr, -1, sizeof v, 0, 0, n.get_mpz_t());
    return v;
}

Result<Value> b_randprime(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_int(*args[0]));
    auto bits = small_u64(n);
    // Negative and over-long numbers stop here. Zero passes this test and is caught by the range
    // check below.
    if (!bits) return error("bits must be a small positive integer");
    if (*bits < 2 || *bits > 4096) return error("bits must be between 2 and 4096");
    return int_value(nt::random_prime(*bits));
}

Result<Value> b_primes(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_int(*args[0]));
    auto limit = small_u64(n);
    if (!limit) return error("n must be a small non-negative integer");
    // The limit is enforced before the sieve runs, which bounds both its work and the length of
    // the returned list.
    if (*limit > 1'000'000) return error("primes(n): n must be ≤ 1,000,000");
    std::vector<std::uint64_t> ps = nt::sieve_primes(*limit);
    std::vector<Value> items;
    items.reserve(ps.size());
    for (std::uint64_t p : ps) items.push_back(Value::of_int(static_cast<long>(p)));
    return Value::of_list(std::move(items));
}

// Returns a list of [prime, exponent] pairs; for 12 these are [2, 2] and [3, 1]. When factorize
// gives up, its own message is passed on.
Result<Value> b_factor(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_uint(*args[0]));
    auto f = nt::factorize(n);
    if (!f) return error(f.error());
    std::vector<Value> items;
    for (const nt::PrimePower& pp : *f) {
        std::vector<Value> pair;
        pair.push_back(Value::of_int(pp.prime));
        pair.push_back(Value::of_int(static_cast<long>(pp.exponent)));
        items.push_back(Value::of_list(std::move(pair)));
    }
    return Value::of_list(std::move(items));
}

Result<Value> b_phi(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_uint(*args[0]));
    auto r = nt::euler_phi(n);
    if (!r) return error(r.error());
    return int_value(std::move(r).value());
}

Result<Value> b_order(std::string_view name, Args args) {
    QM_ARITY(2);
    QM_TRY(const mpz_class& a, expect_int(*args[0]));
    if (auto e = expect_non_negative(a)) return *e;
    QM_TRY(const mpz_class& n, expect_uint(*args[1]));
    auto r = nt::multiplicative_order(a, n);
    if (!r) return error(r.error());
    // r has two layers: the outer one carries an error from nt, and the inner optional is empty
    // when no order exists. Both must be tested before the value is taken out.
    if (!r.value()) return error("a and n are not coprime — no order");
    return int_value(std::move(*r.value()));
}

Result<Value> b_primroot(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& p, expect_int(*args[0]));
    if (auto e = expect_non_negative(p)) return *e;
    auto r = nt::primitive_root(p);
    if (!r) return error(r.error());
    return int_value(std::move(r).value());
}

Result<Value> b_crt(std::string_view name, Args args) {
    QM_ARITY(2);
    QM_TRY(std::vector<mpz_class> rs, expect_int_list(*args[0]));
    QM_TRY(std::vector<mpz_class> ms, expect_int_list(*args[1]));
    // Step i solves against the product of the moduli before it with a Euclid table. Inputs
    // that crt itself refuses before such a table is built keep its own message.
    std::uint64_t product_bits = 1;
    if (rs.size() == ms.size()) {
        for (const mpz_class& m : ms) {
            if (sgn(m) <= 0) break;
            if (!euclid_table_fits(product_bits, bit_length(m))) return error("crt(): moduli too large");
            // Adding bit lengths gives an upper bound for the length of the product, so no
            // multiplication is needed. For moduli 3, 5 and 7 the running value goes 1, 3, 6, 9,
            // while 105 has 7 bits.
            product_bits += bit_length(m);
        }
    }
    auto s = nt::crt(rs, ms);
    if (!s) return error(s.error());
    // The answer is the pair [x, modulus], so the caller also learns modulo what x is determined.
    std::vector<Value> items;
    items.push_back(int_value(s->x));
    items.push_back(int_value(s->modulus));
    return Value::of_list(std::move(items));
}

// The caller supplies the message for a value beyond 64 bits, so that it names the right argument.
// Negative values get expect_uint's message instead.
Result<std::uint64_t> dlog_arg(const Value& v, const char* too_large) {
    QM_TRY(const mpz_class& n, expect_uint(v));
    auto small = small_u64(n);
    if (!small) return error(too_large);
    return *small;
}

Result<Value> b_dlog(std::string_view name, Args args) {
    QM_ARITY(3);
    QM_TRY(std::uint64_t g, dlog_arg(*args[0], "g too large"));
    QM_TRY(std::uint64_t h, dlog_arg(*args[1], "h too large"));
    QM_TRY(std::uint64_t p, dlog_arg(*args[2], "p too large"));
    // The size limit comes before the primality test and the search, so an oversized p is refused
    // at once.
    if (p >= (1ull << 44)) return error("dlog demo limited to p < 2^44 — for real 2048-bit p this is infeasible!");
    mpz_class pz;
    mpz_import(pz.get_mpz_t(), 1, -1, sizeof p, 0, 0, &p);
    if (!nt::is_probable_prime(pz, nt::DEFAULT_ROUNDS)) return error("p must be prime");
    auto r = nt::dlog_bsgs(g, h, p);
    if (!r) return error("no solution");
    return Value::of_int(static_cast<long>(r->x));
}

Result<Value> b_isqrt(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_uint(*args[0]));
    // Rounds down, so isqrt(17) is 4. expect_uint has to come first because GMP has no square root
    // for negative numbers.
    return int_value(sqrt(n));
}

Result<Value> b_bits(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_int(*args[0]));
    return Value::of_int(static_cast<long>(bit_length(n)));
}

Result<Value> b_abs(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_int(*args[0]));
    return int_value(abs(n));
}

Result<Value> b_min(std::string_view, Args args) {
    QM_TRY(std::vector<mpz_class> xs, collect_int_args(args));
    if (xs.empty()) return error("min() of nothing");
    // Keeps a pointer into xs, so the integers are compared in place and just the winner is copied
    // at the end. xs must not change while the pointer is in use.
    const mpz_class* best = &xs[0];
    for (const mpz_class& x : xs)
        if (x < *best) best = &x;
    return int_value(*best);
}

Result<Value> b_max(std::string_view, Args args) {
    QM_TRY(std::vector<mpz_class> xs, collect_int_args(args));
    if (xs.empty()) return error("max() of nothing");
    const mpz_class* best = &xs[0];
    for (const mpz_class& x : xs)
        if (x > *best) best = &x;
    return int_value(*best);
}

Result<Value> b_sum(std::string_view, Args args) {
    QM_TRY(std::vector<mpz_class> xs, collect_int_args(args));
    // No input is not an error here, unlike in min and max: the sum of nothing is 0.
    mpz_class acc = 0;
    for (const mpz_class& x : xs) acc += x;
    // One check after the loop is enough, because each addition makes the total at most one bit
    // longer than the longer operand.
    if (auto e = check_int_bits(bit_length(acc))) return *e;
    return int_value(std::move(acc));
}

Result<Value> b_factorial(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_int(*args[0]));
    // Negative values and those of 2^32 or more get this message; smaller ones above 5000 get the
    // next. After both tests get_ui returns the exact value.
    if (sgn(n) < 0 || bit_length(n) > 32) return error("n must be a small non-negative integer");
    if (n > 5000) return error("factorial limited to n ≤ 5000");
    mpz_class r;
    mpz_fac_ui(r.get_mpz_t(), n.get_ui());
    return int_value(std::move(r));
}

Result<Value> b_rsa(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_int(*args[0]));
    auto bits = small_u64(n);
    if (!bits) return error("bits must be small");
    // The limits apply to each prime, so the modulus is roughly twice as long: up to about 4096
    // bits for bits = 2048.
    if (*bits < 8 || *bits > 2048) return error("rsa(bits): per-prime bits between 8 and 2048");
    nt::ToyRsa key = nt::rsa_generate(*bits);
    // The order in this list, n, e, d, p, q, is what notebook code indexes by, so changing it
    // would break such code.
    return int_list({key.n, key.e, key.d, key.p, key.q});
}

Result<Value> b_randint(std::string_view name, Args args) {
    QM_ARITY(2);
    QM_TRY(const mpz_class& a, expect_int(*args[0]));
    QM_TRY(const mpz_class& b, expect_int(*args[1]));
    if (a > b) return error("randint(a, b): need a ≤ b");
    // Both ends are included. For randint(1, 6) the span is 6, the draw is 0..5, and adding a
    // gives 1..6. Since a ≤ b was checked, the span is at least 1.
    mpz_class span = b - a + 1;
    return int_value(a + nt::random_below(thread_rng(), span));
}

Result<Value> b_popcount(std::string_view name, Args args) {
    QM_ARITY(1);
    // A negative number has no finite count of one bits in two's complement, which is how GMP
    // treats it, so such input is refused.
    QM_TRY(const mpz_class& n, expect_uint(*args[0]));
    return Value::of_int(static_cast<long>(mpz_popcount(n.get_mpz_t())));
}

// Counts the bit positions where a and b differ: for 6 and 3 (110 and 011) that is 2. Requiring
// both to be non-negative keeps the distance finite.
Result<Value> b_hamming(std::string_view name, Args args) {
    QM_ARITY(2);
    QM_TRY(const mpz_class& a, expect_uint(*args[0]));
    QM_TRY(const mpz_class& b, expect_uint(*args[1]));
    return Value::of_int(static_cast<long>(mpz_hamdist(a.get_mpz_t(), b.get_mpz_t())));
}

// Lists g^0 to g^(p-2) modulo p, which is p - 1 entries. powers(3, 7) gives 1, 3, 2, 6, 4, 5. p
// need not be prime; entries may then repeat or reach 0.
Result<Value> b_powers(std::string_view name, Args args) {
    QM_ARITY(2);
    QM_TRY(const mpz_class& g, expect_int(*args[0]));
    QM_TRY(const mpz_class& p, expect_int(*args[1]));
    if (p < 2) return error("powers(g, p): p must be ≥ 2");
    if (p - 1 > 100000) return error("powers(g, p): p must be ≤ 100001");
    // The conversions to long are exact because p has just been limited to 2..100001, and g is
    // reduced modulo p before it is converted.
    long count = p.get_si() - 1;
    long mod = p.get_si();
    long step = nt::mod_positive(g, p).get_si();
    std::vector<Value> items;
    items.reserve(static_cast<std::size_t>(count));
    long x = 1 % mod;
    for (long k = 0; k < count; ++k) {
        items.push_back(Value::of_int(x));
        x = x * step % mod;  // both below 100002, so the product fits
    }
    return Value::of_list(std::move(items));
}

// [SECTION] Lists, text and bytes
std::size_t char_count(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// For text this counts characters, not bytes, so len(s) can be smaller than len(bytes(s)).
Result<Value> b_len(std::string_view name, Args args) {
    QM_ARITY(1);
    const Value& v = (*args[0]);
    if (v.is_str()) return Value::of_int(static_cast<long>(char_count(v.as_str())));
    if (v.is_list()) return Value::of_int(static_cast<long>(v.as_list().size()));
    return error(fmt::format("len() of {}", type_name(v)));
}

Result<Value> b_range(std::string_view name, Args args) {
    QM_ARITY(2);
    QM_TRY(const mpz_class& az, expect_int(*args[0]));
    if (!mpz_fits_slong_p(az.get_mpz_t())) return error("range too large");
    QM_TRY(const mpz_class& bz, expect_int(*args[1]));
    if (!mpz_fits_slong_p(bz.get_mpz_t())) return error("range too large");
    long a = az.get_si(), b = bz.get_si();
    // The difference of two longs can overflow a long, for instance with the smallest and the
    // largest one, so it is taken in 128 bits.
    __int128 span = static_cast<__int128>(b) - a;
    if (span > 100000) return error("range limited to 100,000 elements");
    std::vector<Value> items;
    // b itself is excluded, and b ≤ a gives an empty list. Without this test a negative span would
    // turn into a huge size when cast for reserve.
    if (span > 0) items.reserve(static_cast<std::size_t>(span));
    for (__int128 k = 0; k < span; ++k) items.push_back(Value::of_int(static_cast<long>(a + k)));
    return Value::of_list(std::move(items));
}

// The sign goes ahead of the prefix: -255 becomes "-0xff" or "-0b11111111", and 0 becomes "0x0" or
// "0b0". A radix other than 16 gets the binary prefix, so just 16 and 2 may be passed.
std::string format_radix(const mpz_class& n, int radix) {
    std::string out = sgn(n) < 0 ? "-" : "";
    out += radix == 16 ? "0x" : "0b";
    out += mpz_class(abs(n)).get_str(radix);
    return out;
}

Result<Value> b_hex(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_int(*args[0]));
    return Value::of_str(format_radix(n, 16));
}

Result<Value> b_bin(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_int(*args[0]));
    return Value::of_str(format_radix(n, 2));
}

Result<Value> b_text2int(std::string_view name, Args args) {
    QM_ARITY(1);
    if (!args[0]->is_str()) return error(fmt::format("text2int() expects a string, got {}", type_name(*args[0])));
    std::string_view s = args[0]->as_str();
    // Leading zero bytes add nothing to the number, so they are left out of the size. Text that is
    // empty or all zero bytes skips the check.
    std::size_t lead = s.find_first_not_of('\0');
    if (lead != std::string_view::npos) {
        std::uint64_t top = static_cast<unsigned char>(s[lead]);
        // Computes the exact bit length before the conversion. "AB" is 41 42 in hex: one byte
        // after the first gives 8 bits, and 41 needs 7, making 15. top is never zero here, which
        // __builtin_clzll requires.
        std::uint64_t bits = (s.size() - lead - 1) * 8 + (64 - __builtin_clzll(top));
        if (auto e = check_int_bits(bits)) return *e;
    }
    return int_value(nt::text_to_int(s));
}

Result<Value> b_int2text(std::string_view name, Args args) {
    QM_ARITY(1);
    QM_TRY(const mpz_class& n, expect_uint(*args[0]));
    return Value::of_str(nt::int_to_text(n));
}

Result<Value> b_bytes(std::string_view name, Args args) {
    QM_ARITY(1);
    if (!args[0]->is_str()) return error(fmt::format("bytes() expects a string, got {}", type_name(*args[0])));
    const std::string& s = args[0]->as_str();
    // Estimates the size of the list before building it, charging every byte at the weight of 255,
    // the largest value a byte can have.
    if (auto e = check_size(32 + s.size() * (int_weight(mpz_class(255)) + LIST_ITEM_OVERHEAD), 1)) return *e;
    std::vector<Value> items;
    items.reserve(s.size());
    // Reading through unsigned char keeps bytes above 127 positive where plain char is signed.
    for (unsigned char c : s) items.push_back(Value::of_int(static_cast<long>(c)));
    return Value::of_list(std::move(items));
}

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Accepts surrounding white space, a minus, a 0x prefix, underscores and one more sign after the
// prefix, handled in that order. " -0xFF_00" gives -65280. A plus ahead of the prefix fails,
// because the x is then seen as a digit.
Result<mpz_class> parse_hex_int(std::string_view original) {
    auto fail = [&] { return error(fmt::format("hex2int(): '{}' is not a hex number", original)); };
    std::string_view s = trim_white_space(original);
    bool negative = false;
    if (s.starts_with('-')) {
        negative = true;
        s.remove_prefix(1);
    }
    if (s.starts_with("0x") || s.starts_with("0X")) s.remove_prefix(2);
    std::string rest;
    for (char c : s)
        if (c != '_') rest += c;
    std::string_view digits = rest;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        // A second minus cancels the first, so "-0x-1f" is 31.
        if (digits[0] == '-') negative = !negative;
        digits.remove_prefix(1);
    }
    // Catches input such as "0x" or "-", where nothing is left after the sign and prefix are
    // removed.
    if (digits.empty()) return fail();
    for (char c : digits)
        if (!is_hex_digit(c)) return fail();
    // Counts four bits for each digit from the first non-zero one, before any conversion. This can
    // be up to 3 bits too high: "1ff" counts as 12 bits but needs 9.
    std::size_t lead = digits.find_first_not_of('0');
    if (lead != std::string_view::npos)
        if (auto e = check_int_bits((digits.size() - lead) * 4)) return *e;
    mpz_class n;
    // The return value can be ignored because each character was tested above. That test is also
    // stricter than GMP, which skips white space inside the text.
    n.set_str(std::string(digits), 16);
    if (negative) n = -n;
    return n;
}

Result<Value> b_hex2int(std::string_view name, Args args) {
    QM_ARITY(1);
    if (!args[0]->is_str()) return error(fmt::format("hex2int() expects a string, got {}", type_name(*args[0])));
    QM_TRY(mpz_class n, parse_hex_int(args[0]->as_str()));
    return int_value(std::move(n));
}

// Gives the raw bytes of a string, or one byte for each list item, so sha256("abc") and
// sha256([97, 98, 99]) hash the same data. The name is used in the messages.
Result<std::string> arg_bytes(std::string_view name, const Value& v) {
    if (v.is_str()) return v.as_str();
    if (!v.is_list()) return error(fmt::format("{}() expects a string or a list of bytes, got {}", name, type_name(v)));
    std::string out;
    out.reserve(v.as_list().size());
    for (const Value& item : v.as_list()) {
        QM_TRY(const mpz_class& b, expect_int(item));
        // Must come before get_ui, which drops the sign and any high bits and would turn a bad
        // item into some other byte.
        if (sgn(b) < 0 || b > 255)
            return error(fmt::format("{}(): list items must be bytes 0..=255, got {}", name, to_text(item)));
        out += static_cast<char>(b.get_ui());
    }
    return out;
}

Result<Value> b_xor(std::string_view name, Args args) {
    QM_ARITY(2);
    // Two lists are combined byte by byte: xor([1, 2], [3, 3]) is [2, 1]. Anything else must be
    // two non-negative integers, so a list paired with a number fails in expect_uint.
    if (args[0]->is_list() && args[1]->is_list()) {
        QM_TRY(std::string a, arg_bytes("xor", (*args[0])));
        QM_TRY(std::string b, arg_bytes("xor", (*args[1])));
        if (a.size() != b.size())
            return error(fmt::format("xor() of lists needs equal lengths ({} vs {})", a.size(), b.size()));
        std::vector<Value> items;
        items.reserve(a.size());
        // The ^ of two chars is computed as an int and can be negative where char is signed; the
        // cast to unsigned char brings it back to 0..255.
        for (std::size_t i = 0; i < a.size(); ++i)
            items.push_back(Value::of_int(static_cast<long>(static_cast<unsigned char>(a[i] ^ b[i]))));
        return Value::of_list(std::move(items));
    }
    QM_TRY(const mpz_class& a, expect_uint(*args[0]));
    QM_TRY(const mpz_class& b, expect_uint(*args[1]));
    return int_value(a ^ b);
}

// Shared body of the hash functions; the result is a hex string. The buffer holds the longest
// digest OpenSSL supports, and len says how many of its bytes were filled.
Result<Value> digest(std::string_view name, Args args, const EVP_MD* md) {
    QM_ARITY(1);
    QM_TRY(std::string data, arg_bytes(name, (*args[0])));
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned int len = 0;
    // The input has been validated by now, so a failure here is not the user's mistake and does
    // not become an Error.
    if (EVP_Digest(data.data(), data.size(), out.data(), &len, md, nullptr) != 1) panic("digest failed");
    return Value::of_str(to_hex(std::span<const std::uint8_t>(out.data(), len)));
}

Result<Value> b_sha256(std::string_view name, Args args) { return digest(name, args, EVP_sha256()); }
Result<Value> b_sha3(std::string_view name, Args args) { return digest(name, args, EVP_sha3_256()); }

// [SECTION] Plots
inline constexpr std::size_t MAX_PLOT_POINTS = 100000;

// The nearest double; nothing when it would be infinite.
std::optional<double> nearest_double(const mpz_class& n) {
    std::uint64_t bits = bit_length(n);
    if (bits <= 53) return n.get_d();  // exact
    // Numbers this long are at least 2^1025, beyond any finite double, so the costly decimal
    // conversion is skipped. Below that, rounding matters: 2^53 + 3 lies between two doubles and
    // becomes 2^53 + 4, where truncation would give 2^53 + 2.
    if (bits > 1025) return std::nullopt;
    // strtod rounds correctly; GMP's own conversion truncates.
    double d = std::strtod(n.get_str(10).c_str(), nullptr);
    // Still needed after the length test, because values of 2^1024 or more, and those just under
    // it that round up, come out as infinity.
    if (std::isinf(d)) return std::nullopt;
    return d;
}

Result<std::vector<double>> plot_points_arg(std::string_view name, const Value& v) {
    if (!v.is_list()) return error(fmt::format("{}() expects lists of integers, got {}", name, type_name(v)));
    std::vector<double> out;
    out.reserve(v.as_list().size());
    for (const Value& item : v.as_list()) {
        // Tests the type itself instead of calling expect_int, so that the message can name the
        // plotting function.
        if (!item.is_int()) return error(fmt::format("{}(): expected integer, got {}", name, type_name(item)));
        auto d = nearest_double(item.as_int());
        if (!d) return error(fmt::format("{}(): value too large to plot", name));
        out.push_back(*d);
    }
    return out;
}

Result<Value> make_plot(PlotKind kind, std::string_view name, Args args) {
    const std::string usage =
        fmt::format("usage: {0}(ys) or {0}(xs, ys), optionally with a title string last", name);
    if (args.empty()) return error(usage);
    Plot plot;
    plot.kind = kind;
    // The title is removed first, so the count that follows covers data lists alone. Shortening
    // args changes this function's view and not the caller's arguments. A title without data
    // leaves no arguments and ends in the usage error.
    if (args.back()->is_str()) {
        plot.title = args.back()->as_str();
        args = args.first(args.size() - 1);
    }
    if (args.size() == 1) {
        QM_TRY(std::vector<double> ys, plot_points_arg(name, (*args[0])));
        plot.points.reserve(ys.size());
        // With one list the x values are the positions from 0: plot([5, 7]) draws (0, 5) and (1,
        // 7).
        for (std::size_t i = 0; i < ys.size(); ++i) plot.points.emplace_back(static_cast<double>(i), ys[i]);
    } else if (args.size() == 2) {
        QM_TRY(std::vector<double> xs, plot_points_arg(name, (*args[0])));
        QM_TRY(std::vector<double> ys, plot_points_arg(name, (*args[1])));
        if (xs.size() != ys.size())
            return error(fmt::format("{}(xs, ys): lengths differ ({} vs {})", name, xs.size(), ys.size()));
        plot.points.reserve(xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) plot.points.emplace_back(xs[i], ys[i]);
    } else {
        return error(usage);
    }
    if (plot.points.size() > MAX_PLOT_POINTS) return error(fmt::format("{}(): at most 100000 points", name));
    return Value::of_plot(std::move(plot));
}

Result<Value> b_plot(std::string_view name, Args args) { return make_plot(PlotKind::Line, name, args); }
Result<Value> b_scatter(std::string_view name, Args args) { return make_plot(PlotKind::Scatter, name, args); }
Result<Value> b_bar(std::string_view name, Args args) { return make_plot(PlotKind::Bar, name, args); }

// [SECTION] Dispatch
struct Builtin {
    std::string_view name;
    // Receives the name so that bodies shared by several entries, such as digest and make_plot,
    // can put the right one in their messages.
    Result<Value> (*run)(std::string_view name, Args args);
};

// A function becomes callable by getting a row here. The rows are searched from the top and the
// first match wins, so names must stay unique.
constexpr Builtin BUILTINS[] = {
    {"modpow", b_modpow},       {"mod", b_mod},         {"modinv", b_modinv},       {"gcd", b_gcd},
    {"lcm", b_lcm},             {"egcd", b_egcd},       {"isprime", b_isprime},     {"nextprime", b_nextprime},
    {"prevprime", b_prevprime}, {"randprime", b_randprime}, {"primes", b_primes},   {"factor", b_factor},
    {"phi", b_phi},             {"order", b_order},     {"primroot", b_primroot},   {"crt", b_crt},
    {"dlog", b_dlog},           {"isqrt", b_isqrt},     {"bits", b_bits},           {"abs", b_abs},
    {"min", b_min},             {"max", b_max},         {"sum", b_sum},             {"len", b_len},
    {"range", b_range},         {"hex", b_hex},         {"bin", b_bin},             {"text2int", b_text2int},
    {"int2text", b_int2text},   {"factorial", b_factorial}, {"rsa", b_rsa},         {"powers", b_powers},
    {"plot", b_plot},           {"scatter", b_scatter}, {"bar", b_bar},             {"sha256", b_sha256},
    {"sha3", b_sha3},           {"bytes", b_bytes},     {"hex2int", b_hex2int},     {"xor", b_xor},
    {"popcount", b_popcount},   {"hamming", b_hamming}, {"randint", b_randint},
};

}  // namespace

Result<Value> eval_builtin(std::string_view name, std::span<const Value> args) {
    // The pointers refer to the caller's values, which must stay alive during the call. No value
    // is copied.
    std::vector<const Value*> refs;
    refs.reserve(args.size());
    for (const Value& v : args) refs.push_back(&v);
    return call_builtin(name, refs);
}

Result<Value> call_builtin(std::string_view name, BuiltinArgs args) {
    // An alias without a row of its own; its error messages therefore speak of hex().
    if (name == "int2hex") name = "hex";
    for (const Builtin& b : BUILTINS)
        if (b.name == name) return b.run(b.name, args);
    return error(fmt::format("unknown function '{}' — type help() or see the function list", name));
}

}  // namespace qm::notebook
