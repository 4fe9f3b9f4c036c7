/*
 * Converts the saved state to and from a compact text notation of parenthesised fields, quoted
 * texts, lists and Some or None. The writer emits the fields in a fixed order without blanks. The
 * reader is a recursive-descent parser over one moving position; it takes fields in any order,
 * allows blanks and trailing commas, and skips values of unknown fields. Parsing is all or
 * nothing: one malformed part rejects the whole text.
 */
#include "saved_state.hpp"

#include <cstdint>

#include "common/text.hpp"

namespace qm::app {

// [SECTION] Writer

namespace {

// Quotes, backslashes and control characters are escaped so that Reader::text gets the same bytes
// back.
void write_text(std::string& out, std::string_view s) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u{";
                    if (c >= 0x10) out += HEX[c >> 4];
                    out += HEX[c & 0xF];
                    out += '}';
                } else {
                    out += ch;  // UTF-8 passes through unchanged
                }
        }
    }
    out += '"';
}

}  // namespace

std::string encode_saved_state(const SavedState& s) {
    std::string out = "(tab:";
    write_text(out, s.tab);
    out += ",dark:";
    out += s.dark ? "true" : "false";
    out += ",notebook_inputs:[";
    for (std::size_t i = 0; i < s.notebook_inputs.size(); ++i) {
        if (i) out += ',';
        write_text(out, s.notebook_inputs[i]);
    }
    out += "],emulator:";
    if (s.emulator) {
        // Two parentheses open here: the outer belongs to Some, the inner to the tuple of three
        // texts. The reader expects both.
        out += "Some((";
        write_text(out, s.emulator->source);
        out += ',';
        write_text(out, s.emulator->key);
        out += ',';
        write_text(out, s.emulator->plaintext);
        out += "))";
    } else {
        out += "None";
    }
    out += ",welcomed:";
    out += s.welcomed ? "true" : "false";
    out += ')';
    return out;
}

// [SECTION] Reader

namespace {

// A cursor over text it doesn't own, so that text must outlive it. Token methods skip blanks
// first. A failed method may leave the position partly advanced, so callers give up or restore a
// saved position.
class Reader {
public:
    explicit Reader(std::string_view t) : t_(t) {}

    void skip_blanks() {
        while (pos_ < t_.size()) {
            // The code point is decoded from a copy of the position, and pos_ moves only once it
            // proves blank, so the first other character stays unread.
            std::size_t p = pos_;
            auto c = qm::next_code_point(t_, p);
            if (!c || !qm::is_white_space(*c)) return;
            pos_ = p;
        }
    }
    bool at_end() {
        skip_blanks();
        return pos_ >= t_.size();
    }
    // On a mismatch only blanks are consumed, so callers can test for one character after another.
    bool eat(char c) {
        skip_blanks();
        if (pos_ < t_.size() && t_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    char peek() {
        skip_blanks();
        // The zero character stands for the end of the text; it starts no value, so skip_value
        // fails on it.
        return pos_ < t_.size() ? t_[pos_] : '\0';
    }
    std::optional<std::string> ident() {
        skip_blanks();
        std::size_t start = pos_;
        while (pos_ < t_.size()) {
            char c = t_[pos_];
            // Digits are accepted only after the first character: "tab2" is a name, "2tab" is not.
            bool ok = c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (pos_ > start && c >= '0' && c <= '9');
            if (!ok) break;
            ++pos_;
        }
        if (pos_ == start) return std::nullopt;
        return std::string(t_.substr(start, pos_ - start));
    }
    // Reads straight from the text after the opening quote, so blanks inside are kept. A missing
    // closing quote or an unknown escape gives none.
    std::optional<std::string> text() {
        if (!eat('"')) return std::nullopt;
        std::string out;
        while (pos_ < t_.size()) {
            char c = t_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= t_.size()) return std::nullopt;
            char e = t_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case '\'': out += '\''; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case '0': out += '\0'; break;
                case 'u': {
                    if (pos_ >= t_.size() || t_[pos_] != '{') return std::nullopt;
                    ++pos_;
                    std::uint32_t v = 0;
                    int digits = 0;
                    while (pos_ < t_.size() && t_[pos_] != '}') {
                        char h = t_[pos_++];
                        int d = (h >= '0' && h <= '9') ? h - '0'
                                : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                                : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                         : -1;
                        if (d < 0 || ++digits > 6) return std::nullopt;
                        v = v * 16 + static_cast<std::uint32_t>(d);
                    }
                    if (pos_ >= t_.size() || digits == 0) return std::nullopt;
                    ++pos_;
                    // Surrogates and values above 0x10FFFF are not Unicode characters and have no
                    // valid UTF-8 form.
                    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return std::nullopt;
                    qm::append_utf8(out, static_cast<char32_t>(v));
                    break;
                }
                default: return std::nullopt;
            }
        }
        return std::nullopt;
    }
    std::optional<bool> boolean() {
        std::size_t save = pos_;
        auto id = ident();
        if (id == "true") return true;
        if (id == "false") return false;
        // Any other word is put back, so a failed read consumes nothing.
        pos_ = save;
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> text_list() {
        if (!eat('[')) return std::nullopt;
        std::vector<std::string> out;
        if (eat(']')) return out;
        while (true) {
            auto s = text();
            if (!s) return std::nullopt;
            out.push_back(std::move(*s));
            if (eat(']')) return out;
            if (!eat(',')) return std::nullopt;
            if (eat(']')) return out;  // trailing comma
        }
    }
    // Some(("a","b","c")) or None
    std::optional<std::optional<EmulatorSnapshot>> emulator() {
        // The outer optional tells whether parsing worked, the inner one whether there is a
        // snapshot. A valid None therefore differs from malformed text.
        auto id = ident();
        if (id == "None") return std::optional<EmulatorSnapshot>{};
        if (id != "Some" || !eat('(') || !eat('(')) return std::nullopt;
        EmulatorSnapshot snap;
        std::string* parts[] = {&snap.source, &snap.key, &snap.plaintext};
        for (int i = 0; i < 3; ++i) {
            if (i && !eat(',')) return std::nullopt;
            auto s = text();
            if (!s) return std::nullopt;
            *parts[i] = std::move(*s);
        }
        // A comma after the third text is optional, so the result is ignored.
        eat(',');
        if (!eat(')') || !eat(')')) return std::nullopt;
        return std::optional<EmulatorSnapshot>{std::move(snap)};
    }
    // Any value of the notation, for fields this version does not know.
    bool skip_value(int depth = 0) {
        // Bounds the recursion, so deeply nested text is rejected before it can exhaust the stack.
        if (depth > 64) return false;
        char c = peek();
        if (c == '"') return text().has_value();
        if (c == '(' || c == '[' || c == '{') {
            const char close = c == '(' ? ')' : c == '[' ? ']' : '}';
            ++pos_;
            if (eat(close)) return true;
            while (true) {
                // struct fields inside: name ':' value
                std::size_t save = pos_;
                // A name counts as a field name only when a colon follows. In (a:1) both are
                // consumed and 1 is the value; in (Some(3)) no colon follows Some, so the position
                // goes back and Some(3) is read as a value.
                if (ident() && eat(':')) {
                } else {
                    pos_ = save;
                }
                if (!skip_value(depth + 1)) return false;
                // Map keys that aren't plain names arrive here: in {"k":1} the text was read as a
                // value, and the colon announces the second one.
                if (eat(':') && !skip_value(depth + 1)) return false;  // map entries
                if (eat(close)) return true;
                if (!eat(',')) return false;
                if (eat(close)) return true;
            }
        }
        if (c == '\'') {
            ++pos_;
            while (pos_ < t_.size() && t_[pos_] != '\'') pos_ += (t_[pos_] == '\\') ? 2 : 1;
            // An escape takes two positions, so an escaped quote doesn't end the literal. A
            // backslash at the very end can carry pos_ past the text, which this check catches
            // too.
            if (pos_ >= t_.size()) return false;
            ++pos_;
            return true;
        }
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) {
            std::size_t start = pos_;
            while (pos_ < t_.size()) {
                char d = t_[pos_];
                // Numbers are scanned loosely, with letters admitted for forms such as 0xFF. A
                // sign counts only at the start or after an e, so 1e-5 is one number while 1-5
                // stops before the minus.
                bool ok = (d >= '0' && d <= '9') || (d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z') ||
                          d == '.' || d == '_' || ((d == '-' || d == '+') && (pos_ == start || t_[pos_ - 1] == 'e' || t_[pos_ - 1] == 'E'));
                if (!ok) break;
                ++pos_;
            }
            return pos_ > start;
        }
        if (ident()) {
            // The parenthesised part is skipped like any other group, one level deeper.
            if (peek() == '(') return skip_value(depth + 1);  // Some(..), a named struct or variant
            return true;
        }
        return false;
    }

private:
    std::string_view t_;
    std::size_t pos_ = 0;
};

}  // namespace

// Fields not present keep the defaults of SavedState, and a repeated field takes its last value.
std::optional<SavedState> parse_saved_state(std::string_view text) {
    Reader r(text);
    SavedState s;
    // The type name may stand before the parenthesis, but no other name may.
    if (r.peek() != '(') {
        if (r.ident() != "SavedState") return std::nullopt;
    }
    if (!r.eat('(')) return std::nullopt;
    if (!r.eat(')')) {
        while (true) {
            auto name = r.ident();
            // A name and a colon are required here, so an empty entry such as a doubled comma is
            // refused.
            if (!name || !r.eat(':')) return std::nullopt;
            if (*name == "tab") {
                auto v = r.text();
                if (!v) return std::nullopt;
                s.tab = std::move(*v);
            } else if (*name == "dark") {
                auto v = r.boolean();
                if (!v) return std::nullopt;
                s.dark = *v;
            } else if (*name == "welcomed") {
                auto v = r.boolean();
                if (!v) return std::nullopt;
                s.welcomed = *v;
            } else if (*name == "notebook_inputs") {
                auto v = r.text_list();
                if (!v) return std::nullopt;
                s.notebook_inputs = std::move(*v);
            } else if (*name == "emulator") {
                auto v = r.emulator();
                if (!v) return std::nullopt;
                s.emulator = std::move(*v);
            } else if (!r.skip_value()) {
                return std::nullopt;
            }
            if (r.eat(')')) break;
            if (!r.eat(',')) return std::nullopt;
            if (r.eat(')')) break;  // trailing comma
        }
    }
    // Anything but blanks after the closing parenthesis rejects the text.
    if (!r.at_end()) return std::nullopt;
    return s;
}

}  // namespace qm::app
