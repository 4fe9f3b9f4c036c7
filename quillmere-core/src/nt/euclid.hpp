#pragma once
// Euclid and extended Euclid with their step tables, inverses, square-and-multiply with rows.
#include <gmpxx.h>

#include <optional>
#include <vector>

namespace qm::nt {

struct EuclidStep {  // a = q*b + r, 0 <= r < b
    mpz_class a, b, q, r;
    bool operator==(const EuclidStep&) const = default;
};

struct EuclidResult {
    mpz_class gcd;
    std::vector<EuclidStep> steps;
};

struct EgcdRow {  // r = s*a + t*b for the table's inputs
    mpz_class r, s, t;
    std::optional<mpz_class> q;  // floor quotient that produced the row; absent in the two start rows
    bool operator==(const EgcdRow&) const = default;
};

struct EgcdTrace {
    std::vector<EgcdRow> rows;  // at least two; ends with its zero row when b != 0
    mpz_class g, x, y;          // a*x + b*y = g, g >= 0
};

struct ModpowStep {
    bool bit = false;
    mpz_class square;                   // acc^2 mod m
    std::optional<mpz_class> multiply;  // acc*base mod m, present exactly when bit is 1
    bool operator==(const ModpowStep&) const = default;
};

struct ModpowResult {
    mpz_class value;  // b^e mod m
    std::vector<ModpowStep> steps;  // one per bit of e, most significant first
};

// a, b >= 0.
EuclidResult euclid_steps(const mpz_class& a, const mpz_class& b);
// Any signs; floor quotients.
EgcdTrace egcd_steps(const mpz_class& a, const mpz_class& b);
// a, m >= 0; none when m = 0 or gcd(a, m) != 1; m = 1 gives 0.
std::optional<mpz_class> modinv(const mpz_class& a, const mpz_class& m);
// m > 0; result in 0..m-1.
mpz_class mod_positive(const mpz_class& x, const mpz_class& m);
// b, e >= 0; m = 0 panics with "modulus must be > 0".
ModpowResult modpow_steps(const mpz_class& b, const mpz_class& e, const mpz_class& m);

}  // namespace qm::nt
