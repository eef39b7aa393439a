// The connected shapes of a figure's tones, and those that must be seen: shapes enclosed by the
// figure's other tones (a house on a folder, a mark on a badge, the hole of a letter).
#ifndef PORTRAIT_DETAILS_H_
#define PORTRAIT_DETAILS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture.h"

namespace portrait {

// Most labels the shapes of a raster are found among (the ground and the figure's tones).
constexpr int kMostShapeLabels = 8;

// A connected shape of one tone's pixels, joined across a side or a corner; it touches what
// lies across its sides.
struct Shape {
  std::uint8_t label = 0;  // its tone's label (see Tones::labels)
  long pixels = 0;
  int left = 0, top = 0, width = 0, height = 0;  // its bounding box, in pixels
  bool enclosed = false;                         // touches neither the ground nor the raster's edge
  // touching[k]: neighbouring pairs of pixels, one its own and one of label k.
  std::array<long, kMostShapeLabels> touching{};
};

// The shapes of the labels other than 0 (the ground) of a label raster `width` pixels a row,
// every label below kMostShapeLabels, in the order of their first pixel; shapes of fewer than
// `least_pixels` pixels are left out.
std::vector<Shape> find_shapes(const std::vector<std::uint8_t>& labels, int width, int height,
                               long least_pixels);

// The enclosed shapes, the largest first, at most `most` of them.
std::vector<Shape> enclosed_shapes(const std::vector<Shape>& shapes, std::size_t most);

// Widens each mark of the figure drawn blank in code to two cells across: a blank cell of a
// tone's (not the ground's, `shown` giving each cell's label, row by row) with code on both
// sides on its row takes the code cell to its right too, so that it reads as a mark, not as
// the gap between two words of the text.
void widen_blank_marks(Picture& picture, const std::vector<std::uint8_t>& shown);

}  // namespace portrait

#endif  // PORTRAIT_DETAILS_H_
