#include "text_picture.h"

#include <gtest/gtest.h>

#include "error.h"

namespace portrait {
namespace {

TEST(TextPicture, ReadsCellsTabsAndTrailingBlanks) {
  const Picture picture = parse_text_picture("\n  #.x  \r\n\t#\n\n\n", "p.txt");
  EXPECT_EQ(draw_picture(picture), "  #.#\n        #\n");
  EXPECT_EQ(count_cells(picture, Cell::kCode), 3u);
  EXPECT_EQ(count_cells(picture, Cell::kFill), 1u);
}

TEST(TextPicture, RefusesWhatItCannotDraw) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"##\n#\xe2\x80\xa6", "p.txt:2:2: byte 0xE2 is not a printable ASCII character"},
      {"#\x01", "p.txt:1:2: byte 0x01"},
      {"  ..\n .\n", "p.txt: the picture has no code cells"},
      {"", "no code cells"},
  };
  for (const auto& c : cases) {
    try {
      parse_text_picture(c.text, "p.txt");
      ADD_FAILURE() << c.text;
    } catch (const PortraitError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace portrait
