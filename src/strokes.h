// Deciding which region each cell shows, so that thin strokes keep their cells.
#ifndef PORTRAIT_STROKES_H_
#define PORTRAIT_STROKES_H_

#include <cstdint>
#include <vector>

#include "label_runs.h"
#include "pixel_box.h"

namespace portrait {

// Most labels a raster may have (the ground and the figure's tones).
constexpr int kMostLabels = 8;

// The label each of columns x rows cells over the runs' box shows, row by row (label 0, the
// ground, where no run reaches). A cell shows the label that covers most of it, except where a
// thin stroke crosses it: a label that at this size would lose most of its pixels to its
// neighbours (lines, outlines, small text) takes every cell it crosses from side to side or top
// to bottom (more than half of its pixel rows or columns), so a line one pixel wide keeps a
// line of cells. A box with under a few pixels a cell is counted as that box grown, each pixel
// repeated, would be. The cost is that of the runs and the cells, not of the pixels.
std::vector<std::uint8_t> cell_labels(const LabelRuns& runs, int columns, int rows);

// How many of the columns x rows cells cell_labels splits the runs' box into hold a pixel of
// one of `labels` (a bit for each label), with the `reach` cells beside each such cell on
// either side along its row (past the row's ends too): no fewer than the cells it shows in one
// of them, as each cell shows a label it holds, nor than those cells and the `reach` cells
// beside each. The cost is that of those labels' runs and the cells.
long cells_holding(const LabelRuns& runs, unsigned labels, int columns, int rows, int reach = 0);

// The same for `box` of a label raster (raster_width pixels a row, labels below `labels`).
std::vector<std::uint8_t> cell_labels(const std::vector<std::uint8_t>& raster, int raster_width,
                                      const PixelBox& box, int columns, int rows, int labels);

}  // namespace portrait

#endif  // PORTRAIT_STROKES_H_
