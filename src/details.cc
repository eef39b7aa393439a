/*
 * Finds the connected shapes in a raster of labels, picks out the enclosed ones, and widens narrow
 * blank marks in a picture's cells. The shapes come from a flood fill that measures each one as it
 * spreads, and the picking relies on the enclosed flag and pixel count set there. The widening
 * works apart from both, on the picture and a label for each of its cells.
 */
#include "details.h"

#include <algorithm>

namespace portrait {

std::vector<Shape> find_shapes(const std::vector<std::uint8_t>& labels, int width, int height,
                               long least_pixels) {
  std::vector<Shape> shapes;
  if (width <= 0 || height <= 0) return shapes;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::vector<std::uint8_t> seen(count, 0);  // bytes, which are quicker to test than bits
  std::vector<std::size_t> stack;
  for (std::size_t start = 0; start < count; ++start) {
    if (seen[start] || labels[start] == 0) continue;
    Shape shape;
    shape.label = labels[start];
    shape.enclosed = true;
    // right and bottom lie one past the last pixel, so columns 2 and 3 give left 2, right 4 and
    // width 2. The starting values give way to the first pixel.
    int left = width, right = 0, top = height, bottom = 0;
    // Takes the pixel into the shape when it is of its label and not yet seen.
    auto spread = [&](std::size_t n) {
      if (labels[n] == shape.label && !seen[n]) {
        // Marked when pushed, not when popped, so a pixel reached from several sides is stacked
        // and counted once.
        seen[n] = 1;
        stack.push_back(n);
      }
    };
    seen[start] = 1;
    stack.assign(1, start);
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      ++shape.pixels;
      const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
      left = std::min(left, x);
      right = std::max(right, x + 1);
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
      if (x == 0 || y == 0 || x + 1 == width || y + 1 == height) shape.enclosed = false;
      // A neighbour beyond the raster's edge is replaced by the pixel's own index, which the loop
      // below skips.
      const std::size_t neighbours[4] = {x > 0 ? i - 1 : i, x + 1 < width ? i + 1 : i,
                                         y > 0 ? i - width : i, y + 1 < height ? i + width : i};
      // A shape spreads to its pixels across a corner too, as a letter's diagonal stroke does.
      if (x > 0 && y > 0) spread(i - width - 1);
      if (x + 1 < width && y > 0) spread(i - width + 1);
      if (x > 0 && y + 1 < height) spread(i + width - 1);
      if (x + 1 < width && y + 1 < height) spread(i + width + 1);
      for (std::size_t n : neighbours) {
        if (n == i) continue;
        const std::uint8_t label = labels[n];
        if (label == shape.label) {
          spread(n);
          continue;
        }
        // Only neighbours across a side are looked at here, so ground that meets the shape just at
        // a corner leaves it enclosed.
        if (label == 0) shape.enclosed = false;
        // Counts pairs, not pixels: one outside pixel beside two of the shape's adds 2. The test
        // keeps the index inside the array.
        if (label < kMostShapeLabels) ++shape.touching[label];
      }
    }
    // A shape left out stays marked as seen, and its pixels still count in what its neighbours
    // touch.
    if (shape.pixels < least_pixels) continue;
    shape.left = left;
    shape.top = top;
    shape.width = right - left;
    shape.height = bottom - top;
    shapes.push_back(shape);
  }
  return shapes;
}

std::vector<Shape> enclosed_shapes(const std::vector<Shape>& shapes, std::size_t most) {
  std::vector<Shape> enclosed;
  for (const Shape& shape : shapes) {
    if (shape.enclosed) enclosed.push_back(shape);
  }
  // Stable, so shapes of equal size keep the order they came in and the cut below gives the same
  // choice each time.
  std::stable_sort(enclosed.begin(), enclosed.end(),
                   [](const Shape& a, const Shape& b) { return a.pixels > b.pixels; });
  if (enclosed.size() > most) enclosed.resize(most);
  return enclosed;
}

void widen_blank_marks(Picture& picture, const std::vector<std::uint8_t>& shown) {
  const std::size_t columns = picture_width(picture);
  for (std::size_t r = 0; r < picture.rows.size(); ++r) {
    std::vector<Cell>& row = picture.rows[r];
    // The first and last cells are passed over, as they lack a neighbour on one side; rows under
    // three cells are left alone.
    for (std::size_t c = 1; c + 1 < row.size(); ++c) {
      if (row[c] != Cell::kBlank || shown[r * columns + c] == 0) continue;
      if (row[c - 1] != Cell::kCode || row[c + 1] != Cell::kCode) continue;
      row[c + 1] = Cell::kBlank;
      // Steps past the cell just blanked. In "# ### #" with both gaps labelled as marks, cells 2
      // and 6 are blanked, giving "#  ##  ".
      ++c;
    }
  }
}

}  // namespace portrait
