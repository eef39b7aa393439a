#include "strokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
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

// The cells holding a pixel of some labels are never fewer than the cells cell_labels shows in
// them (a search skips widths by it), and are exactly the cells such a pixel falls in.
TEST(Strokes, CellsHoldingLabelsBoundTheCellsShowingThem) {
  struct Case {
    const char* what;
    int width, height;
    std::function<std::uint8_t(int, int)> paint;
  };
  const std::vector<Case> cases = {
      {"thin lines", 80, 80, [](int x, int y) { return y == 45 || x == 33 ? 1 : 0; }},
      {"an outlined square", 80, 80,
       [](int x, int y) {
         if (x == 5 || x == 74 || y == 5 || y == 74) return 2;
         return x > 5 && x < 74 && y > 5 && y < 74 ? 1 : 0;
       }},
      {"a disc with flecks", 61, 47,
       [](int x, int y) {
         if ((x * 7 + y * 3) % 29 == 0) return 3;
         return (x - 30) * (x - 30) + (y - 23) * (y - 23) < 400 ? 1 : (x + y) % 5 == 0 ? 2 : 0;
       }},
      {"a small raster, grown", 9, 7, [](int x, int y) { return (x + 2 * y) % 4 == 0 ? 1 : 2; }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> raster;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) raster.push_back(c.paint(x, y));
    }
    const PixelBox box{0, 0, c.width, c.height};
    const LabelRuns runs = label_runs(raster, c.width, box, 4);
    for (const auto& [columns, rows] :
         std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {8, 4}, {13, 5}, {20, 9}, {40, 20}}) {
      const std::vector<std::uint8_t> shown = cell_labels(runs, columns, rows);
      for (unsigned labels : {0b0010u, 0b0100u, 0b0110u, 0b1010u}) {
        const long showing = std::count_if(shown.begin(), shown.end(), [&](std::uint8_t label) {
          return ((labels >> label) & 1u) != 0;
        });
        EXPECT_GE(cells_holding(runs, labels, columns, rows), showing)
            << c.what << " at " << columns << "x" << rows << ", labels " << labels;
      }
    }
  }
  // Cells of 10 x 20 pixels: a pixel of label 1 in the second cell of the first row and a run of
  // label 2 across the third and fourth cells of the second row.
  std::vector<std::uint8_t> raster(80 * 40, 0);
  raster[5 * 80 + 15] = 1;
  for (int x = 25; x < 35; ++x) raster[30 * 80 + x] = 2;
  const LabelRuns runs = label_runs(raster, 80, PixelBox{0, 0, 80, 40}, 3);
  EXPECT_EQ(cells_holding(runs, 0b010u, 8, 2), 1);
  EXPECT_EQ(cells_holding(runs, 0b100u, 8, 2), 2);
  EXPECT_EQ(cells_holding(runs, 0b110u, 8, 2), 3);
  EXPECT_EQ(cells_holding(runs, 0b110u, 1, 1), 1);
  // With the cells beside them, past the row's ends too: 0..2 and 1..4, then -1..3.
  EXPECT_EQ(cells_holding(runs, 0b010u, 8, 2, 1), 3);
  EXPECT_EQ(cells_holding(runs, 0b100u, 8, 2, 1), 4);
  EXPECT_EQ(cells_holding(runs, 0b110u, 8, 2, 1), 7);
  EXPECT_EQ(cells_holding(runs, 0b010u, 8, 2, 2), 5);
}

}  // namespace
}  // namespace portrait
