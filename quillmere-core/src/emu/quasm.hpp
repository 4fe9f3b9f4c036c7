#pragma once
// .quasm files: the program source with the editor's key and plaintext in header comments.
#include <optional>
#include <string>
#include <string_view>

namespace qm::emu {

struct QuasmHeader {
    std::optional<std::string> key;
    std::optional<std::string> plaintext;
    std::string rest;  // the text without its header lines
};

std::string write_quasm_source(std::string_view source, std::string_view key_text, std::string_view plaintext_text);
QuasmHeader read_quasm_header(std::string_view text);
// Trimmed, one leading "0x"/"0X" dropped, only the hex digits kept.
std::string normalize_hex(std::string_view text);

}  // namespace qm::emu
