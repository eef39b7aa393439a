/*
 * Cuts C++ text into tokens, and answers from the same scanner whether two pieces of text can be
 * written side by side. scan_token reads one token and returns faults as values, so lex_cpp can
 * turn them into errors with a position while first_token_length takes them as an answer. Both
 * pass a flag from token to token through line_begins_after, because # starts a directive only at
 * the beginning of a line. Whitespace and comments are tokens too, so the texts lex_cpp returns,
 * joined in order, give back the source.
 */
#include "cpp_lexer.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "error.h"

namespace portrait {
namespace {

// A punctuator of C++ and its length.
struct Punctuator {
  const char* text;
  std::size_t size;
};

// Punctuators of C++, longest first so that the first match is the longest.
constexpr std::array<Punctuator, 47> kPunctuators = {
    {{"<=>", 3}, {"<<=", 3}, {">>=", 3}, {"...", 3}, {"->*", 3}, {"::", 2}, {"->", 2}, {"++", 2},
     {"--", 2},  {"<<", 2},  {">>", 2},  {"<=", 2},  {">=", 2},  {"==", 2}, {"!=", 2}, {"&&", 2},
     {"||", 2},  {"+=", 2},  {"-=", 2},  {"*=", 2},  {"/=", 2},  {"%=", 2}, {"&=", 2}, {"^=", 2},
     {"|=", 2},  {".*", 2},  {"##", 2},  {"{", 1},   {"}", 1},   {"[", 1},  {"]", 1},  {"(", 1},
     {")", 1},   {";", 1},   {":", 1},   {"?", 1},   {",", 1},   {".", 1},  {"+", 1},  {"-", 1},
     {"*", 1},   {"/", 1},   {"%", 1},   {"^", 1},   {"&", 1},   {"|", 1},  {"~", 1}}};
// These characters also start longer punctuators and are not in the table on their own, so
// scan_token tries them only after the table has no match.
const char kSinglePunctuators[] = "!=<>#";

// Why no token could be read where one starts.
enum class ScanFault { kNone, kOpenComment, kOpenLiteral, kUnexpectedCharacter };

// Where a token ends, what kind it is, and why there is none when there is not.
struct ScannedToken {
  TokenKind kind = TokenKind::kPunctuator;
  // Index in the source just past the token, not its length. It means nothing when fault is set,
  // so callers test fault first.
  std::size_t end = 0;
  ScanFault fault = ScanFault::kNone;
};

// True when `source` holds `text` (of `size` bytes) at `i`.
bool holds_at(const std::string& source, std::size_t i, const char* text, std::size_t size) {
  return i + size <= source.size() && source.compare(i, size, text, size) == 0;
}

// Reads the token that starts at `i` of `source`, allocating nothing; `line_begins` says
// whether only whitespace and comments stand before it on its line.
ScannedToken scan_token(const std::string& source, std::size_t i, bool line_begins) {
  const char c = source[i];
  ScannedToken token;
  std::size_t& end = token.end;
  // Callers pass an i inside the source. Starting from i + 1 makes each token at least one
  // character long, which keeps their loops moving forward.
  end = i + 1;
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
    while (end < source.size() && std::isspace(static_cast<unsigned char>(source[end]))) ++end;
    token.kind = TokenKind::kWhitespace;
  } else if (holds_at(source, i, "/*", 2)) {
    end = source.find("*/", i + 2);
    if (end == std::string::npos) token.fault = ScanFault::kOpenComment;
    end += 2;
    token.kind = TokenKind::kComment;
  } else if (holds_at(source, i, "//", 2)) {
    // The newline stays outside the comment and becomes part of the next whitespace token, where
    // line_begins_after looks for it.
    end = source.find('\n', i);
    if (end == std::string::npos) end = source.size();
    token.kind = TokenKind::kComment;
  } else if (c == '#' && line_begins) {
    end = source.find('\n', i);
    if (end == std::string::npos) end = source.size();
    token.kind = TokenKind::kDirective;
  } else if (c == '"' || c == '\'') {
    // A backslash takes the next character with it, so \" does not close the literal. If the
    // backslash is the last character of the source, end lands one past its size, which is why the
    // test below uses >= before it reads source[end].
    while (end < source.size() && source[end] != c && source[end] != '\n') {
      end += source[end] == '\\' ? 2 : 1;
    }
    if (end >= source.size() || source[end] != c) token.fault = ScanFault::kOpenLiteral;
    ++end;
    token.kind = c == '"' ? TokenKind::kStringLiteral : TokenKind::kCharLiteral;
  } else if (std::isdigit(static_cast<unsigned char>(c)) ||
             (c == '.' && i + 1 < source.size() &&
              std::isdigit(static_cast<unsigned char>(source[i + 1])))) {
    // A sign belongs to the number only right after e or E: 1e-5 is one token, 1-5 is three.
    while (end < source.size() && (is_identifier_char(source[end]) || source[end] == '.' ||
                                   ((source[end] == '+' || source[end] == '-') &&
                                    (source[end - 1] == 'e' || source[end - 1] == 'E')))) {
      ++end;
    }
    token.kind = TokenKind::kNumber;
  } else if (is_identifier_char(c)) {
    while (end < source.size() && is_identifier_char(source[end])) ++end;
    token.kind = TokenKind::kIdentifier;
  } else {
    token.kind = TokenKind::kPunctuator;
    for (const Punctuator& punctuator : kPunctuators) {
      if (punctuator.text[0] == c && holds_at(source, i, punctuator.text, punctuator.size)) {
        end = i + punctuator.size;
        return token;
      }
    }
    bool single = false;
    for (const char* s = kSinglePunctuators; *s; ++s) single = single || *s == c;
    if (!single) token.fault = ScanFault::kUnexpectedCharacter;
  }
  return token;
}

// Whether only whitespace and comments stand before the next token on its line, after the
// token that began at `begin` of `source`.
bool line_begins_after(const ScannedToken& token, const std::string& source, std::size_t begin,
                       bool line_begins) {
  // Whitespace that holds a newline starts a new line; without one it leaves the state as it was,
  // so an indented # still opens a directive.
  if (token.kind == TokenKind::kWhitespace) {
    return line_begins || std::find(source.begin() + static_cast<long>(begin),
                                    source.begin() + static_cast<long>(token.end),
                                    '\n') != source.begin() + static_cast<long>(token.end);
  }
  // A comment counts as a blank even when it spans lines, so a # after code and such a comment
  // does not start a directive.
  if (token.kind == TokenKind::kComment) return line_begins;
  return token.kind == TokenKind::kDirective;
}

// The message for a token that could not be read, starting with `c`.
std::string scan_fault_message(ScanFault fault, char c) {
  switch (fault) {
    case ScanFault::kOpenComment:
      return "comment is never closed; end it with */";
    case ScanFault::kOpenLiteral:
      return std::string(c == '"' ? "string" : "character") +
             " literal runs to the end of its line; close it on the same line";
    case ScanFault::kUnexpectedCharacter:
    case ScanFault::kNone:
      break;
  }
  return "unexpected character '" + std::string(1, c) + "'; remove it";
}

}  // namespace

// The cast is needed because char may be signed, and std::isalnum is undefined for negative values
// other than EOF.
bool is_identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::vector<Token> lex_cpp(const std::string& source, const std::string& name) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  int row = 1, column = 1;
  bool line_begins = true;  // only whitespace and comments so far on this line
  while (i < source.size()) {
    const ScannedToken scanned = scan_token(source, i, line_begins);
    if (scanned.fault != ScanFault::kNone) {
      throw PortraitError(source_position(name, row, column) +
                          scan_fault_message(scanned.fault, source[i]));
    }
    tokens.push_back({scanned.kind, source.substr(i, scanned.end - i), row, column});
    line_begins = line_begins_after(scanned, source, i, line_begins);
    // Moves i to the end of the token one byte at a time, so that newlines inside comments and
    // whitespace are counted. The token was stored before this, with the position of its first
    // character. A tab advances the column by one.
    for (; i < scanned.end; ++i) {
      if (source[i] == '\n') {
        ++row;
        column = 1;
      } else {
        ++column;
      }
    }
  }
  return tokens;
}

std::size_t find_trigraph(const std::string& text) {
  for (std::size_t i = text.find("??"); i != std::string::npos; i = text.find("??", i + 1)) {
    static constexpr char kThirdCharacters[] = "=(/)'<!>-";
    if (i + 2 < text.size() &&
        std::char_traits<char>::find(kThirdCharacters, sizeof kThirdCharacters - 1, text[i + 2]) !=
            nullptr) {
      return i;
    }
  }
  return std::string::npos;
}

std::size_t first_token_length(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return 0;
  // Text that does not lex as a whole counts as one token.
  std::size_t first_end = 0;
  // The text is taken to begin a line, so a leading # claims everything up to the line end as a
  // directive.
  bool line_begins = true;
  for (std::size_t i = 0; i < text.size();) {
    const ScannedToken token = scan_token(text, i, line_begins);
    // A fault anywhere counts, not only in the first token: for a" the name a reads well, but the
    // open literal after it makes the answer 2.
    if (token.fault != ScanFault::kNone) return text.size();
    if (i == 0) first_end = token.end;
    line_begins = line_begins_after(token, text, i, line_begins);
    i = token.end;
  }
  return first_end;
}

bool needs_separation(const std::string& left, const std::string& right) {
  if (left.empty() || right.empty()) return false;
  // A name before a literal may be its prefix (u8"", R""); one after it, a suffix.
  if (right.front() == '"' || left.back() == '"') {
    return is_identifier_char(left.back()) || is_identifier_char(right.front());
  }
  if (is_identifier_char(left.back()) && is_identifier_char(right.front())) return true;
  // The length comparison below sees only the first token. For a/ followed by / that is a, of
  // length 1, both before and after joining, so the comment this would open has to be caught here.
  if (left.back() == '/' && (right.front() == '*' || right.front() == '/')) return true;
  // Joining + and + gives ++, of length 2 against 1, so they need separation; + and - stay at 1
  // and do not.
  return first_token_length(left + right) != first_token_length(left);
}

std::string decode_string_literal(const std::string& literal, const std::string& name, int row,
                                  int column) {
  std::string bytes;
  // Starts after the opening quote and stops before the closing one, so the literal must come
  // without a prefix.
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    char c = literal[i];
    if (c != '\\') {
      bytes += c;
      continue;
    }
    c = literal[++i];
    if (c >= '0' && c <= '7') {
      int value = 0, digits = 0;
      // Takes at most three octal digits, as C++ does. In \1012 the digits 101 give 65, the letter
      // A, and the 2 is left as an ordinary character.
      while (digits < 3 && i + 1 < literal.size() && literal[i] >= '0' && literal[i] <= '7') {
        value = value * 8 + (literal[i] - '0');
        ++digits;
        ++i;
      }
      // The digit loop stops one past the last digit, and the for loop will advance again; without
      // this step the character after the escape would be lost.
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
