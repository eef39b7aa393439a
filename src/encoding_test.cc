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

}  // namespace
}  // namespace portrait
