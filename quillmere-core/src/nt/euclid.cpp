/*
 * Runs Euclid's algorithm, its extended form and binary exponentiation while recording a row for
 * each round. egcd_steps carries the coefficients from which modinv takes an inverse, with
 * mod_positive moving it into range. modpow_steps stands apart from these and reads the exponent
 * from its top bit down.
 */
#include "nt/euclid.hpp"

#include "common/panic.hpp"

namespace qm::nt {

EuclidResult euclid_steps(const mpz_class& a0, const mpz_class& b0) {
    EuclidResult out;
    mpz_class a = a0, b = b0;
    while (b != 0) {
        EuclidStep step{a, b, 0, 0};
        mpz_tdiv_qr(step.q.get_mpz_t(), step.r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        a = b;
        b = step.r;
        out.steps.push_back(std::move(step));
    }
    out.gcd = a;
    return out;
}

EgcdTrace egcd_steps(const mpz_class& a, const mpz_class& b) {
    EgcdTrace out;
    out.rows.push_back(EgcdRow{a, 1, 0, std::nullopt});
    out.rows.push_back(EgcdRow{b, 0, 1, std::nullopt});
    if (b != 0) {
        for (;;) {
            const EgcdRow& r0 = out.rows[out.rows.size() - 2];
            const EgcdRow& r1 = out.rows.back();
            mpz_class q;
            // Floor, not truncation: negative inputs keep |r| shrinking with the sign of r1.
            mpz_fdiv_q(q.get_mpz_t(), r0.r.get_mpz_t(), r1.r.get_mpz_t());
            EgcdRow next{r0.r - q * r1.r, r0.s - q * r1.s, r0.t - q * r1.t, q};
            // Taken before next is moved from. The push_back may also reallocate rows, so r0 and
            // r1 must not be used after it.
            const bool done = next.r == 0;
            out.rows.push_back(std::move(next));
            if (done) break;
        }
    }
    const EgcdRow& g = out.rows[out.rows.size() - 2];
    out.g = g.r;
    out.x = g.s;
    out.y = g.t;
    if (out.g < 0) {
        out.g = -out.g;
        out.x = -out.x;
        out.y = -out.y;
    }
    return out;
}

std::optional<mpz_class> modinv(const mpz_class& a, const mpz_class& m) {
    if (m == 0) return std::nullopt;
    EgcdTrace t = egcd_steps(a, m);
    if (t.g != 1) return std::nullopt;
    // For a = 3, m = 7 the last non-zero row is 1 = 3·(-2) + 7·1, so t.x = -2 and the result is 5.
    return mod_positive(t.x, m);
}

mpz_class mod_positive(const mpz_class& x, const mpz_class& m) {
    if (m <= 0) panic("mod_positive: modulus must be > 0");
    mpz_class r;
    mpz_tdiv_r(r.get_mpz_t(), x.get_mpz_t(), m.get_mpz_t());
    // Truncated division keeps the sign of x, so r lies in -(m-1)..m-1 and one addition is enough.
    if (r < 0) r += m;
    return r;
}

ModpowResult modpow_steps(const mpz_class& b, const mpz_class& e, const mpz_class& m) {
    if (m == 0) panic("modulus must be > 0");
    ModpowResult out;
    mpz_class base;
    mpz_mod(base.get_mpz_t(), b.get_mpz_t(), m.get_mpz_t());
    // Modulo 1 the only residue is 0, which matters when e = 0 and no row runs.
    mpz_class acc = m == 1 ? 0 : 1;
    // mpz_sizeinbase reports 1 for zero, which would add a row for a bit that e = 0 does not have.
    const std::size_t bits = e == 0 ? 0 : mpz_sizeinbase(e.get_mpz_t(), 2);
    out.steps.reserve(bits);
    mpz_class wide;
    for (std::size_t i = bits; i-- > 0;) {
        ModpowStep row;
        row.bit = mpz_tstbit(e.get_mpz_t(), i) != 0;
        mpz_mul(wide.get_mpz_t(), acc.get_mpz_t(), acc.get_mpz_t());
        mpz_tdiv_r(acc.get_mpz_t(), wide.get_mpz_t(), m.get_mpz_t());
        row.square = acc;
        if (row.bit) {
            mpz_mul(wide.get_mpz_t(), acc.get_mpz_t(), base.get_mpz_t());
            mpz_tdiv_r(acc.get_mpz_t(), wide.get_mpz_t(), m.get_mpz_t());
            row.multiply = acc;
        }
        out.steps.push_back(std::move(row));
    }
    out.value = acc;
    return out;
}

}  // namespace qm::nt
