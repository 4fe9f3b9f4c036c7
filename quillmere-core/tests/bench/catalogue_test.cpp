/*
 * Cross-checks the benchmark's constant tables, in which an algorithm's enum value is also its row
 * number in SECURITY_TABLE. The first test walks the two lists side by side, the second pins
 * single rows and their notes, and the third pins operation labels and the benchmark message. The
 * tests only read constants, so they share no state and can run in any order.
 */
#include "bench/catalogue.hpp"
#include "bench/runner.hpp"

#include <gtest/gtest.h>

#include <string>

namespace qm::bench {
namespace {

TEST(BenchCatalogue, NamesMatchTheTableRowByRow) {
    // Both sizes are asserted, not just expected, because the loop indexes the table with i and
    // must not start on a wrong size. The table has one row more than the enum: row 13, which is
    // information only.
    ASSERT_EQ(SECURITY_TABLE.size(), 14u);
    ASSERT_EQ(ALL_ALGORITHMS.size(), 13u);
    for (std::size_t i = 0; i < ALL_ALGORITHMS.size(); ++i) {
        const BenchAlgorithm a = ALL_ALGORITHMS[i];
        SCOPED_TRACE(std::string(display_name(a)));
        EXPECT_EQ(static_cast<std::size_t>(a), i);
        EXPECT_EQ(display_name(a), SECURITY_TABLE[i].name);
        // Addresses are compared, so the lookup has to return a reference into the table; a copy
        // with equal fields would fail.
        EXPECT_EQ(&algorithm_security_info(a), &SECURITY_TABLE[i]);
        EXPECT_FALSE(algorithm_security_info(a).info_only);
        EXPECT_EQ(is_quantum_safe(a), i >= 4) << "only the four classical public-key rows are broken by Shor";
        // Zero quantum bits marks a row as broken. Row 3 is the last of these, and row 4,
        // AES-256-GCM, starts the rest with 128.
        EXPECT_EQ(algorithm_security_info(a).quantum_bits == 0, i < 4);
    }
    EXPECT_EQ(display_name(BenchAlgorithm::EcdsaP256), "ECDSA P-256");
    EXPECT_EQ(display_name(BenchAlgorithm::Sha3_256), "SHA3-256");
}

TEST(BenchCatalogue, EdgeRows) {
    const SecurityInfo& aes = algorithm_security_info(BenchAlgorithm::Aes256Gcm);
    EXPECT_EQ(&aes, &SECURITY_TABLE[4]);
    EXPECT_EQ(aes.nist_category, std::optional<std::uint8_t>(5));
    EXPECT_EQ(aes.quantum_bits, 128u);
    EXPECT_EQ(aes.classical_bits, 256u);
    EXPECT_EQ(aes.standard, "FIPS 197 / SP 800-38D");

    const SecurityInfo& rsa = algorithm_security_info(BenchAlgorithm::Rsa2048);
    EXPECT_EQ(&rsa, &SECURITY_TABLE[0]);
    EXPECT_EQ(rsa.classical_bits, 112u);
    EXPECT_EQ(rsa.quantum_bits, 0u);
    EXPECT_EQ(rsa.note, "Broken by Shor's algorithm");

    // Hash and classical public-key rows have no category.
    for (std::size_t i : {0, 1, 2, 3, 5, 6}) EXPECT_FALSE(SECURITY_TABLE[i].nist_category.has_value()) << i;
    EXPECT_EQ(SECURITY_TABLE[5].note, "Collision 128 bit; preimage 256 \xE2\x86\x92 ~128 (Grover)");
    EXPECT_EQ(SECURITY_TABLE[6].note, SECURITY_TABLE[5].note);
    EXPECT_EQ(SECURITY_TABLE[8].note, "Post-quantum KEM (recommended default)");
    EXPECT_EQ(SECURITY_TABLE[11].note, "Post-quantum signature (recommended default)");

    for (std::size_t i = 0; i < SECURITY_TABLE.size(); ++i) {
        // The signature size may appear in one note only, so a note pasted into the wrong row
        // shows up here.
        const bool sizes = SECURITY_TABLE[i].note.find("sig 7856 B") != std::string_view::npos;
        EXPECT_EQ(SECURITY_TABLE[i].info_only, i == 13) << i;
        EXPECT_EQ(sizes, i == 13) << i;
    }
    const SecurityInfo& slh = SECURITY_TABLE[13];
    EXPECT_EQ(slh.name, "SLH-DSA-128s");
    EXPECT_EQ(slh.note, "Info only (not benchmarked): pk 32 B, sig 7856 B; very conservative");
    EXPECT_EQ(slh.nist_category, std::optional<std::uint8_t>(1));
}

TEST(BenchCatalogue, OperationLabels) {
    const std::pair<OpKind, std::string_view> cases[] = {
        {OpKind::Keygen, "keygen"},
        {OpKind::EncryptOaep, "encrypt (OAEP)"},
        {OpKind::DecryptOaep, "decrypt (OAEP)"},
        {OpKind::Sign, "sign"},
        {OpKind::Verify, "verify"},
        {OpKind::Encaps, "encaps"},
        {OpKind::Decaps, "decaps"},
        {OpKind::Dh, "DH"},
        {OpKind::Encrypt1KiB, "encrypt 1 KiB"},
        {OpKind::Decrypt1KiB, "decrypt 1 KiB"},
        {OpKind::Encrypt1MiB, "encrypt 1 MiB"},
        {OpKind::Decrypt1MiB, "decrypt 1 MiB"},
        {OpKind::Hash1KiB, "hash 1 KiB"},
        {OpKind::Hash1MiB, "hash 1 MiB"},
    };
    for (const auto& [k, label] : cases) EXPECT_EQ(op_label(k), label) << int(k);
    // The RSA fault tests count on this length: their byte index 31 is the last byte of the
    // plaintext.
    EXPECT_EQ(BENCH_MESSAGE.size(), 32u);
    EXPECT_EQ(BENCH_MESSAGE, "Quillmere benchmark message: 32B");
}

}  // namespace
}  // namespace qm::bench
