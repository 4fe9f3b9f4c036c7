#pragma once
// Tokens of one notebook statement.
#include <string>
#include <string_view>
#include <vector>

#include <gmpxx.h>

#include "notebook/result.hpp"

namespace qm::notebook {

enum class TokenKind { Number, Ident, Str, Op, LParen, RParen, LBracket, RBracket, Comma, Assign };

struct Token {
    TokenKind kind = TokenKind::Number;
    mpz_class number;  // Number: never negative
    std::string text;  // Ident: the name; Str: the text between the quotes; Op: the operator

    bool same_as(const Token& other) const {
        return kind == other.kind && (kind != TokenKind::Op || text == other.text);
    }
};

// The words by which the parser names a token; nullptr is "end of input".
std::string describe_token(const Token* token);

Result<std::vector<Token>> lex(std::string_view text);

}  // namespace qm::notebook
