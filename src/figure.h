// Drawing an image as its figure on its ground, in regions of the colours a viewer tells apart.
#ifndef PORTRAIT_FIGURE_H_
#define PORTRAIT_FIGURE_H_

#include <cstddef>
#include <vector>

#include "ground.h"
#include "image.h"
#include "picture.h"
#include "pixel_box.h"
#include "strokes.h"
#include "tones.h"
#include "working_raster.h"

namespace portrait {

// Pixels of the working raster the figure is found in.
constexpr long kWorkingPixels = 1000000;

// An image prepared for drawing at many widths: its ground, its tones and the kind of cell
// each tone is drawn in.
struct FigureSampler {
  Raster raster;
  Ground ground;
  Tones tones;
  std::vector<Cell> kinds;  // per tone
  PixelBox box;             // the smallest rectangle holding the whole figure
};

// Finds the image's ground and tones and chooses the tones' kinds so that the figure's code
// holds `code_cells_needed` cells at `columns` columns where it can.
FigureSampler prepare_figure(const Image& image, std::size_t code_cells_needed, int columns = 80);

// Rows of cells for a box at this many columns (see rows_of_cells); none for an empty box.
long figure_rows(const PixelBox& box, int columns);

// The figure drawn `columns` cells wide: ground blank, each tone in its kind, thin strokes kept
// (see cell_labels), trimmed. Empty when the image is all ground.
Picture draw_figure(const FigureSampler& sampler, int columns);

}  // namespace portrait

#endif  // PORTRAIT_FIGURE_H_
