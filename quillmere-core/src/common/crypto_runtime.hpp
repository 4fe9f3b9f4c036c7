#pragma once
// Process-wide set-up of the crypto library, called first thing in main.

namespace qm {

// Initialises OpenSSL without its exit-time clean-up, so a thread still working when the
// process ends (the benchmark's) never meets freed library state. Only effective as the
// first OpenSSL call of the process; false when the library refused.
bool init_crypto_runtime();

}  // namespace qm
