// Arbitrary public-key and signature bytes through SEC1 decoding and transaction verification.
// Input: one byte giving the key length (mod 70), the key, then the signature.
#include "chain/wallet.hpp"
#include "common/panic.hpp"

#include <cstddef>
#include <cstdint>

using namespace qm::chain;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t key_len = std::min<std::size_t>(data[0] % 70, size - 1);
    Transaction tx;
    tx.public_key.assign(data + 1, data + 1 + key_len);
    tx.signature.assign(data + 1 + key_len, data + size);
    tx.to = "to";
    tx.amount = 25;

    const auto point = decode_public_key(tx.public_key);
    if (point) {
        // A decoded point re-encodes to an uncompressed key that decodes to itself.
        const auto encoded = encode_point(*point);
        const auto again = decode_public_key(encoded);
        if (encoded.size() != 65 || !again || !(*again == *point)) qm::panic("decoding does not round-trip");
        if (tx.public_key[0] == 0x04 && encoded != tx.public_key) qm::panic("uncompressed key changed by decoding");
        tx.from = wallet_address(*point);  // lets verification reach the signature check
    }
    const bool ok = verify_tx_signature(tx);
    if (ok && !point) qm::panic("verified without a key");
    return 0;
}
