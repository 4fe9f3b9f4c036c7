/*
 * Builds and uses unpadded RSA keys on GMP integers, recording the arithmetic as readable steps.
 * Key data flows one way: rsa_generate draws primes and picks an exponent, rsa_keygen_walkthrough
 * checks them and fills a ToyRsa, and the other functions only read that key. They rely on its
 * checks and do not repeat them, so a key filled by hand may break the CRT path. Bad user input
 * comes back as an error text, not as an exception.
 */
#include "nt/rsa.hpp"

#include <array>

#include "nt/euclid.hpp"
#include "nt/primes.hpp"

namespace qm::nt {

namespace {

mpz_class powm(const mpz_class& b, const mpz_class& e, const mpz_class& m) {
    mpz_class r;
    mpz_powm(r.get_mpz_t(), b.get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
    return r;
}

}  // namespace

std::string rsa_message_too_large(const mpz_class& n) {
    return "message m must be < n (" + dec(n) + "); use bigger primes or a shorter message";
}

Result<ToyRsa> rsa_keygen_walkthrough(const mpz_class& p, const mpz_class& q, const mpz_class& e, ChaCha12& rng) {
    if (!is_probable_prime(p, DEFAULT_ROUNDS, rng)) return fail("p = " + dec(p) + " is not prime");
    if (!is_probable_prime(q, DEFAULT_ROUNDS, rng)) return fail("q = " + dec(q) + " is not prime");
    // With p = q the totient would be p·(p−1), so the product (p−1)(q−1) used below holds only for
    // different primes.
    if (p == q) return fail("p and q must be different (otherwise n = p² is trivially factored)");
    const mpz_class n = p * q;
    const mpz_class pm1 = p - 1;
    const mpz_class qm1 = q - 1;
    const mpz_class phi = pm1 * qm1;
    // For p = 2 and q = 3, φ is 2 and no e fits, so that pair is refused whatever e is.
    if (e < 2 || e >= phi) return fail("e must satisfy 1 < e < φ(n) = " + dec(phi));
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), e.get_mpz_t(), phi.get_mpz_t());
    if (g != 1) return fail("gcd(e, φ(n)) = " + dec(g) + ", must be 1 — pick a different e");
    auto d = modinv(e, phi);
    if (!d) return fail("no inverse");
    // The trace supplies the coefficients for step 5. Its x may be negative while d is the
    // residue: for p = 61, q = 53, e = 17, φ is 3120, and −367 and 2753 are the same value mod φ.
    const EgcdTrace t = egcd_steps(e, phi);
    const mpz_class check = e * *d % phi;

    ToyRsa key;
    key.steps.push_back(step_new("1. Pick two secret primes", "p = " + dec(p) + "\nq = " + dec(q)));
    key.steps.push_back(step_new("2. Public modulus n = p·q",
                                 "n = " + dec(n) + "   (" + std::to_string(mpz_sizeinbase(n.get_mpz_t(), 2)) +
                                     " bits)"));
    key.steps.push_back(step_new("3. Euler's totient φ(n) = (p−1)(q−1)",
                                 "φ(n) = " + dec(pm1) + " · " + dec(qm1) + " = " + dec(phi)));
    key.steps.push_back(step_new("4. Choose public exponent e with gcd(e, φ) = 1",
                                 "e = " + dec(e) + ", gcd(e, φ) = 1 ✓"));
    key.steps.push_back(step_new("5. Private exponent d = e⁻¹ mod φ(n) (extended Euclid)",
                                 "Extended Euclid gives (" + dec(t.x) + ")·e + (" + dec(t.y) + ")·φ = 1\n⇒ d ≡ " +
                                     dec(t.x) + " (mod φ) = " + dec(*d) + "\ncheck: e·d mod φ = " + dec(check)));
    key.steps.push_back(step_new("Public key", "(n, e) = (" + dec(n) + ", " + dec(e) + ")"));
    key.steps.push_back(step_new("Private key",
                                 "(n, d) = (" + dec(n) + ", " + dec(*d) + ")   — keep p, q, φ, d secret!"));
    key.p = p;
    key.q = q;
    key.n = n;
    key.phi = phi;
    key.e = e;
    key.d = *d;
    return key;
}

// Works in the two small fields and joins the halves. With p = 61, q = 53, d = 2753 and c = 65^17
// mod 3233: dp = 53, dq = 49, m1 = 4, m2 = 12, qinv = 38, h = 38·(4−12) mod 61 = 1, m = 12 + 1·53
// = 65.
RsaCrtDecryption rsa_crt_decrypt_walkthrough(const ToyRsa& key, const mpz_class& c) {
    const mpz_class dp = key.d % (key.p - 1);
    const mpz_class dq = key.d % (key.q - 1);
    const mpz_class qinv = modinv(key.q, key.p).value_or(0);
    const mpz_class m1 = powm(c, dp, key.p);
    const mpz_class m2 = powm(c, dq, key.q);
    // m1 − m2 is negative in that example, hence the reduction to 0..p−1.
    const mpz_class h = mod_positive(qinv * (m1 - m2), key.p);
    RsaCrtDecryption out;
    // m2 is below q and h below p, so the sum is at most n − 1 and needs no further reduction.
    out.m = m2 + h * key.q;
    out.steps.push_back(step_new("dp = d mod (p−1), dq = d mod (q−1)", "dp = " + dec(dp) + ", dq = " + dec(dq)));
    out.steps.push_back(step_new("m1 = c^dp mod p, m2 = c^dq mod q", "m1 = " + dec(m1) + ", m2 = " + dec(m2)));
    out.steps.push_back(
        step_new("qinv = q⁻¹ mod p, h = qinv·(m1−m2) mod p", "qinv = " + dec(qinv) + ", h = " + dec(h)));
    out.steps.push_back(step_new("m = m2 + h·q", "m = " + dec(out.m)));
    return out;
}

mpz_class rsa_sign(const ToyRsa& key, const mpz_class& m) { return powm(m % key.n, key.d, key.n); }

bool rsa_verify(const ToyRsa& key, const mpz_class& m, const mpz_class& s) {
    return powm(s, key.e, key.n) == m % key.n;
}

Result<mpz_class> rsa_encrypt(const ToyRsa& key, const mpz_class& m) {
    // Decryption returns a residue mod n, so m = n would come back as 0.
    if (m >= key.n) return fail(rsa_message_too_large(key.n));
    return powm(m, key.e, key.n);
}

mpz_class rsa_decrypt(const ToyRsa& key, const mpz_class& c) { return powm(c, key.d, key.n); }

ToyRsa rsa_generate(std::uint64_t bits, ChaCha12& rng) {
    static constexpr std::array<unsigned, 5> EXPONENTS = {65537, 257, 17, 5, 3};
    // Two-bit primes are only 2 and 3, which leave no valid e and would loop forever. Three bits
    // give 5 and 7: φ = 24, and 17 is the first candidate that fits.
    const std::uint64_t size = bits < 4 ? 3 : bits;
    for (;;) {
        const mpz_class p = random_prime(size, rng);
        const mpz_class q = random_prime(size, rng);
        if (p == q) continue;
        const mpz_class phi = (p - 1) * (q - 1);
        for (unsigned candidate : EXPONENTS) {
            const mpz_class e = candidate;
            if (e >= phi) continue;
            mpz_class g;
            mpz_gcd(g.get_mpz_t(), e.get_mpz_t(), phi.get_mpz_t());
            if (g != 1) continue;
            auto key = rsa_keygen_walkthrough(p, q, e, rng);
            // If no candidate is coprime to φ, the outer loop draws two new primes.
            if (key) return std::move(key).value();
        }
    }
}

}  // namespace qm::nt
