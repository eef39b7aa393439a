// A small lexer for the C++ the program is written in.
#ifndef PORTRAIT_CPP_LEXER_H_
#define PORTRAIT_CPP_LEXER_H_

#include <cstddef>
#include <string>
#include <vector>

namespace portrait {

enum class TokenKind {
  kIdentifier,
  kNumber,
  kStringLiteral,  // text holds the literal as written, quotes included
  kCharLiteral,
  kPunctuator,
  kComment,    // a block or line comment, delimiters included
  kDirective,  // a whole preprocessing line without its line end
  kWhitespace,
};

struct Token {
  TokenKind kind;
  std::string text;
  int row = 1;  // 1-based position of the token's first character
  int column = 1;
};

// Splits source text into tokens; `name` appears in error messages.
std::vector<Token> lex_cpp(const std::string& source, const std::string& name);

// Length of the first token of `text` (0 if it starts with whitespace or is empty).
std::size_t first_token_length(const std::string& text);

// True when writing `right` directly after `left` would lex differently.
bool needs_separation(const std::string& left, const std::string& right);

// The bytes a string literal stands for (escapes decoded, quotes removed).
std::string decode_string_literal(const std::string& literal, const std::string& name, int row,
                                  int column);

// Where the first trigraph (??= and the like) in `text` starts, or npos.
std::size_t find_trigraph(const std::string& text);

// True for the characters that may appear in identifiers.
bool is_identifier_char(char c);

}  // namespace portrait

#endif  // PORTRAIT_CPP_LEXER_H_
