// The shape of a cell: a character on a terminal is about twice as tall as it is wide, so a
// picture keeps its image's aspect with half as many rows as columns would be square.
#ifndef PORTRAIT_CELL_ASPECT_H_
#define PORTRAIT_CELL_ASPECT_H_

#include <algorithm>
#include <cmath>

namespace portrait {

// A cell's height over its width.
constexpr int kCellAspect = 2;

// Rows of cells, at least one, that keep the aspect of a width x height area drawn `columns`
// cells across.
inline long rows_of_cells(int columns, int width, int height) {
  const double exact_rows = static_cast<double>(columns) * height / width / kCellAspect;
  return std::max(1L, std::lround(std::min(exact_rows, 1e12)));
}

}  // namespace portrait

#endif  // PORTRAIT_CELL_ASPECT_H_
