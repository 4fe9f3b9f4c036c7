/*
 * Maps each algorithm value to a display name, and that name to a row of strength figures. The
 * name is the only link between the two tables, so both must spell it identically. The data is
 * constant, so lookups need no lock.
 */
#include "bench/catalogue.hpp"

namespace qm::bench {

namespace {

// Indexed by the enum's numeric value, so the order must follow BenchAlgorithm: Sha256 is 5 and
// picks the sixth entry.
constexpr std::array<std::string_view, ALGORITHM_COUNT> NAMES = {
    "RSA-2048",   "RSA-3072",   "ECDSA P-256", "X25519",    "AES-256-GCM", "SHA-256",  "SHA3-256",
    "ML-KEM-512", "ML-KEM-768", "ML-KEM-1024", "ML-DSA-44", "ML-DSA-65",   "ML-DSA-87",
};

constexpr std::string_view SHOR = "Broken by Shor's algorithm";
constexpr std::string_view HASH_NOTE = "Collision 128 bit; preimage 256 \u2192 ~128 (Grover)";

}  // namespace

// The last row has no BenchAlgorithm value, hence 14 rows against 13 names; a lookup by enum never
// returns it.
const std::array<SecurityInfo, 14> SECURITY_TABLE = {{
    {"RSA-2048", "Integer factoring", 112, 0, std::nullopt, "RFC 8017", false, SHOR, false},
    {"RSA-3072", "Integer factoring", 128, 0, std::nullopt, "RFC 8017", false, SHOR, false},
    {"ECDSA P-256", "Elliptic-curve DLP", 128, 0, std::nullopt, "FIPS 186-5", false, SHOR, false},
    {"X25519", "Elliptic-curve DLP", 128, 0, std::nullopt, "RFC 7748", false, SHOR, false},
    {"AES-256-GCM", "Symmetric AEAD", 256, 128, 5, "FIPS 197 / SP 800-38D", true,
     "Grover halves it to ~128 bit: still fine", false},
    {"SHA-256", "Hash", 128, 128, std::nullopt, "FIPS 180-4", true, HASH_NOTE, false},
    {"SHA3-256", "Hash", 128, 128, std::nullopt, "FIPS 202", true, HASH_NOTE, false},
    {"ML-KEM-512", "Module lattice (KEM)", 128, 128, 1, "FIPS 203", true, "Post-quantum KEM", false},
    {"ML-KEM-768", "Module lattice (KEM)", 192, 192, 3, "FIPS 203", true, "Post-quantum KEM (recommended default)",
     false},
    {"ML-KEM-1024", "Module lattice (KEM)", 256, 256, 5, "FIPS 203", true, "Post-quantum KEM", false},
    {"ML-DSA-44", "Module lattice (signature)", 128, 128, 2, "FIPS 204", true, "Post-quantum signature", false},
    {"ML-DSA-65", "Module lattice (signature)", 192, 192, 3, "FIPS 204", true,
     "Post-quantum signature (recommended default)", false},
    {"ML-DSA-87", "Module lattice (signature)", 256, 256, 5, "FIPS 204", true, "Post-quantum signature", false},
    {"SLH-DSA-128s", "Hash-based signature", 128, 128, 1, "FIPS 205", true,
     "Info only (not benchmarked): pk 32 B, sig 7856 B; very conservative", true},
}};

// A value past the table, such as NO_ALGORITHM (255), gives an ellipsis instead of an out-of-range
// read.
std::string_view display_name(BenchAlgorithm a) {
    const auto i = static_cast<std::size_t>(a);
    return i < NAMES.size() ? NAMES[i] : std::string_view("\u2026");
}

const SecurityInfo& algorithm_security_info(BenchAlgorithm a) {
    const std::string_view name = display_name(a);
    for (const SecurityInfo& row : SECURITY_TABLE) {
        if (row.name == name) return row;
    }
    // Reached only when no row carries the name, as with the ellipsis; the caller then gets the
    // RSA-2048 row, so is_quantum_safe answers false.
    return SECURITY_TABLE[0];
}

bool is_quantum_safe(BenchAlgorithm a) { return algorithm_security_info(a).quantum_safe; }

}  // namespace qm::bench
