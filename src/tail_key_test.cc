#include "tail_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawn_picture_for_tests.h"
#include "encoding.h"
#include "program_text.h"

namespace portrait {
namespace {

TEST(TailKey, KeepsEveryTailByteStorableInX) {
  const ProgramPieces pieces = read_program_logic(logic_for_tests(), "logic");
  // Under key 2 a blank would be stored as a double quote.
  EXPECT_FALSE(tail_key_suits(2, pieces, "ab"));
  const BuiltProgram built = build_drawing(drawing(64, 40, [](int, int) { return '#'; }));
  const int key = built.layout.tail_key;
  EXPECT_TRUE(tail_key_suits(key, pieces, "selfportrait"));
  // Bytes of the tail's literals that x could not store are spelt as octal escapes.
  if (!is_storable_byte('.' ^ key)) {
    std::string tail;
    for (char c : built.layout.tail) {
      if (c != ' ') tail += c;
    }
    EXPECT_NE(tail.find("time\\56h"), std::string::npos) << tail;
  }
  expect_storable(built);
}

// Under key 5 the bytes % ' . Y z would be stored as unstorable bytes; under key 96 the
// upper case letters but B and K may stand in the tail, the lower case may not.
TEST(TailKey, SuitsOnlyWhenEveryByteTheTailMayHoldStaysStorable) {
  const struct {
    int key;
    std::vector<std::string> tail_tokens;
    std::string comment_words;
    bool suits;
  } cases[] =
      {
          {5, {"main", "(", ")"}, "ab", true},
          {2, {"main"}, "ab", false},  // a blank, the padding between tokens, becomes a quote
          {1, {"main"}, "ab", false},  // the star of a comment becomes a plus sign
          {5, {"a.b"}, "ab", false},   // a byte of a token
          {5, {"main"}, "pz", false},  // a byte of the comment words
          {96, {"MAIN"}, "XY", true},
          {96, {"main"}, "XY", false},
          {96, {"MAIN"}, "AB", false},
          {5, {"\xc3\xa9"}, "ab", false},  // a byte above 127
      };
  for (const auto& c : cases) {
    ProgramPieces pieces;
    for (const std::string& text : c.tail_tokens)
      pieces.tail_tokens.push_back({ProgramToken::kCode, text});
    EXPECT_EQ(tail_key_suits(c.key, pieces, c.comment_words), c.suits)
        << "key " << c.key << ", " << c.tail_tokens[0] << ", " << c.comment_words;
  }
}

}  // namespace
}  // namespace portrait
