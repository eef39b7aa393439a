// A label raster's figure as runs along its rows and its columns, for drawing it at many sizes
// at the cost of its runs rather than its pixels.
#ifndef PORTRAIT_LABEL_RUNS_H_
#define PORTRAIT_LABEL_RUNS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixel_box.h"

namespace portrait {

// Pixels start to end (exclusive) of one row or column, all of one label.
struct LabelRun {
  int start = 0, end = 0;
  std::uint8_t label = 0;
};

// The runs of every label but 0 (the ground) in a box of a label raster, in box coordinates:
// the runs of row y are rows[row_starts[y]] up to rows[row_starts[y + 1]], left to right, and
// those of column x likewise in columns, top to bottom.
struct LabelRuns {
  int width = 0, height = 0;  // the box's
  int labels = 0;             // every label is below this
  std::vector<LabelRun> rows, columns;
  std::vector<std::size_t> row_starts, column_starts;
};

// The runs of the labels other than 0 in `box` of a raster `raster_width` pixels a row, whose
// labels are all below `labels`.
LabelRuns label_runs(const std::vector<std::uint8_t>& raster, int raster_width, const PixelBox& box,
                     int labels);

}  // namespace portrait

#endif  // PORTRAIT_LABEL_RUNS_H_
