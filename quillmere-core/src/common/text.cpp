/*
 * Decodes, encodes and classifies Unicode text on top of ICU. The forward scans share decode_at,
 * which moves a byte position past one code point or one invalid piece, so a loop that runs until
 * the position reaches the size also ends on malformed input. The trim and split functions return
 * views into the caller's bytes, which must outlive them, while utf8_lossy builds a new string.
 */
#include "common/text.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qm {

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

bool is_alphabetic(char32_t c) { return u_isUAlphabetic(static_cast<UChar32>(c)); }

bool is_numeric(char32_t c) {
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_DECIMAL_DIGIT_NUMBER:
        case U_LETTER_NUMBER:
        case U_OTHER_NUMBER:
            return true;
        default:
            return false;
    }
}

// The two sets overlap: a letter number such as Ⅷ passes both tests.
bool is_alphanumeric(char32_t c) { return is_alphabetic(c) || is_numeric(c); }

namespace {

// ICU's U8_NEXT consumes one maximal invalid subpart per negative result.
UChar32 decode_at(std::string_view text, std::size_t& pos) {
    // pos must be below text.size(), because U8_NEXT reads the first byte before it compares the
    // index with the length. The bytes are viewed as unsigned so that lead bytes from 0x80 up
    // don't turn negative.
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    auto i = static_cast<int32_t>(pos);
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    pos = static_cast<std::size_t>(i);
    return c;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (decode_at(bytes, pos) < 0) return false;
    }
    return true;
}

std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    // Decoding moves a copy, since decode_at advances even over an invalid sequence and pos may
    // change only on success.
    std::size_t at = pos;
    const UChar32 c = decode_at(text, at);
    if (c < 0) return std::nullopt;
    pos = at;
    return static_cast<char32_t>(c);
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC: the top 4 bits give 2, the middle 6 bits 0x02 and
        // the low 6 bits 0x2C.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::size_t code_point_count(std::string_view text) {
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // An invalid piece counts as one, so the count equals the number of code points utf8_lossy
        // would produce.
        decode_at(text, pos);
        ++count;
    }
    return count;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    // A first estimate only: U+FFFD takes three bytes and may stand for a single one, so "a\xFFb"
    // grows from 3 bytes to 5.
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        const UChar32 c = decode_at(bytes, pos);
        if (c < 0) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(bytes.substr(start, pos - start));
        }
    }
    return out;
}

std::string_view trim_start_white_space(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        const UChar32 c = decode_at(text, next);
        // An invalid sequence is not white space, so trimming stops in front of it and keeps its
        // bytes.
        if (c < 0 || !is_white_space(static_cast<char32_t>(c))) break;
        pos = next;
    }
    return text.substr(pos);
}

std::string_view trim_end_white_space(std::string_view text) {
    // Backwards, so trimming costs only the white space it removes.
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    auto end = static_cast<int32_t>(text.size());
    while (end > 0) {
        int32_t i = end;
        UChar32 c = 0;
        // Moves i back to the start of the code point that ends at end, never below 0; end follows
        // only once that code point proves to be white space.
        U8_PREV(s, 0, i, c);
        if (c < 0 || !is_white_space(static_cast<char32_t>(c))) break;
        end = i;
    }
    return text.substr(0, static_cast<std::size_t>(end));
}

std::string_view trim_white_space(std::string_view text) {
    return trim_end_white_space(trim_start_white_space(text));
}

std::vector<std::string_view> split_white_space(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    std::size_t piece_start = 0;
    bool in_piece = false;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const UChar32 c = decode_at(text, pos);
        const bool space = c >= 0 && is_white_space(static_cast<char32_t>(c));
        // A piece is closed by the first white space after it; further white space finds in_piece
        // false and adds nothing. For " ab c", "ab" is pushed at offset 3 and "c" after the loop.
        if (space && in_piece) {
            pieces.push_back(text.substr(piece_start, start - piece_start));
            in_piece = false;
        } else if (!space && !in_piece) {
            piece_start = start;
            in_piece = true;
        }
    }
    if (in_piece) pieces.push_back(text.substr(piece_start));
    return pieces;
}

}  // namespace qm
