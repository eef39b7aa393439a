/*
 * Checks the lexer on short snippets whose results are written out by hand. The tests cover
 * cutting a source into tokens with their kinds and places, the errors for text that cannot be
 * cut, and three helpers that work on pieces of text: whether two neighbours need a space, how
 * long the first token is, and what bytes a string literal stands for. Tables of cases print their
 * input on failure, so a broken row can be told from the others.
 */
#include "cpp_lexer.h"

#include <gtest/gtest.h>

#include "error.h"

namespace portrait {
namespace {

TEST(CppLexer, SplitsTheProgramsKindsOfTokens) {
  // The directive follows a comment on its line and still counts as the first thing there. Its
  // text ends before the newline, which comes back as whitespace of its own.
  const auto tokens = lex_cpp("/*a*/#include<time.h>\nint x=\"a\\42\"/**/;//c\n", "t.cc");
  std::vector<std::pair<TokenKind, std::string>> kinds;
  for (const Token& t : tokens) kinds.push_back({t.kind, t.text});
  const std::vector<std::pair<TokenKind, std::string>> expected = {
      {TokenKind::kComment, "/*a*/"}, {TokenKind::kDirective, "#include<time.h>"},
      {TokenKind::kWhitespace, "\n"}, {TokenKind::kIdentifier, "int"},
      {TokenKind::kWhitespace, " "},  {TokenKind::kIdentifier, "x"},
      {TokenKind::kPunctuator, "="},  {TokenKind::kStringLiteral, "\"a\\42\""},
      {TokenKind::kComment, "/**/"},  {TokenKind::kPunctuator, ";"},
      {TokenKind::kComment, "//c"},   {TokenKind::kWhitespace, "\n"}};
  EXPECT_EQ(kinds, expected);
  // Rows and columns count from 1: "int" opens the second row, and "x" comes after its three
  // letters and a space, at column 5.
  EXPECT_EQ(tokens[3].row, 2);
  EXPECT_EQ(tokens[5].column, 5);
}

TEST(CppLexer, DirectivesOnlyAtTheStartOfALine) {
  const auto tokens = lex_cpp("a #b\n #c", "t.cc");
  // Token 2 is the bare "#" after "a" and a space; the "#" on the next row is indented and still
  // opens a directive.
  EXPECT_EQ(tokens[2].kind, TokenKind::kPunctuator);
  EXPECT_EQ(tokens.back().kind, TokenKind::kDirective);
}

TEST(CppLexer, ReportsWhereItStops) {
  // An error names the place where the unfinished token opens, not where the text runs out: the
  // comment opened on row 2 after two spaces gives 2:3.
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"a\n  /* open", "t.cc:2:3: comment is never closed"},
      {"x = \"abc\ndef\"", "t.cc:1:5: string literal runs to the end of its line"},
      {"a @ b", "t.cc:1:3: unexpected character '@'"},
  };
  for (const auto& c : cases) {
    try {
      lex_cpp(c.source, "t.cc");
      ADD_FAILURE() << c.source;
    } catch (const PortraitError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(CppLexer, KnowsWhichTokensMustStayApart) {
  // A pair must stay apart when joining it would make another token: "-" and ">" give "->", "u8"
  // before a quote becomes a literal's prefix, and a name after a closing quote its suffix. "++"
  // and "=" may touch, since no token begins "++=".
  const struct {
    const char* left;
    const char* right;
    bool apart;
  } cases[] = {
      {"int", "k", true},  {"return", "puts", true}, {"10000", "]", false}, {"+", "+", true},
      {"++", "=", false},  {"-", "-", true},         {"-", ">", true},      {"&", "&", true},
      {"<", "<", true},    {"/", "*", true},         {"*", "/", false},     {"x", "[", false},
      {")", "{", false},   {"=", "=", true},         {"1", ".", true},      {"else", "if", true},
      {";", "int", false}, {"char", "_", true},      {"\"", ";", false},    {"(", "\"", false},
      {"u8", "\"", true},  {"\"", "x", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(needs_separation(c.left, c.right), c.apart) << c.left << " " << c.right;
  }
}

TEST(CppLexer, MeasuresTheFirstToken) {
  // Leading whitespace measures 0. Text that cannot be lexed measures its whole length, even when
  // its first token is sound: "a @" gives 3, not 1.
  const struct {
    const char* text;
    std::size_t length;
  } cases[] = {
      {"", 0},           {" a", 0},    {"int k", 3},   {"<<=1", 3},
      {"<=>", 3},        {"->*p", 3},  {"!x", 1},      {"1e+5;", 4},
      {".5f", 3},        {"#a\nb", 2}, {"/*c*/x", 5},  {"//c\nx", 3},
      {"\"a\\\"\"b", 5}, {"a @", 3},   {"/* open", 7}, {"x \"open", 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_token_length(c.text), c.length) << c.text;
  }
}

TEST(CppLexer, DecodesStringLiterals) {
  // Octal escapes take one to three digits and stop at the first other character: \42 is the quote
  // (34) and ends at "b", \056 is the full stop (46), and \1 is the byte 1.
  EXPECT_EQ(decode_string_literal("\"a\\42b\\056\\1\\n\\\\\"", "t", 1, 1),
            std::string("a\"b.\001\n\\"));
  EXPECT_THROW(decode_string_literal("\"\\q\"", "t", 1, 1), PortraitError);
}

}  // namespace
}  // namespace portrait
