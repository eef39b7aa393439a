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

// The parts of ink are joined beside and above or below, not corner to corner, code and fill
// alike; parts smaller than asked for are not counted. Thickening fuses a picture's parts when
// it leaves under half as many: strokes a cell apart run together, strokes three cells apart do
// not.
TEST(Holding, CountsThePartsOfInkAndTellsWhenThickeningFusesThem) {
  const struct {
    const char* picture;
    std::size_t least;
    int parts;
  } cases[] = {
      {"#\n", 2, 0},  // one cell, fewer than asked for
      {"## ##\n## ##\n", 1, 2},
      {"#.\n .\n", 1, 1},          // code and fill are one ink
      {"# \n #\n", 1, 2},          // a corner does not join
      {"#  ###\n   ###\n", 2, 1},  // the lone cell is a speck
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ink_parts(picture_of(c.picture), c.least), c.parts) << c.picture;
  }
  // Six strokes two cells wide and three tall, a cell apart, and three apart (thickening takes
  // a cell on either side of each).
  const Picture close = picture_of("## ## ## ## ## ##\n## ## ## ## ## ##\n## ## ## ## ## ##\n");
  const Picture apart = picture_of(
      "##   ##   ##   ##   ##   ##\n##   ##   ##   ##   ##   ##\n##   ##   ##   ##   ##   ##\n");
  EXPECT_TRUE(fuses_its_parts(close, thicken_strokes(close)));
  EXPECT_FALSE(fuses_its_parts(apart, thicken_strokes(apart)));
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
