#include "letters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "letters_for_tests.h"

namespace portrait {
namespace {

// The letter height found in a raster `width` x `height` whose pixel is label 1 where `ink`.
double height_found(int width, int height, const std::function<bool(int x, int y)>& ink) {
  std::vector<std::uint8_t> labels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) labels.push_back(ink(x, y) ? 1 : 0);
  }
  return letter_height(find_shapes(labels, width, height, 4), width);
}

// A row of letters is told by its height; what is not a word (too few shapes, solid blocks
// like a keyboard's keys, shapes nested in one another, print too small a share of the figure)
// is no row of letters.
TEST(Letters, TellsARowOfLettersFromOtherShapes) {
  const int scale = 4;
  const struct {
    const char* what;
    int width, height;
    std::function<bool(int, int)> ink;
    int expected;
  } cases[] = {
      {"a word", 240, 40, [](int x, int y) { return in_word("CODE", 4, 4, scale, x, y); },
       word_height(scale)},
      {"a word and a disc", 240, 160,
       [](int x, int y) {
         return in_word("HOLD", 20, 120, scale, x, y) ||
                (x - 120) * (x - 120) + (y - 55) * (y - 55) < 2500;
       },
       word_height(scale)},
      {"a taller word above a smaller one", 300, 120,
       [](int x, int y) {
         return in_word("CODE", 4, 4, 2 * scale, x, y) || in_word("HOLD", 4, 90, scale, x, y);
       },
       word_height(2 * scale)},
      {"two letters", 240, 40, [](int x, int y) { return in_word("OD", 4, 4, scale, x, y); }, 0},
      {"a row of solid keys", 240, 40, [](int x, int y) { return y >= 4 && y < 32 && x % 40 < 30; },
       0},
      {"frames nested in frames", 240, 120,
       [](int x, int y) {
         // Three square rings, each inside the last, as a terminal's window and screen are.
         for (int inset : {4, 10, 16}) {
           const int near = std::min({x - inset, y - inset, 116 - inset - x, 116 - inset - y});
           if (near >= 0 && near < 5) return true;
         }
         return false;
       },
       0},
      {"a word a sliver of a wide figure", 1200, 60,
       [](int x, int y) { return in_word("CODE", 4, 4, 1, x, y) || (y > 40 && x % 100 < 3); }, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(height_found(c.width, c.height, c.ink), c.expected, 1) << c.what;
  }
}

}  // namespace
}  // namespace portrait
