#pragma once
// The one error type of the hash lab core, and the result that carries it.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace qm::hash {

struct HashError {
    enum class Kind : std::uint8_t { EmptyMessage, BitOutOfRange, BadWidth, InvalidParams, MalformedHash };

    Kind kind = Kind::EmptyMessage;
    std::uint64_t bit = 0;    // BitOutOfRange
    std::uint64_t bits = 0;   // BitOutOfRange
    std::uint32_t width = 0;  // BadWidth
    std::string text;         // InvalidParams, MalformedHash

    static HashError empty_message() { return {}; }
    static HashError bit_out_of_range(std::uint64_t bit, std::uint64_t bits) {
        return {Kind::BitOutOfRange, bit, bits, 0, {}};
    }
    static HashError bad_width(std::uint32_t width) { return {Kind::BadWidth, 0, 0, width, {}}; }
    static HashError invalid_params(std::string text) { return {Kind::InvalidParams, 0, 0, 0, std::move(text)}; }
    static HashError malformed_hash(std::string text) { return {Kind::MalformedHash, 0, 0, 0, std::move(text)}; }

    bool operator==(const HashError&) const = default;
};

std::string hash_error_display(const HashError& error);

// A value or the HashError that stopped it.
template <class T>
class HashResult {
public:
    HashResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    HashResult(HashError error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    const T& value() const& { return std::get<0>(v_); }
    T& value() & { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const HashError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, HashError> v_;
};

}  // namespace qm::hash
