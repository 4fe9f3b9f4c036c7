#pragma once
// The algorithms the benchmark can time, and what the program says about their strength.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qm::bench {

enum class BenchAlgorithm : std::uint8_t {
    Rsa2048 = 0,
    Rsa3072 = 1,
    EcdsaP256 = 2,
    X25519 = 3,
    Aes256Gcm = 4,
    Sha256 = 5,
    Sha3_256 = 6,
    MlKem512 = 7,
    MlKem768 = 8,
    MlKem1024 = 9,
    MlDsa44 = 10,
    MlDsa65 = 11,
    MlDsa87 = 12,
};

inline constexpr std::size_t ALGORITHM_COUNT = 13;
// Where an algorithm is kept as a byte that may also hold none.
inline constexpr std::uint8_t NO_ALGORITHM = 255;

inline constexpr std::array<BenchAlgorithm, ALGORITHM_COUNT> ALL_ALGORITHMS = {
    BenchAlgorithm::Rsa2048,   BenchAlgorithm::Rsa3072,   BenchAlgorithm::EcdsaP256, BenchAlgorithm::X25519,
    BenchAlgorithm::Aes256Gcm, BenchAlgorithm::Sha256,    BenchAlgorithm::Sha3_256,  BenchAlgorithm::MlKem512,
    BenchAlgorithm::MlKem768,  BenchAlgorithm::MlKem1024, BenchAlgorithm::MlDsa44,   BenchAlgorithm::MlDsa65,
    BenchAlgorithm::MlDsa87,
};

std::string_view display_name(BenchAlgorithm a);

struct SecurityInfo {
    std::string_view name;
    std::string_view family;
    std::uint32_t classical_bits;
    std::uint32_t quantum_bits;  // 0: broken by a quantum computer
    std::optional<std::uint8_t> nist_category;
    std::string_view standard;
    bool quantum_safe;
    std::string_view note;
    bool info_only;  // listed, never timed
};

extern const std::array<SecurityInfo, 14> SECURITY_TABLE;

const SecurityInfo& algorithm_security_info(BenchAlgorithm a);
bool is_quantum_safe(BenchAlgorithm a);

}  // namespace qm::bench
