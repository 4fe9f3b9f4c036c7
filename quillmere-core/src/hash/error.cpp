#include "hash/error.hpp"

#include <fmt/format.h>

namespace qm::hash {

std::string hash_error_display(const HashError& error) {
    switch (error.kind) {
    case HashError::Kind::EmptyMessage:
        return "the message is empty — type something to hash";
    case HashError::Kind::BitOutOfRange:
        return fmt::format("bit {} is out of range (message has {} bits)", error.bit, error.bits);
    case HashError::Kind::BadWidth:
        return fmt::format("hash width must be 1..=64 bits, got {}", error.width);
    case HashError::Kind::InvalidParams:
        return "invalid parameters: " + error.text;
    case HashError::Kind::MalformedHash:
        return "malformed hash string: " + error.text;
    }
    return {};
}

}  // namespace qm::hash
