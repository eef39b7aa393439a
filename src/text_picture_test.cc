/*
 * Checks parse_text_picture from both sides. Accepted pictures are compared as redrawn by
 * draw_picture and by their cell counts. Refused ones must throw a PortraitError whose text
 * contains the expected part, so a case can pin just the position, written as path:row:column and
 * counted from 1.
 */
#include "text_picture.h"

#include <gtest/gtest.h>

#include "error.h"

namespace portrait {
namespace {

TEST(TextPicture, ReadsCellsTabsAndTrailingBlanks) {
  // Blank rows at both ends, blanks at row ends and the carriage return all drop out. The tab
  // moves the last # past eight blank columns, and x counts as code, giving three code cells.
  const Picture picture = parse_text_picture("\n  #.x  \r\n\t#\n\n\n", "p.txt");
  EXPECT_EQ(draw_picture(picture), "  #.#\n        #\n");
  EXPECT_EQ(count_cells(picture, Cell::kCode), 3u);
  EXPECT_EQ(count_cells(picture, Cell::kFill), 1u);
}

TEST(TextPicture, SkipsAByteOrderMarkAtTheStartOnly) {
  const Picture picture = parse_text_picture("\xEF\xBB\xBF #.\n##\n", "p.txt");
  EXPECT_EQ(draw_picture(picture), " #.\n##\n");
  try {
    parse_text_picture("#\n\xEF\xBB\xBF#\n", "p.txt");
    ADD_FAILURE() << "a byte order mark inside the picture was read";
  } catch (const PortraitError& e) {
    EXPECT_NE(std::string(e.what()).find("p.txt:2:1: byte 0xEF"), std::string::npos) << e.what();
  }
}

TEST(TextPicture, RefusesWhatItCannotDraw) {
  std::string block;
  // At 2000 cells a row, 524 rows span 1048000 cells, within the limit; the first character of row
  // 525 makes it 1050000, hence the position 525:1 below.
  for (int row = 0; row < 1000; ++row) block += std::string(2000, '#') + "\n";
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"##\n#\xe2\x80\xa6", "p.txt:2:2: byte 0xE2 is not a printable ASCII character"},
      {"#\x01", "p.txt:1:2: byte 0x01"},
      {"  ..\n .\n", "p.txt: the picture has no code cells"},
      {"", "no code cells"},
      {"\xEF\xBB\xBF", "p.txt: the picture has no code cells"},
      {"\xEF\xBB\xBF#\x1B", "p.txt:1:2: byte 0x1B"},  // columns count from after the mark
      // Larger than any picture drawn: refused where it grows past the limit.
      {std::string(kMaxTextPictureCells, '#') + "#",
       "p.txt:1:1048577: the picture is larger than the 1048576 cells a text picture may have "
       "(1048577 wide, 1 tall so far); draw it smaller"},
      {block, "p.txt:525:1: the picture is larger than the 1048576 cells"},
      {"#" + std::string(kMaxTextPictureCells, '\n'), "p.txt:1048577:1: the picture is larger"},
  };
  for (const auto& c : cases) {
    try {
      parse_text_picture(c.text, "p.txt");
      // Reached only when nothing was thrown; the failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << c.text;
    } catch (const PortraitError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace portrait
