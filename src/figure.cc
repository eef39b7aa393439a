/*
 * Turns an image into cells in two stages: the image is shrunk and its ground marked, then the
 * pixels left over are grouped into tones, boxed, and stored as runs of labels. Both stages fill
 * one FigureSampler, so the second must follow the first. Drawing and counting only read it and
 * can be repeated at many widths. They use `kinds` alone; a caller who wants `wide_kinds` drawn
 * puts them in its place.
 */
#include "figure.h"

#include <algorithm>

#include "cell_shape.h"
#include "details.h"
#include "letters.h"
#include "strokes.h"
#include "working_raster.h"

namespace portrait {

long figure_rows(const PixelBox& box, int columns, double cell_aspect) {
  if (box.empty()) return 0;
  return rows_of_cells(columns, box.width(), box.height(), cell_aspect);
}

FigureSampler prepare_ground(const Image& image, int columns, int widest_columns,
                             double cell_aspect) {
  FigureSampler sampler;
  sampler.cell_aspect = cell_aspect;
  // Sized for the wider of the two widths: 80 and 160 columns ask for 4 * 160 = 640 pixels. The 1
  // keeps the request above zero.
  sampler.raster =
      working_raster(image, kWorkingPixelsPerCell * std::max({1, columns, widest_columns}));
  sampler.ground = find_ground_and_pixels(sampler.raster, &sampler.ground_pixels);
  return sampler;
}

FigureSampler prepare_figure(const Image& image, std::size_t code_cells_needed, int columns,
                             int widest_columns, double cell_aspect) {
  FigureSampler sampler = prepare_ground(image, columns, widest_columns, cell_aspect);
  find_figure(sampler, code_cells_needed, columns);
  return sampler;
}

void find_figure(FigureSampler& sampler, std::size_t code_cells_needed, int columns,
                 int wide_columns) {
  const double cell_aspect = sampler.cell_aspect;
  const Raster& raster = sampler.raster;
  const std::vector<bool>& ground = sampler.ground_pixels;
  // A transparent ground has no colour to hand on, so find_tones gets a null pointer then, as it
  // does when no ground was found.
  const bool ground_colour = sampler.ground.found && !sampler.ground.transparent;
  const Tones tones = find_tones(raster, ground, ground_colour ? &sampler.ground.colour : nullptr);
  sampler.tones = tones.tones;
  // Starts inside out, so the first figure pixel sets all four sides; right and bottom lie one
  // past the last pixel.
  PixelBox box{raster.width, raster.height, 0, 0};
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      if (ground[static_cast<std::size_t>(y) * raster.width + x]) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  // All ground: the box, runs and kinds are left as they were.
  if (box.empty()) return;
  sampler.box = box;
  sampler.runs =
      label_runs(tones.labels, raster.width, box, static_cast<int>(tones.tones.size()) + 1);
  sampler.letter_columns = least_columns_for_letters(tones.letter_height, box.width(), cell_aspect);
  // The kinds whose code holds the program at a width: of the figure's cells there, the share
  // the program needs (and a tenth more).
  const auto kinds_at = [&](int width) {
    const double cells = static_cast<double>(width) * figure_rows(box, width, cell_aspect);
    // With 2200 cells needed, 80 x 40 cells give 2420 / 3200, about 0.76, and 160 x 80 about 0.19.
    const double share = std::min(1.0, 1.1 * code_cells_needed / cells);
    return choose_kinds(tones, sampler.ground, share, static_cast<long>(box.width()) * box.height(),
                        static_cast<double>(box.width()) / width);
  };
  sampler.kinds = kinds_at(columns);
  // A sampler may be searched again, so kinds from an earlier call must not linger.
  sampler.wide_kinds.clear();
  if (wide_columns > columns) {
    std::vector<Cell> wide = kinds_at(wide_columns);
    if (wide != sampler.kinds) sampler.wide_kinds = std::move(wide);
  }
}

long most_code_cells(const FigureSampler& sampler, int columns, int reach) {
  if (sampler.box.empty() || columns < 1) return 0;
  unsigned code = 0;
  for (std::size_t k = 0; k < sampler.kinds.size(); ++k) {
    // Tone k carries label k + 1, so code tones 0 and 2 give binary 1010.
    if (sampler.kinds[k] == Cell::kCode) code |= 1u << (k + 1);
  }
  const long rows = figure_rows(sampler.box, columns, sampler.cell_aspect);
  return cells_holding(sampler.runs, code, columns, static_cast<int>(rows), reach);
}

Picture draw_figure(const FigureSampler& sampler, int columns) {
  Picture picture;
  if (sampler.box.empty() || columns < 1) return picture;
  const long rows = figure_rows(sampler.box, columns, sampler.cell_aspect);
  const std::vector<std::uint8_t> shown =
      cell_labels(sampler.runs, columns, static_cast<int>(rows));
  picture.rows.assign(static_cast<std::size_t>(rows), std::vector<Cell>(columns, Cell::kBlank));
  for (long r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::uint8_t label = shown[static_cast<std::size_t>(r) * columns + c];
      if (label != kGroundLabel) picture.rows[r][c] = sampler.kinds[label - 1];
    }
  }
  // Must precede trimming, since `shown` is indexed by the full grid of rows and columns.
  widen_blank_marks(picture, shown);
  trim_picture(picture);
  return picture;
}

}  // namespace portrait
