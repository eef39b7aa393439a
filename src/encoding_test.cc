#include "encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "error.h"
#include "program_logic.h"

namespace portrait {
namespace {

TEST(Encoding, DescribesRowsInExactlyTheAskedLength) {
  const LayoutRows rows = {
      {{LayoutRun::kCode, 40}, {LayoutRun::kBlank, 60}, {LayoutRun::kMarkedFill, 10}},
      {},
      {{LayoutRun::kFill, 3}, {LayoutRun::kCode, 2}}};
  // 40 = 34 + 6, 60 = 48 + 12, marked 10 = mark, 7, 1, mark; two line ends.
  ASSERT_EQ(minimal_picture_length(rows), 2u + 2 + 4 + 2 + 2);
  const std::string minimal = encode_picture(rows, 12);
  EXPECT_EQ(minimal, std::string("~b[7*)#*!!%^"));
  const std::string longer = encode_picture(rows, 20);
  EXPECT_EQ(longer.size(), 20u);
  // Splitting code runs draws the same picture.
  BuiltInTexts texts;
  texts.x = std::string(200, 'q');
  texts.f = minimal;
  const std::string drawn = run_program_logic(texts, 0).printed;
  texts.f = longer;
  EXPECT_EQ(run_program_logic(texts, 0).printed, drawn);
  EXPECT_THROW(encode_picture(rows, 11), PortraitError);
  for (char c : longer) EXPECT_TRUE(is_storable_byte(static_cast<unsigned char>(c)));
}

// The bytes beyond the fewest split the longest code piece, the first of equals in reading
// order, in two (the shorter half first), again and again: the picture description of a
// program is these exact bytes.
TEST(Encoding, SplitsTheLongestCodePieceFirst) {
  const LayoutRows rows = {
      {{LayoutRun::kCode, 5}, {LayoutRun::kBlank, 2}, {LayoutRun::kCode, 7}},
      {{LayoutRun::kFill, 1}, {LayoutRun::kCode, 7}},
      {{LayoutRun::kCode, 40}, {LayoutRun::kMarkedFill, 4}, {LayoutRun::kCode, 3}}};
  const struct {
    std::size_t length;
    const char* bytes;
  } cases[] = {
      {13, "a-c!#c!~b*$*_"},
      {14, "a-c!#c!mmb*$*_"},
      {16, "a-c!#c!dedeb*$*_"},
      {20, "a-c!#c!```a```ab*$*_"},
      {30, "^_-_^^!#_^^!^^^^`^_```^___*$*_"},
      {40, "^]^-]^^^!#]^^^!^^^^^^^]^^^^^^^^]^]^_*$*_"},
      {55, "]]]]]-]]]]]]]!#]]]]]]]!]]]]]]]]]]^^]^^^^^^^^]^]^]^*$*]^"},
      {69, "]]]]]-]]]]]]]!#]]]]]]]!]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]*$*]]]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_picture(rows, c.length), c.bytes) << c.length << " bytes";
  }
  EXPECT_THROW(encode_picture(rows, 70), PortraitError);
}

// The fewest bytes counted are the bytes of the fewest pieces: a run at, just over and twice
// the longest piece of its kind, and marked fills around their plus marks.
TEST(Encoding, CountsTheFewestBytesAsItDescribesThem) {
  const LayoutRun::Kind code = LayoutRun::kCode, blank = LayoutRun::kBlank, fill = LayoutRun::kFill,
                        marked = LayoutRun::kMarkedFill;
  const LayoutRows cases[] = {
      {{{code, 34}}, {{code, 35}}, {{code, 68}}, {{code, 69}}},
      {{{blank, 48}, {code, 1}, {blank, 49}, {code, 2}, {blank, 97}, {code, 3}}},
      {{{fill, 7}, {code, 1}, {fill, 8}, {code, 1}, {fill, 15}, {code, 1}}},
      {{{code, 1}, {marked, 3}, {code, 1}, {marked, 9}, {code, 1}, {marked, 10}, {code, 1}}, {}},
  };
  for (const LayoutRows& rows : cases) {
    const std::size_t fewest = minimal_picture_length(rows);
    EXPECT_EQ(encode_picture(rows, fewest).size(), fewest) << rows.size() << " rows";
    EXPECT_THROW(encode_picture(rows, fewest - 1), PortraitError) << rows.size() << " rows";
  }
}

}  // namespace
}  // namespace portrait
