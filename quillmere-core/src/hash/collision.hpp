#pragma once
// Truncated hashes and the birthday-bound collision search over random payment orders.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/random.hpp"
#include "hash/channel.hpp"
#include "hash/error.hpp"

namespace qm::hash {

enum class TruncatedHashKind : std::uint8_t { ToyPoly31 = 0, Sha256Truncated = 1 };

inline constexpr std::array<std::string_view, 2> TRUNCATED_HASH_LABELS = {"Toy poly-31 string hash",
                                                                          "SHA-256 truncated to n bits"};
constexpr std::string_view truncated_hash_label(TruncatedHashKind k) {
    return TRUNCATED_HASH_LABELS[static_cast<std::size_t>(k)];
}

inline constexpr std::array<std::string_view, 8> PAYEES = {"Alice", "Bob",     "Carol", "Dave",
                                                           "Eve",   "Mallory", "Trent", "Peggy"};
// The widest search; truncated_hash itself takes up to 64.
inline constexpr std::uint32_t MAX_SEARCH_WIDTH = 40;

struct CollisionRun {
    std::string first;       // the earlier order with the value
    std::string second;      // the order that completed the collision
    std::uint64_t tries = 0; // orders hashed, the colliding one and repeats included
    std::uint64_t value = 0; // the shared value, below 2^width
    std::uint32_t width = 0;
    TruncatedHashKind kind = TruncatedHashKind::Sha256Truncated;
};

struct CollisionSearch {
    std::vector<CollisionRun> runs;
    std::uint32_t width = 0;
    TruncatedHashKind kind = TruncatedHashKind::Sha256Truncated;
};

// The top `bits` bits of SHA-256 (big-endian), or the low `bits` bits of the 32-bit poly-31 hash.
HashResult<std::uint64_t> truncated_hash(TruncatedHashKind kind, std::uint32_t bits,
                                         std::span<const std::uint8_t> data);
HashResult<std::uint64_t> truncated_hash(TruncatedHashKind kind, std::uint32_t bits, std::string_view data);

// "PAY $<dollars>.<cents> TO <payee> ACCT <ten digits>", every part uniform.
std::string random_payment_order(qm::ChaCha12& rng);

// One search per next(), up to `runs` searches; nothing once they are done or an error sits in the slot.
class TruncatedCollisions {
public:
    TruncatedCollisions(TruncatedHashKind kind, std::uint32_t width, std::uint64_t runs, qm::ChaCha12& rng,
                        std::optional<HashError>& error);
    ~TruncatedCollisions();
    TruncatedCollisions(TruncatedCollisions&&) noexcept;

    std::optional<CollisionRun> next();

private:
    struct Hasher;
    TruncatedHashKind kind_;
    std::uint32_t width_;
    std::uint64_t runs_;
    std::uint64_t done_ = 0;
    qm::ChaCha12& rng_;
    std::optional<HashError>& error_;
    std::unique_ptr<Hasher> hasher_;
};

TruncatedCollisions find_truncated_collisions(TruncatedHashKind kind, std::uint32_t width, std::uint64_t runs,
                                              qm::ChaCha12& rng, std::optional<HashError>& error);

// Exactly one message: the search, or the display text of its error.
using CollisionMessage = std::variant<CollisionSearch, std::string>;
void collision_search_job(Sender<CollisionMessage>& sender, TruncatedHashKind kind, std::uint32_t width,
                          std::uint64_t runs);

// [SECTION] Derived numbers and texts

// Expected tries of an ideal n-bit hash: sqrt(pi/2 * 2^n).
double birthday_prediction(std::uint32_t width);
// Sum of tries over the runs divided by their number; 0 without runs.
double mean_tries(const CollisionSearch& search);
std::string prediction_line(std::uint32_t width);
std::string last_run_line(const CollisionSearch& search);
// One order and its value, as the collision example shows them.
std::string collision_example_line(std::string_view order, std::uint64_t value, std::uint32_t width);

}  // namespace qm::hash
