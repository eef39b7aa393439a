#include "strokes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace portrait {
namespace {

// A label raster drawn with paint(x, y), and its cells drawn as text: ' ' for label 0,
// the label's digit otherwise.
std::string cells_of(int width, int height, int columns, int rows,
                     const std::function<std::uint8_t(int, int)>& paint) {
  std::vector<std::uint8_t> raster;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) raster.push_back(paint(x, y));
  }
  const std::vector<std::uint8_t> shown =
      cell_labels(raster, width, PixelBox{0, 0, width, height}, columns, rows, 3);
  std::string text;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::uint8_t label = shown[static_cast<std::size_t>(r) * columns + c];
      text += label ? static_cast<char>('0' + label) : ' ';
    }
    text += '\n';
  }
  return text;
}

// Cells of 10 x 20 pixels. A line one pixel wide covers a twentieth of the cells it crosses and
// would vanish by majority; it keeps a line of cells.
TEST(Strokes, AThinLineKeepsACellWhereverItCrosses) {
  EXPECT_EQ(cells_of(80, 80, 8, 4, [](int x, int y) { return y == 45 || x == 33 ? 1 : 0; }),
            "   1    \n"
            "   1    \n"
            "11111111\n"
            "   1    \n");
  // An outline of another colour around a region keeps its cells on the region too.
  EXPECT_EQ(cells_of(80, 80, 8, 4,
                     [](int x, int y) {
                       if (x == 5 || x == 74 || y == 5 || y == 74) return 2;
                       return x > 5 && x < 74 && y > 5 && y < 74 ? 1 : 0;
                     }),
            "22222222\n"
            "21111112\n"
            "21111112\n"
            "22222222\n");
}

// A large shape is drawn by majority: its edge cells that it covers less than half of stay
// ground, so shapes do not swell and gaps between them stay open.
TEST(Strokes, LargeShapesAreDrawnByMajority) {
  // Two bars with a gap of 15 pixels between them, covering their edge cells partly.
  EXPECT_EQ(
      cells_of(80, 40, 8, 2, [](int x, int) { return (x >= 3 && x < 34) || x >= 49 ? 1 : 0; }),
      "111  111\n"
      "111  111\n");
}

// A raster with under a few pixels a cell is drawn as the same raster grown, each pixel
// repeated, is: the cells do not depend on how far a small image was blown up first. (Each
// raster grown so far that the edges of its cells fall on the edges of its pixels.)
TEST(Strokes, ASmallRasterIsDrawnAsItsGrownSelf) {
  struct Case {
    const char* what;
    int width, height, columns, rows;
    std::vector<int> grown;
    std::function<std::uint8_t(int, int)> paint;
  };
  const std::vector<Case> cases = {
      {"a line of one pixel",
       16,
       16,
       8,
       4,
       {2, 4, 10},
       [](int x, int y) { return x == 5 || y == 9 ? 1 : 0; }},
      {"an outlined square",
       12,
       12,
       30,
       15,
       {10, 20},
       [](int x, int y) {
         if (x == 2 || x == 9 || y == 2 || y == 9) return x < 2 || x > 9 || y < 2 || y > 9 ? 0 : 2;
         return x > 2 && x < 9 && y > 2 && y < 9 ? 1 : 0;
       }},
      {"more cells than pixels", 5, 3, 40, 20, {40, 80}, [](int x, int y) { return (x + y) % 3; }},
      {"a wide strip",
       40,
       2,
       25,
       3,
       {15, 30},
       [](int x, int) { return x % 7 == 0 ? 2
                               : x % 3    ? 1
                                          : 0; }},
  };
  for (const Case& c : cases) {
    for (int grown : c.grown) {
      const auto grown_paint = [&](int x, int y) { return c.paint(x / grown, y / grown); };
      EXPECT_EQ(cells_of(c.width, c.height, c.columns, c.rows, c.paint),
                cells_of(c.width * grown, c.height * grown, c.columns, c.rows, grown_paint))
          << c.what << ", grown " << grown;
    }
  }
}

}  // namespace
}  // namespace portrait
