#include "strokes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
  EXPECT_EQ(cells_of(80, 80, 8, 4, [](int x, int y) {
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
  EXPECT_EQ(cells_of(80, 40, 8, 2, [](int x, int) { return (x >= 3 && x < 34) || x >= 49 ? 1 : 0; }),
            "111  111\n"
            "111  111\n");
}

}  // namespace
}  // namespace portrait
