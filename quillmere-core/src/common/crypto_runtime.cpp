/*
 * Initialises OpenSSL's libcrypto without its atexit cleanup, returning true on success.
 */
#include "common/crypto_runtime.hpp"

#include <openssl/crypto.h>

namespace qm {

bool init_crypto_runtime() {
    return OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr) == 1;
}

}  // namespace qm
