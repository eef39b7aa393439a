#include "c_literals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace portrait {
namespace {

constexpr LayoutRun code(int n) { return {LayoutRun::kCode, n}; }
constexpr LayoutRun blank(int n) { return {LayoutRun::kBlank, n}; }
constexpr LayoutRun marked_fill(int n) { return {LayoutRun::kMarkedFill, n}; }

TEST(CLiterals, CountsTheBytesACompilerJoinsIntoEachLiteral) {
  const struct {
    const char* what;
    LayoutRows rows;
    std::string text;  // one byte per code slot the renderer leaves to the text
    std::vector<LiteralSpan> literals;
  } cases[] = {
      {"one row", {{code(10)}}, "x\"abc\"yzzz", {{3, 1, 1}}},
      {"two literals side by side", {{code(10)}}, "\"ab\"\"cde\"", {{2, 1, 1}, {3, 1, 1}}},
      {"blanks and plus-marked fill inside count",
       {{code(4), blank(5), code(2), marked_fill(3), code(4)}},
       "\"abcdefg\"",
       {{3 + 5 + 2 + 3 + 2, 1, 1, 5 + 3}}},
      // The renderer closes the literal before the line end and reopens it after: those
      // quotes take a slot each and are no bytes of it, nor are blanks before the reopening.
      {"across line ends", {{code(4)}, {blank(3), code(4)}, {code(3)}}, "\"abcd\"e", {{4, 1, 3}}},
      {"no literal", {{code(3), blank(2), code(3)}}, "abcdef", {}},
      {"quotes in the first and last slots of runs",
       {{code(3), blank(1), code(5)}},
       "\"a\"\"bcd\"",
       {{1, 1, 1}, {3, 1, 1}}},
      {"long runs across a line end",
       {{code(12)}, {code(12)}},
       "\"abcdefghijklmnopqrst\"",
       {{20, 1, 2}}},
      {"a literal the text leaves open", {{code(6)}}, "ab\"c", {}},
  };
  for (const auto& c : cases) {
    const std::vector<LiteralSpan> found = string_literals(c.rows, c.text);
    ASSERT_EQ(found.size(), c.literals.size()) << c.what;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].bytes, c.literals[i].bytes) << c.what << ", literal " << i;
      EXPECT_EQ(found[i].first_row, c.literals[i].first_row) << c.what << ", literal " << i;
      EXPECT_EQ(found[i].last_row, c.literals[i].last_row) << c.what << ", literal " << i;
      EXPECT_EQ(found[i].gap_bytes, c.literals[i].gap_bytes) << c.what << ", literal " << i;
    }
  }
}

TEST(CLiterals, TooLongALiteralIsNamedByItsRows) {
  const std::string message = literal_too_long_message({5000, 2, 7});
  EXPECT_NE(message.find("rows 2 to 7"), std::string::npos) << message;
  EXPECT_NE(message.find("5000 bytes, more than the 4095"), std::string::npos) << message;
}

// The advice fits what makes the literal long: the blank and fill cells between its code
// cells when without them it would be short enough, else its code cells themselves.
TEST(CLiterals, TooLongALiteralIsAdvisedByWhatMakesItLong) {
  const struct {
    LiteralSpan literal;
    const char* advice;
  } cases[] = {
      {{5000, 2, 7, 1000}, "fewer blank and fill cells"},
      {{5000, 2, 7, 904}, "fewer code cells"},
      {{5000, 2, 7, 0}, "fewer code cells"},
  };
  for (const auto& c : cases) {
    const std::string message = literal_too_long_message(c.literal);
    EXPECT_NE(message.find(c.advice), std::string::npos) << c.literal.gap_bytes << ": " << message;
  }
}

}  // namespace
}  // namespace portrait
