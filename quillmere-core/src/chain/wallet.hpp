#pragma once
// Practice coin wallets and signed transactions: keys derived from a name, addresses,
// the text a signature covers, signing and the checks of verification.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm::chain {

inline constexpr std::string_view COIN_UNIT = "PLAYTOLBY";

// The number given to wallet_from_seed for the tab's three demonstration wallets;
// changing it changes their addresses.
inline constexpr std::uint64_t DEMO_WALLET_NUMBER = 7;

using Hash32 = std::array<std::uint8_t, 32>;

enum class TxKind : std::uint8_t { Mint = 0, Pay = 1 };

std::string_view kind_word(TxKind kind);  // "mint" / "pay"

// An affine P-256 point, or the point at infinity.
struct P256Point {
    bool infinity = false;
    std::array<std::uint8_t, 32> x{};
    std::array<std::uint8_t, 32> y{};
    friend bool operator==(const P256Point&, const P256Point&) = default;
};

struct Wallet {
    std::string name;
    std::string address;                    // 40 lowercase hex characters
    std::array<std::uint8_t, 32> secret_key{};
    P256Point public_key;
};

struct Transaction {
    std::string from;
    std::string to;
    std::vector<std::uint8_t> public_key;   // SEC1 encoding of the sender's key
    std::vector<std::uint8_t> signature;    // r || s
    std::uint64_t amount = 0;
    std::uint64_t seq = 0;
    TxKind kind = TxKind::Pay;
    friend bool operator==(const Transaction&, const Transaction&) = default;
};

// "PLAYTOLBY|kind|from|to|amount|seq": the bytes the signature covers and the block hash holds.
std::string signed_text(const Transaction& tx);

Hash32 sha256(std::span<const std::uint8_t> bytes);
Hash32 sha256(std::string_view bytes);

// [SECTION] Keys and addresses

// The secret scalar of a seed digest: the digest itself when it lies in [1, n - 1],
// otherwise SHA-256 of it, again, until it does.
std::array<std::uint8_t, 32> secret_from_digest(Hash32 d);

Wallet wallet_from_seed(std::string_view name, std::uint64_t number);

// SEC1 length for a tag that wallet keys encode to (0x00 -> 1, 0x04 -> 65); panics "invalid tag" otherwise.
std::size_t encoded_point_length(std::uint8_t tag);
// 0x04 || X || Y, or the single byte 0x00 for infinity.
std::vector<std::uint8_t> encode_point(const P256Point& point);

std::string wallet_address(const P256Point& point);

// A SEC1 public key (tags 0x02, 0x03, 0x04 and compact 0x05) as an uncompressed point on
// the curve; nothing for infinity, any other tag or length, or bytes that are no point.
std::optional<P256Point> decode_public_key(std::span<const std::uint8_t> sec1);

// [SECTION] Signatures

Transaction sign_tx(const Wallet& wallet, TxKind kind, std::string_view to, std::uint64_t amount, std::uint64_t seq);
inline Transaction sign_pay(const Wallet& w, std::string_view to, std::uint64_t amount, std::uint64_t seq) {
    return sign_tx(w, TxKind::Pay, to, amount, seq);
}
inline Transaction sign_mint(const Wallet& w, std::string_view to, std::uint64_t amount, std::uint64_t seq) {
    return sign_tx(w, TxKind::Mint, to, amount, seq);
}

bool verify_tx_signature(const Transaction& tx);

// The first min(n, 64) hex characters of the hash, then "…".
std::string hash_hex(const Hash32& hash, std::size_t n);

}  // namespace qm::chain
