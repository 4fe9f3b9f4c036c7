#pragma once
#include <cstdint>
#include <string_view>

namespace qm {

// SipHash-1-3 with zero keys over: the source's bytes, 0xFF, the key text trimmed of
// Unicode white space, 0xFF. Tells whether a stored result still belongs to the editor's program.
std::uint64_t program_fingerprint(std::string_view source, std::string_view key_text);

}  // namespace qm
