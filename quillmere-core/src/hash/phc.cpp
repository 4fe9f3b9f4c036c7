#include "hash/phc.hpp"

#include <openssl/evp.h>

#include <algorithm>

namespace qm::hash {

namespace {

constexpr std::size_t MAX_SYMBOL_LEN = 32;

bool is_symbol_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

bool is_symbol(std::string_view s) {
    return !s.empty() && s.size() <= MAX_SYMBOL_LEN && std::all_of(s.begin(), s.end(), is_symbol_char);
}

bool is_value_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '+' ||
           c == '.' || c == '-';
}

bool is_b64_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '+';
}

std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

HashError malformed(const char* why) { return HashError::malformed_hash(why); }

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_b64_unpadded(std::string_view text) {
    if (text.size() % 4 == 1 || !std::all_of(text.begin(), text.end(), is_b64_char)) return std::nullopt;
    const std::size_t pad = (4 - text.size() % 4) % 4;
    std::string padded(text);
    padded.append(pad, '=');
    std::vector<std::uint8_t> out(padded.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(padded.data()),
                                  static_cast<int>(padded.size()));
    if (n < 0 || static_cast<std::size_t>(n) != out.size()) return std::nullopt;
    out.resize(out.size() - pad);
    // Only the canonical spelling is accepted: re-encoding must give the same text.
    std::string again(4 * ((out.size() + 2) / 3) + 1, '\0');
    const int m = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(again.data()), out.data(),
                                  static_cast<int>(out.size()));
    again.resize(static_cast<std::size_t>(m));
    while (!again.empty() && again.back() == '=') again.pop_back();
    if (again != text) return std::nullopt;
    return out;
}

HashResult<PhcString> parse_phc(std::string_view text) {
    if (text.empty() || text.front() != '$') return malformed("it must begin with '$'");
    const auto fields = split(text.substr(1), '$');
    PhcString phc;

    std::size_t i = 0;
    if (fields[i].empty()) return malformed("missing algorithm identifier");
    if (!is_symbol(fields[i])) return malformed("invalid algorithm identifier");
    phc.id = std::string(fields[i++]);

    if (i < fields.size() && fields[i].starts_with("v=")) {
        const auto digits = fields[i].substr(2);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return malformed("invalid version");
        phc.version = std::string(digits);
        ++i;
    }

    if (i < fields.size() && fields[i].find('=') != std::string_view::npos) {
        for (auto pair : split(fields[i], ',')) {
            const std::size_t eq = pair.find('=');
            if (eq == std::string_view::npos) return malformed("parameter without '='");
            const auto name = pair.substr(0, eq);
            const auto value = pair.substr(eq + 1);
            if (!is_symbol(name)) return malformed("invalid parameter name");
            if (value.empty() || !std::all_of(value.begin(), value.end(), is_value_char))
                return malformed("invalid parameter value");
            const bool repeated = std::any_of(phc.params.begin(), phc.params.end(),
                                              [&](const PhcParam& p) { return p.name == name; });
            if (repeated) return malformed("duplicate parameter");
            phc.params.push_back({std::string(name), std::string(value)});
        }
        ++i;
    }

    if (i < fields.size()) {
        auto salt = decode_b64_unpadded(fields[i]);
        if (fields[i].empty() || !salt) return malformed("salt is not valid Base64");
        phc.salt = std::move(salt);
        ++i;
    }
    if (i < fields.size()) {
        auto hash = decode_b64_unpadded(fields[i]);
        if (fields[i].empty() || !hash) return malformed("hash is not valid Base64");
        phc.hash = std::move(hash);
        ++i;
    }
    if (i < fields.size()) return malformed("too many fields");
    return phc;
}

}  // namespace qm::hash
