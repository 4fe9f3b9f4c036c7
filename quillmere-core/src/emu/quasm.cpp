/*
 * Splits program text into its key and plaintext header values plus the remaining lines, and puts
 * such a text together again. read_quasm_header hands each line to parse_header_line; an accepted
 * line becomes a field and a refused one is copied unchanged into the rest. write_quasm_source
 * runs that reader first, so old header lines are replaced and do not pile up with each save.
 */
#include "emu/quasm.hpp"

#include "common/text.hpp"

namespace qm::emu {

namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool starts_with_white_space(std::string_view s) {
    std::size_t pos = 0;
    auto c = next_code_point(s, pos);
    return c && is_white_space(*c);
}

enum class HeaderField { Key, Plaintext };

struct HeaderLine {
    HeaderField field;
    std::string value;
};

// A header line is "; @key <hex>" or "; @plaintext <hex>" with a value we accept; anything
// else, however much it looks like one (a comment "; @key schedule: rol 3"), stays in the source.
std::optional<HeaderLine> parse_header_line(std::string_view line) {
    std::string_view t = trim_white_space(line);
    if (t.empty() || t.front() != ';') return std::nullopt;
    t = trim_start_white_space(t.substr(1));
    if (t.empty() || t.front() != '@') return std::nullopt;
    t.remove_prefix(1);
    HeaderField field;
    std::string_view word;
    if (t.starts_with("plaintext")) {
        field = HeaderField::Plaintext;
        word = "plaintext";
    } else if (t.starts_with("key")) {
        field = HeaderField::Key;
        word = "key";
    } else {
        return std::nullopt;
    }
    std::string_view after = t.substr(word.size());
    // The word must end here or be followed by white space: "; @keys 12" leaves "s 12" and is
    // refused.
    if (!after.empty() && !starts_with_white_space(after)) return std::nullopt;
    std::string_view value = trim_white_space(after);
    if (value.starts_with("0x")) value.remove_prefix(2);
    if (value.empty()) return std::nullopt;
    std::string digits;
    for (char c : value) {
        if (c == '_') continue;
        // One foreign character refuses the whole line, inner spaces included: "12_34" gives
        // "1234", but "12 34" stays in the source.
        if (!is_hex_digit(c)) return std::nullopt;
        digits += c;
    }
    if (digits.empty()) return std::nullopt;
    return HeaderLine{field, std::move(digits)};
}

}  // namespace

// More lenient than parse_header_line: characters that are not hex digits are skipped, so
// "0x12-g4" gives "124".
std::string normalize_hex(std::string_view text) {
    std::string_view t = trim_white_space(text);
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t.remove_prefix(2);
    std::string out;
    for (char c : t) {
        if (is_hex_digit(c)) out += c;
    }
    return out;
}

QuasmHeader read_quasm_header(std::string_view text) {
    QuasmHeader h;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        // The newline belongs to its line, so kept lines join up again exactly; a last line
        // without one ends at the text's end.
        std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        std::string_view line = text.substr(start, end - start);
        // When a field appears twice, the later line wins, and both lines leave the rest.
        if (auto header = parse_header_line(line)) {
            (header->field == HeaderField::Key ? h.key : h.plaintext) = std::move(header->value);
        } else {
            h.rest.append(line);
        }
        start = end;
    }
    return h;
}

std::string write_quasm_source(std::string_view source, std::string_view key_text, std::string_view plaintext_text) {
    std::string rest = read_quasm_header(source).rest;
    std::string k = normalize_hex(key_text);
    std::string p = normalize_hex(plaintext_text);
    std::string out;
    if (!k.empty()) out += "; @key " + k + "\n";
    if (!p.empty()) out += "; @plaintext " + p + "\n";
    out += rest;
    // The result ends in a newline even when everything else is empty; markdown_report relies on
    // this to put its closing fence on a line of its own.
    if (out.empty() || out.back() != '\n') out += '\n';
    return out;
}

}  // namespace qm::emu
