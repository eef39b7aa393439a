// The shape of a cell: a character on a terminal is about twice as tall as it is wide, so a
// picture keeps its image's aspect with half as many rows as columns would be square. Other
// places (a font in print, a web page's code block) give their own height over width.
#ifndef PORTRAIT_CELL_SHAPE_H_
#define PORTRAIT_CELL_SHAPE_H_

#include <algorithm>
#include <cmath>

namespace portrait {

// A terminal cell's height over its width: the default shape of a cell.
constexpr double kCellAspect = 2.0;

// Rows of cells, at least one, that keep the aspect of a width x height area drawn `columns`
// cells across, each cell `cell_aspect` times as tall as it is wide.
inline long rows_of_cells(int columns, int width, int height, double cell_aspect) {
  const double exact_rows = static_cast<double>(columns) * height / width / cell_aspect;
  return std::max(1L, std::lround(std::min(exact_rows, 1e12)));
}

}  // namespace portrait

#endif  // PORTRAIT_CELL_SHAPE_H_
