// Drawing an image by lightness, for --levels and --invert: each cell's average lightness, set
// against two levels, makes it code, fill or blank.
#ifndef PORTRAIT_LEVELS_H_
#define PORTRAIT_LEVELS_H_

#include <array>
#include <vector>

#include "cell_shape.h"
#include "image.h"
#include "picture.h"
#include "pixel_box.h"

namespace portrait {

// Two lightness thresholds in 0..1 that split pixels into dark (< low), middle (< high) and
// light (the rest).
struct Levels {
  double low, high;
};

// How pixels become cells. With has_levels, low and high are used as the Levels; otherwise
// compute_levels picks them for each width. invert makes light pixels code and dark ones blank, for
// light-on-dark art; the levels stay on the same lightness scale either way. cell_aspect is a
// cell's height over its width where the picture is shown, which sets the rows for a width.
struct CellOptions {
  bool has_levels = false;
  double low = 0, high = 0;
  bool invert = false;
  double cell_aspect = kCellAspect;
};

// Largest picture draw_by_levels makes, in cells (columns times rows).
constexpr long kMaxPictureCells = 1L << 20;

// An image prepared for drawing at many widths. Preparing makes one pass over the pixels; after
// it, levels and pictures take time in proportion to the cells they sample, not to the pixels.
// It keeps a summed-area table of the composited lightness over the box, the smallest rectangle
// holding every pixel that is not pure background (transparent, or exactly the background's
// lightness), in 8 bytes per pixel of the box, and the extremes of each pixel row and column,
// which place the margins for any levels.
class LightnessSampler {
 public:
  LightnessSampler() = default;

 private:
  friend LightnessSampler prepare_lightness(const Image& image, const CellOptions& options);
  friend Levels compute_levels(const LightnessSampler& sampler, int columns);
  friend Picture draw_by_levels(const LightnessSampler& sampler, int columns, const Levels& levels);

  // The whole image's size, how it is seen, and the lightness of a transparent pixel.
  int width_ = 0, height_ = 0;
  bool invert_ = false;
  double cell_aspect_ = kCellAspect;
  float background_ = 1;
  // The box (empty when every pixel is background), and whether a pixel in it is not fully
  // opaque.
  PixelBox box_;
  bool translucent_ = false;
  // Per pixel row and column of the whole image: the darkest composited lightness, or the
  // lightest with invert, which is what decides whether that row or column shows at given levels.
  std::vector<float> row_extremes_, column_extremes_;
  // (box width + 1) * (box height + 1) sums of the composited lightness less the background's,
  // each over the pixels of the box above and to the left of it.
  std::vector<double> sums_;

  // The sums of the cells of a grid of `columns` by `rows` over `bounds` (within the box), as
  // the last grid asked for kept them: adapted levels and the draws at several code levels at
  // one width (a photo's) ask for the same grid in turn. So a sampler, even const, is not to be
  // shared between threads.
  const std::vector<double>& grid_sums(const PixelBox& bounds, int columns, long rows) const;
  // The average lightness of each cell of that grid (see grid_sums), found once for the grid.
  const std::vector<double>& grid_averages(const PixelBox& bounds, int columns, long rows) const;
  struct GridSums {
    PixelBox bounds{0, 0, 0, 0};
    int columns = 0;
    long rows = 0;
    std::vector<double> sums;
    std::vector<double> corners;  // the sums up to each corner of a cell, worked in
    bool has_averages = false;
    std::vector<double> averages;
  };
  mutable GridSums last_grid_;
};

// Prepares the image for drawing with the options' invert and cell aspect (their levels are not
// used here).
// Lightness and opacity are clamped to 0..1, and a NaN in either counts as 0. Throws
// PortraitError when the pixel data does not match the image size.
LightnessSampler prepare_lightness(const Image& image, const CellOptions& options);

// Levels adapted to what the classification sees at this width: a three-class Otsu split of the
// lightness of the cells that cover the box at this many columns (rows as draw_by_levels makes
// them), composited over the background as they are classified, so thin antialiased lines,
// light once averaged with their ground, still become code. The margins outside the box do not
// count, so a light icon on a transparent ground still gets all three classes. There is ground
// beside the cells when the box is smaller than the image or some pixel in it is translucent.
// With only one lightness present it is dark (light with invert) unless it is white (black with
// invert); with two, the darker is dark and the lighter is middle when there is ground (with
// invert: the lighter light and the darker middle), and the two are split in one when there is
// none or the lighter is white (the darker black with invert). An image with nothing but
// background gets {1/3, 2/3}. Throws PortraitError as draw_by_levels does for columns < 1 or
// more than kMaxPictureCells cells.
Levels compute_levels(const LightnessSampler& sampler, int columns);

// Bins the lightness of cells is counted in to find levels: a cell's average lightness v in 0..1
// falls in bin round(v * (kLevelBins - 1)).
constexpr int kLevelBins = 256;
using LevelHistogram = std::array<double, kLevelBins>;

// The two thresholds of a three-class Otsu split of a histogram of cell lightness with at least
// three occupied bins (what compute_levels uses then): the split of the bins that maximises the
// between-class variance, the first such in order of the lower boundary and then the upper,
// each threshold halfway between the occupied bins on either side of it.
Levels otsu_three_classes(const LevelHistogram& histogram);

// Draws the prepared image in cells of the prepared cell aspect, columns cells across at the
// widest. Transparent pixels count as background: light, or dark with invert, so they end up
// blank. Background margins (rows and columns all of whose pixels are blank at these levels)
// are cut off first; each cell is the area average of the pixels under it; dark averages become
// code, middle ones fill and light ones blank (swapped with invert), and the result is trimmed
// with trim_picture. An image with nothing but background gives an empty picture. Throws
// PortraitError for columns < 1, levels outside 0 <= low <= high <= 1, or a picture of more than
// kMaxPictureCells cells.
Picture draw_by_levels(const LightnessSampler& sampler, int columns, const Levels& levels);

// The same for an image not prepared yet, with the options' levels when they have them and
// otherwise compute_levels at this width. Each call prepares the image: to draw it at several
// widths, prepare it once.
Picture draw_by_levels(const Image& image, int columns, const CellOptions& options);

// The same with the given levels, whatever options.has_levels says.
Picture draw_by_levels(const Image& image, int columns, const CellOptions& options,
                       const Levels& levels);

}  // namespace portrait

#endif  // PORTRAIT_LEVELS_H_
