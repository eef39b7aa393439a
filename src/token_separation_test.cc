/*
 * Checks the pair decision first, then its use over whole runs of tokens. The runs start from a
 * given preceding text and mix code with the tail key and literal placeholders, so they also show
 * what each token is compared with.
 */
#include "token_separation.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

// A code token of the program text.
ProgramToken code(const std::string& text) { return {ProgramToken::kCode, text}; }

TEST(TokenSeparation, DecidesEachPairOnItsOwnEvenWhenTheirTextsJoinAlike) {
  // Each pair is asked twice; the two of a row join into the same text.
  const struct {
    const char* left;
    const char* right;
    bool apart;
  } cases[] = {
      {"+", "+=", true}, {"++", "=", false}, {"a", "b1", true},
      {"ab", "1", true}, {"-", ">", true},   {"->", "", false},
  };
  // The first round fills the kept answers and the second reads them back, so a pair stored under
  // another's key would show in either.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      EXPECT_EQ(tokens_need_separation(c.left, c.right), c.apart)
          << c.left << " " << c.right << ", round " << round;
    }
  }
}

TEST(TokenSeparation, MarksTokensThatWouldRunIntoTheTextBeforeThem) {
  const ProgramToken key{ProgramToken::kTailKey, ""};
  const ProgramToken opening{ProgramToken::kOpeningLiteral, ""};
  const ProgramToken joint{ProgramToken::kJointLiteral, ""};
  // A word right after a quote would lex as the literal's suffix, so n and t must stand apart
  // there, while ; and ( need not. After a newline, int can follow directly.
  const struct {
    const char* before;
    std::vector<ProgramToken> tokens;
    std::vector<bool> separate;
  } cases[] = {
      {"\"", {code(";"), code("int"), code("k")}, {false, false, true}},
      {"\"", {code("n"), code("+"), code("+"), code("=")}, {true, false, true, true}},
      {"\n", {code("int"), code("k")}, {false, true}},
      {"\"", {code("t"), code("="), key, code(";")}, {true, false, false, false}},
      {"\"", {code("return"), key, code("u")}, {true, true, true}},
      {"\"", {code("-"), key, code(".")}, {false, false, true}},
      {"\"", {code("("), opening, code("s"), joint, code(")")}, {false, false, true, false, false}},
  };
  for (const auto& c : cases) {
    std::vector<bool> separate;
    // With the tail key written as 85, "return" must stand apart from it or return85 would be one
    // identifier, and a following u or . would be lexed into the number; = and - can touch it.
    for (const SeparatedToken& token : separate_tokens(c.tokens, c.before, 85)) {
      separate.push_back(token.separate);
    }
    EXPECT_EQ(separate, c.separate) << c.tokens[0].text << "...";
  }
}

TEST(TokenSeparation, WritesTheTailKeyAndKeepsThePlaceholders) {
  const std::vector<SeparatedToken> tokens = separate_tokens(
      {code("k"), {ProgramToken::kTailKey, ""}, {ProgramToken::kJointLiteral, ""}}, "\"", 7);
  // Stops the test here on a wrong count, since the lines below index all three tokens.
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].text, "k");
  EXPECT_EQ(tokens[1].kind, ProgramToken::kTailKey);
  EXPECT_EQ(tokens[1].text, "7");
  EXPECT_EQ(tokens[2].kind, ProgramToken::kJointLiteral);
}

}  // namespace
}  // namespace portrait
