#pragma once
// Textbook RSA without padding, narrated step by step.
#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "common/random.hpp"
#include "nt/bigint.hpp"
#include "nt/result.hpp"

namespace qm::nt {

// Built only by rsa_keygen_walkthrough: p != q probable primes, 1 < e < phi, e*d = 1 mod phi.
struct ToyRsa {
    std::vector<WalkStep> steps;  // always 7
    mpz_class p, q, n, phi, e, d;
};

struct RsaCrtDecryption {
    mpz_class m;
    std::vector<WalkStep> steps;  // always 4
};

Result<ToyRsa> rsa_keygen_walkthrough(const mpz_class& p, const mpz_class& q, const mpz_class& e,
                                      ChaCha12& rng = thread_rng());
RsaCrtDecryption rsa_crt_decrypt_walkthrough(const ToyRsa& key, const mpz_class& c);
mpz_class rsa_sign(const ToyRsa& key, const mpz_class& m);
bool rsa_verify(const ToyRsa& key, const mpz_class& m, const mpz_class& s);
// Error: "message m must be < n ({n}); use bigger primes or a shorter message".
Result<mpz_class> rsa_encrypt(const ToyRsa& key, const mpz_class& m);
mpz_class rsa_decrypt(const ToyRsa& key, const mpz_class& c);
// Primes of max(bits, 3) bits each; tries e = 65537, 257, 17, 5, 3. Never fails.
ToyRsa rsa_generate(std::uint64_t bits, ChaCha12& rng = thread_rng());

std::string rsa_message_too_large(const mpz_class& n);

}  // namespace qm::nt
