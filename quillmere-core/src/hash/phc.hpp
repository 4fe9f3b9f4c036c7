#pragma once
// PHC string format: $<id>[$v=<version>][$<name>=<value>(,<name>=<value>)*][$<salt>[$<hash>]],
// salt and hash in unpadded standard Base64.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hash/error.hpp"

namespace qm::hash {

struct PhcParam {
    std::string name;
    std::string value;
};

struct PhcString {
    std::string id;
    std::optional<std::string> version;  // the digits after "v="
    std::vector<PhcParam> params;
    std::optional<std::vector<std::uint8_t>> salt;
    std::optional<std::vector<std::uint8_t>> hash;
};

// A failure is MalformedHash with the parser's description.
HashResult<PhcString> parse_phc(std::string_view text);

// Unpadded standard Base64 (canonical: unused trailing bits must be zero); nullopt when invalid.
std::optional<std::vector<std::uint8_t>> decode_b64_unpadded(std::string_view text);

}  // namespace qm::hash
