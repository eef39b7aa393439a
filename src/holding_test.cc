#include "holding.h"

#include <gtest/gtest.h>

#include "text_picture.h"

namespace portrait {
namespace {

std::string drawn(const Picture& picture) { return draw_picture(picture); }
Picture picture_of(const std::string& text) { return parse_text_picture(text, "fixture.txt"); }

TEST(Holding, EachWayChangesOnlyWhatItSays) {
  const std::string ring = "#####\n#   #\n# . #\n#####\n  #\n";
  const struct {
    const char* what;
    Picture (*make)(const Picture&);
    std::string expected;
  } cases[] = {
      // Blank cells beside code become code, so strokes grow a cell on either side (the
      // picture a column wider on the right); fill stays fill.
      {"thickened", thicken_strokes, "######\n## ###\n##.###\n######\n ###\n"},
      // The blank inside the ring becomes code; the blank outside it stays.
      {"interiors filled", fill_enclosed_interiors, "#####\n#####\n##.##\n#####\n  #\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(drawn(c.make(picture_of(ring))), c.expected) << c.what;
}

TEST(Holding, APlateIsTheCutOutWithAMarginThatGrowsUntilItHoldsTheCode) {
  const Picture figure = picture_of("###\n#.#\n");
  // Centred on a plate 7 wide: the figure's code is blank, its fill stays, the rest is code.
  EXPECT_EQ(drawn(cut_out_of_plate(figure, 7, 0)), "#######\n##   ##\n## . ##\n#######\n");
  // 26 code cells wanted, 22 there: one more row, above.
  EXPECT_EQ(drawn(cut_out_of_plate(figure, 7, 26)),
            "#######\n#######\n##   ##\n## . ##\n#######\n");
}

TEST(Holding, BandsOfCodeKeepThePictureAsDrawnAndGrowUntilTheyHoldTheCode) {
  const Picture figure = picture_of("###\n#.#\n");
  const struct {
    std::size_t code_cells;
    std::string expected;
  } cases[] = {
      // Centred 5 wide: the figure as it is, two blank rows from a row of code above and below.
      {0, "#####\n\n\n ###\n #.#\n\n\n#####\n"},
      // 21 code cells wanted, 15 there: a row more above, then below, 25.
      {21, "#####\n#####\n\n\n ###\n #.#\n\n\n#####\n#####\n"},
  };
  for (const auto& c : cases) {
    const Picture banded = set_between_bands(figure, 5, c.code_cells);
    EXPECT_EQ(drawn(banded), c.expected) << c.code_cells;
    EXPECT_GE(count_cells(banded, Cell::kCode), c.code_cells);
  }
  // A picture wider than asked sets the bands' width.
  EXPECT_EQ(drawn(set_between_bands(figure, 1, 0)), "###\n\n\n###\n#.#\n\n\n###\n");
}

}  // namespace
}  // namespace portrait
