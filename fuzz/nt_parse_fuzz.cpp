// Number input from the user: the parsers must never crash or accept a negative number,
// and text -> number -> text must give back every valid UTF-8 text without a leading NUL.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/panic.hpp"
#include "common/text.hpp"
#include "nt/bigint.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto u = qm::nt::parse_uint(text);
    if (u.ok() && u.value() < 0) qm::panic("parse_uint accepted a negative number");
    auto s = qm::nt::parse_int(text);
    // Without a minus sign, parse_int only trims white space that parse_uint ignores anyway.
    if (u.ok() && (!s.ok() || s.value() != u.value())) qm::panic("parse_int and parse_uint disagree");
    if (qm::is_valid_utf8(text) && (text.empty() || text[0] != '\0')) {
        if (qm::nt::int_to_text(qm::nt::text_to_int(text)) != text) qm::panic("text round trip lost bytes");
    }
    return 0;
}
