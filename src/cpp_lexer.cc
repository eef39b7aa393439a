#include "cpp_lexer.h"

#include <array>
#include <cctype>

#include "error.h"

namespace portrait {
namespace {

// Punctuators of C++, longest first so that the first match is the longest.
const std::array<const char*, 47> kPunctuators = {
    "<=>", "<<=", ">>=", "...", "->*", "::", "->", "++", "--", "<<", ">>", "<=",
    ">=",  "==",  "!=",  "&&",  "||",  "+=", "-=", "*=", "/=", "%=", "&=", "^=",
    "|=",  ".*",  "##",  "{",   "}",   "[",  "]",  "(",  ")",  ";",  ":",  "?",
    ",",   ".",   "+",   "-",   "*",   "/",  "%",  "^",  "&",  "|",  "~"};
const char kSinglePunctuators[] = "!=<>#";

}  // namespace

bool is_identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::vector<Token> lex_cpp(const std::string& source, const std::string& name) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  int row = 1, column = 1;
  bool line_begins = true;  // only whitespace and comments so far on this line
  auto advance_to = [&](std::size_t end) {
    for (; i < end; ++i) {
      if (source[i] == '\n') {
        ++row;
        column = 1;
      } else {
        ++column;
      }
    }
  };
  while (i < source.size()) {
    const char c = source[i];
    const int start_row = row, start_column = column;
    std::size_t end = i + 1;
    TokenKind kind;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      while (end < source.size() && std::isspace(static_cast<unsigned char>(source[end]))) ++end;
      kind = TokenKind::kWhitespace;
    } else if (source.compare(i, 2, "/*") == 0) {
      end = source.find("*/", i + 2);
      if (end == std::string::npos) {
        throw PortraitError(source_position(name, row, column) +
                            "comment is never closed; end it with */");
      }
      end += 2;
      kind = TokenKind::kComment;
    } else if (source.compare(i, 2, "//") == 0) {
      end = source.find('\n', i);
      if (end == std::string::npos) end = source.size();
      kind = TokenKind::kComment;
    } else if (c == '#' && line_begins) {
      end = source.find('\n', i);
      if (end == std::string::npos) end = source.size();
      kind = TokenKind::kDirective;
    } else if (c == '"' || c == '\'') {
      while (end < source.size() && source[end] != c && source[end] != '\n') {
        end += source[end] == '\\' ? 2 : 1;
      }
      if (end >= source.size() || source[end] != c) {
        throw PortraitError(source_position(name, row, column) +
                            (c == '"' ? "string" : "character") +
                            " literal runs to the end of its line; close it on the same line");
      }
      ++end;
      kind = c == '"' ? TokenKind::kStringLiteral : TokenKind::kCharLiteral;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < source.size() &&
                std::isdigit(static_cast<unsigned char>(source[i + 1])))) {
      while (end < source.size() && (is_identifier_char(source[end]) || source[end] == '.' ||
                                     ((source[end] == '+' || source[end] == '-') &&
                                      (source[end - 1] == 'e' || source[end - 1] == 'E')))) {
        ++end;
      }
      kind = TokenKind::kNumber;
    } else if (is_identifier_char(c)) {
      while (end < source.size() && is_identifier_char(source[end])) ++end;
      kind = TokenKind::kIdentifier;
    } else {
      kind = TokenKind::kPunctuator;
      bool matched = false;
      for (const char* punctuator : kPunctuators) {
        const std::string p = punctuator;
        if (source.compare(i, p.size(), p) == 0) {
          end = i + p.size();
          matched = true;
          break;
        }
      }
      if (!matched) {
        bool single = false;
        for (const char* s = kSinglePunctuators; *s; ++s) single = single || *s == c;
        if (!single) {
          throw PortraitError(source_position(name, row, column) + "unexpected character '" +
                              std::string(1, c) + "'; remove it");
        }
      }
    }
    Token token{kind, source.substr(i, end - i), start_row, start_column};
    if (kind == TokenKind::kWhitespace) {
      if (token.text.find('\n') != std::string::npos) line_begins = true;
    } else if (kind != TokenKind::kComment) {
      line_begins = kind == TokenKind::kDirective;
    }
    tokens.push_back(std::move(token));
    advance_to(end);
  }
  return tokens;
}

std::size_t find_trigraph(const std::string& text) {
  for (std::size_t i = text.find("??"); i != std::string::npos; i = text.find("??", i + 1)) {
    if (i + 2 < text.size() && std::string("=(/)'<!>-").find(text[i + 2]) != std::string::npos) {
      return i;
    }
  }
  return std::string::npos;
}

std::size_t first_token_length(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return 0;
  try {
    return lex_cpp(text, "text").front().text.size();
  } catch (const PortraitError&) {
    return text.size();
  }
}

bool needs_separation(const std::string& left, const std::string& right) {
  if (left.empty() || right.empty()) return false;
  // A name before a literal may be its prefix (u8"", R""); one after it, a suffix.
  if (right.front() == '"' || left.back() == '"') {
    return is_identifier_char(left.back()) || is_identifier_char(right.front());
  }
  if (is_identifier_char(left.back()) && is_identifier_char(right.front())) return true;
  if (left.back() == '/' && (right.front() == '*' || right.front() == '/')) return true;
  return first_token_length(left + right) != first_token_length(left);
}

std::string decode_string_literal(const std::string& literal, const std::string& name, int row,
                                  int column) {
  std::string bytes;
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    char c = literal[i];
    if (c != '\\') {
      bytes += c;
      continue;
    }
    c = literal[++i];
    if (c >= '0' && c <= '7') {
      int value = 0, digits = 0;
      while (digits < 3 && i + 1 < literal.size() && literal[i] >= '0' && literal[i] <= '7') {
        value = value * 8 + (literal[i] - '0');
        ++digits;
        ++i;
      }
      --i;
      bytes += static_cast<char>(value);
      continue;
    }
    switch (c) {
      case 'n':
        bytes += '\n';
        break;
      case 't':
        bytes += '\t';
        break;
      case '\\':
        bytes += '\\';
        break;
      case '"':
        bytes += '"';
        break;
      case '\'':
        bytes += '\'';
        break;
      case '?':
        bytes += '?';
        break;
      default:
        throw PortraitError(source_position(name, row, column) + "escape sequence \\" +
                            std::string(1, c) +
                            " is not supported; spell the byte as an octal escape");
    }
  }
  return bytes;
}

}  // namespace portrait
