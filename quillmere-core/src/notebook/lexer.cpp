/*
 * Turns expression text into tokens. lex first makes sure the text is valid UTF-8, then Lexer::run
 * walks it once, choosing by the next character between skipping blanks, stopping at "#", and
 * reading a number, name, string or symbol. Each reader moves pos_ past what it consumed, and the
 * first error ends the run. describe_token is the reverse direction, wording a token for error
 * messages.
 */
#include "notebook/lexer.hpp"

#include <fmt/format.h>

#include "common/text.hpp"
#include "notebook/value.hpp"

namespace qm::notebook {

// Null stands for running out of tokens. A power operator is shown as '^' even if it was typed as
// "**", because symbol() stores it that way.
std::string describe_token(const Token* token) {
    if (token == nullptr) return "end of input";
    switch (token->kind) {
        case TokenKind::Number: return "number " + token->number.get_str(10);
        case TokenKind::Ident: return "'" + token->text + "'";
        case TokenKind::Str: return "string \"" + token->text + "\"";
        case TokenKind::Op: return "'" + token->text + "'";
        case TokenKind::LParen: return "'('";
        case TokenKind::RParen: return "')'";
        case TokenKind::LBracket: return "'['";
        case TokenKind::RBracket: return "']'";
        case TokenKind::Comma: return "','";
        case TokenKind::Assign: return "'='";
    }
    return "end of input";
}

namespace {

// A radix other than 2 or 10 is treated as hexadecimal.
bool is_radix_digit(char32_t c, int radix) {
    if (radix == 2) return c == '0' || c == '1';
    if (radix == 10) return c >= '0' && c <= '9';
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool starts_name(char32_t c) { return c == '_' || is_alphabetic(c); }
// Numeric characters may continue a name but not start one, so x2 is a single name.
bool continues_name(char32_t c) { return c == '_' || is_alphabetic(c) || is_numeric(c); }

// Keeps a view of the text, which must outlive the run, and pos_, a byte offset that stands on a
// character boundary between tokens.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    Result<std::vector<Token>> run() {
        std::vector<Token> tokens;
        while (pos_ < text_.size()) {
            std::size_t start = pos_;
            char32_t c = peek();
            if (is_white_space(c)) {
                advance();
            } else if (c == '#') {
                break;
            } else if (c >= '0' && c <= '9') {
                QM_TRY(Token t, number());
                tokens.push_back(std::move(t));
            } else if (starts_name(c)) {
                advance();
                while (pos_ < text_.size() && continues_name(peek())) advance();
                tokens.push_back(Token{TokenKind::Ident, {}, std::string(text_.substr(start, pos_ - start))});
            } else if (c == '"' || c == '\'') {
                // A byte search is enough: an ASCII quote cannot occur inside a multi-byte UTF-8
                // character. There are no escapes, but the other kind of quote may appear inside.
                std::size_t close = text_.find(static_cast<char>(c), pos_ + 1);
                if (close == std::string_view::npos) return error("unterminated string");
                // The length is checked before the text is copied into a token.
                if (auto e = check_text_bytes(close - pos_ - 1)) return *e;
                tokens.push_back(Token{TokenKind::Str, {}, std::string(text_.substr(pos_ + 1, close - pos_ - 1))});
                pos_ = close + 1;
            } else {
                QM_TRY(Token t, symbol(c));
                tokens.push_back(std::move(t));
            }
        }
        return tokens;
    }

private:
    // The text is valid UTF-8 here, so decoding cannot fail.
    char32_t peek() const {
        std::size_t p = pos_;
        return next_code_point(text_, p).value_or(0xFFFD);
    }
    void advance() {
        // Decoding moves pos_ itself; the extra step on failure keeps the loop in run() from
        // standing still.
        if (!next_code_point(text_, pos_)) ++pos_;
    }
    char next_byte() const { return pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0'; }

    // Underscores are dropped wherever they appear after the prefix, so 1_000 is 1000 and 0x1F is
    // 31. Reading stops at the first character that is not a digit of the radix.
    Result<Token> number() {
        std::size_t start = pos_;
        int radix = 10;
        char n = next_byte();
        if (text_[pos_] == '0' && (n == 'x' || n == 'X')) {
            radix = 16;
            pos_ += 2;
        } else if (text_[pos_] == '0' && (n == 'b' || n == 'B')) {
            radix = 2;
            pos_ += 2;
        }
        std::string digits;
        while (pos_ < text_.size() && (text_[pos_] == '_' || is_radix_digit(static_cast<unsigned char>(text_[pos_]), radix))) {
            if (text_[pos_] != '_') digits += text_[pos_];
            ++pos_;
        }
        // Happens only after a prefix, as in "0x", since a decimal number has at least the digit
        // that led here.
        if (digits.empty()) return error(fmt::format("bad number '{}'", text_.substr(start, pos_ - start)));
        // Refuse literals beyond the integer limit before GMP converts them.
        std::size_t lead = digits.find_first_not_of('0');
        // Leading zeros do not count, so a long run of them is not mistaken for a large number.
        std::size_t significant = lead == std::string::npos ? 0 : digits.size() - lead;
        std::uint64_t bits_per_digit_x1000 = radix == 2 ? 1000 : radix == 16 ? 4000 : 3322;
        std::uint64_t estimate = significant * bits_per_digit_x1000 / 1000;
        // The estimate can be a little high: 0x1F gives 2 * 4 = 8 bits but needs 5. The slack of 4
        // covers the up to 3 spare bits of a leading hex digit, and the exact check follows the
        // conversion.
        if (estimate > MAX_INT_BITS + 4) return error(int_too_large_message(estimate));
        Token t{TokenKind::Number, {}, {}};
        t.number.set_str(digits, radix);
        if (auto e = check_int_bits(bit_length(t.number))) return *e;
        return t;
    }

    Result<Token> symbol(char32_t c) {
        static constexpr const char* TWO[] = {"==", "!=", "<=", ">=", "&&", "||"};
        std::string_view rest = text_.substr(pos_);
        // Two-character operators go first; otherwise "<=" would split into "<" and an assignment
        // sign.
        for (const char* op : TWO) {
            if (rest.starts_with(op)) {
                pos_ += 2;
                return Token{TokenKind::Op, {}, op};
            }
        }
        // Both spellings of power become one token text.
        if (rest.starts_with("**")) {
            pos_ += 2;
            return Token{TokenKind::Op, {}, "^"};
        }
        TokenKind kind;
        switch (c) {
            case '!': case '%': case '*': case '+': case '-': case '/': case '<': case '>': case '^':
                ++pos_;
                return Token{TokenKind::Op, {}, std::string(1, static_cast<char>(c))};
            case '(': kind = TokenKind::LParen; break;
            case ')': kind = TokenKind::RParen; break;
            case '[': kind = TokenKind::LBracket; break;
            case ']': kind = TokenKind::RBracket; break;
            case ',': kind = TokenKind::Comma; break;
            case '=': kind = TokenKind::Assign; break;
            default: {
                std::string ch;
                append_utf8(ch, c);
                return error(fmt::format("unexpected character '{}'", ch));
            }
        }
        ++pos_;
        return Token{kind, {}, {}};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

// The decoded copy lives until run() returns, which is long enough because tokens hold their own
// strings.
Result<std::vector<Token>> lex(std::string_view text) {
    if (!is_valid_utf8(text)) {
        std::string decoded = utf8_lossy(text);
        return Lexer(decoded).run();
    }
    return Lexer(text).run();
}

}  // namespace qm::notebook
