// Drawing an image as its figure on its ground, in regions of the colours a viewer tells apart.
#ifndef PORTRAIT_FIGURE_H_
#define PORTRAIT_FIGURE_H_

#include <cstddef>
#include <vector>

#include "cell_shape.h"
#include "ground.h"
#include "image.h"
#include "label_runs.h"
#include "picture.h"
#include "pixel_box.h"
#include "tones.h"
#include "working_raster.h"

namespace portrait {

// Pixels of the working raster across each cell of the widest picture drawn: the raster the
// figure is found in is the image, shrunk to no wider than that needs.
constexpr int kWorkingPixelsPerCell = 4;

// An image prepared for drawing at many widths: its ground, its tones, the kind of cell each
// tone is drawn in, and the tones' pixels as runs, which every draw reads.
struct FigureSampler {
  Ground ground;
  std::vector<Tone> tones;  // darkest first
  std::vector<Cell> kinds;  // per tone
  // Per tone, the kinds chosen for the widest width drawn, which hold the program in less of
  // the figure's code and so draw more of it blank; empty when they are the same as `kinds`.
  std::vector<Cell> wide_kinds;
  PixelBox box;    // the smallest rectangle of the working raster holding the figure
  LabelRuns runs;  // the box's labels (see Tones::labels)
  Raster raster;   // the working raster the figure was found in
  std::vector<bool> ground_pixels;   // per pixel of the raster: whether it is ground
  double cell_aspect = kCellAspect;  // a cell's height over its width where it is shown
  int letter_columns = 0;  // the fewest columns that draw its letters tall enough to read; 0: none
};

// Finds the image's ground and tones and chooses the tones' kinds so that the figure's code
// holds `code_cells_needed` cells at `columns` columns where it can. It is drawn no wider than
// `widest_columns`, which sets how far a large image is shrunk first. Its cells are
// `cell_aspect` times as tall as they are wide.
FigureSampler prepare_figure(const Image& image, std::size_t code_cells_needed, int columns,
                             int widest_columns, double cell_aspect = kCellAspect);

// The first half of prepare_figure: the image's working raster and its ground, with no tones
// found yet (a photo, drawn by its tones, needs none).
FigureSampler prepare_ground(const Image& image, int columns, int widest_columns,
                             double cell_aspect = kCellAspect);

// The second half of prepare_figure: the tones, their kinds and runs, and the letters of the
// figure in a sampler prepare_ground made; with `wide_columns` wider than `columns`, also the
// kinds that hold the program at that width.
void find_figure(FigureSampler& sampler, std::size_t code_cells_needed, int columns,
                 int wide_columns = 0);

// Rows of cells for a box at this many columns of cells of this aspect (see rows_of_cells);
// none for an empty box.
long figure_rows(const PixelBox& box, int columns, double cell_aspect);

// The most code cells the figure drawn `columns` cells wide (draw_figure) can have, found
// without drawing it: the cells that hold a pixel of a tone drawn as code; with its strokes
// drawn `reach` cells wider along its rows (thicken_strokes, `reach` times), those cells and
// the `reach` cells beside each.
long most_code_cells(const FigureSampler& sampler, int columns, int reach = 0);

// The figure drawn `columns` cells wide: ground blank, each tone in its kind, thin strokes kept
// (see cell_labels), trimmed. Empty when the image is all ground.
Picture draw_figure(const FigureSampler& sampler, int columns);

}  // namespace portrait

#endif  // PORTRAIT_FIGURE_H_
