// Stored hash strings come from outside: the PHC parser and verify_phc must take any bytes.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hash/password.hpp"
#include "hash/phc.hpp"

namespace {

bool at_most(std::string_view value, unsigned limit) {
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    return ec == std::errc{} && end == value.data() + value.size() && n <= limit;
}

// Only strings whose Argon2 costs are tiny are verified, so each input stays fast.
bool cheap(const qm::hash::PhcString& phc) {
    for (const auto& p : phc.params) {
        if (p.name == "m" && !at_most(p.value, 256)) return false;
        if ((p.name == "t" || p.name == "p") && !at_most(p.value, 4)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = qm::hash::parse_phc(text);
    if (parsed.ok() && cheap(parsed.value())) {
        const auto verdict = qm::hash::verify_phc("password", text);
        if (!verdict.ok()) __builtin_trap();  // a string that parses is never reported malformed
    }
    qm::hash::decode_b64_unpadded(text);
    return 0;
}
