#include "levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cell_shape.h"
#include "error.h"
#include "pixel_box.h"

namespace portrait {

namespace {

constexpr int kBins = kLevelBins;

// Histogram bin of a cell average (see cell_average), which is in 0..1: 8-bit values land
// exactly on their own bin.
int bin_of_average(double lightness) { return static_cast<int>(lightness * (kBins - 1) + 0.5); }

// Average lightness of a cell from its sum, less the background's, over its area. Sums from the
// table carry rounding of around 1e-16 of the whole image's sum, so the average is rounded to a
// multiple of 2^-32: a cell of one lightness, or a mix that averages to 0.5, then has exactly
// that value and compares with levels of that value the same way wherever it lies.
double cell_average(double background, double sum, double area) {
  constexpr double kGrid = 4294967296.0;
  const double average = std::nearbyint((background + sum / area) * kGrid) / kGrid;
  return std::min(std::max(average, 0.0), 1.0);
}

// Lightness halfway between two bins.
double between_bins(int lower, int upper) { return (lower + upper) / 2.0 / (kBins - 1); }

using Histogram = LevelHistogram;

// Score of the best split of the coarse pairs of boundaries (every eighth boundary that can be
// of each kind), as otsu_three_classes computes scores: a score that some split reaches, which
// lets the whole search pass over the splits that cannot reach it.
double coarse_best_score(const Histogram& histogram, const double* count, const double* sum,
                         const double* upper_b, const double* upper_count, const double* upper_sum,
                         const double* upper_last, int uppers) {
  constexpr int kStep = 8;
  double best = -1;
  int tried = 0;
  for (int a = 1; a < kBins - 1; ++a) {
    const double n0 = count[a];
    if (n0 == 0 || histogram[a - 1] == 0) continue;
    if (tried++ % kStep != 0) continue;
    const double s0 = sum[a];
    const double first = s0 * s0 / n0;
    for (int k = 0; k < uppers; k += kStep) {
      if (upper_b[k] <= a) continue;
      const double n1 = upper_count[k] - n0;
      if (n1 <= 0) continue;
      const double s1 = upper_sum[k] - s0;
      best = std::max(best, first + s1 * s1 / n1 + upper_last[k]);
    }
  }
  return best;
}

}  // namespace

Levels otsu_three_classes(const LevelHistogram& histogram) {
  std::array<double, kBins + 1> count{}, sum{}, squares{};
  for (int i = 0; i < kBins; ++i) {
    count[i + 1] = count[i] + histogram[i];
    sum[i + 1] = sum[i] + histogram[i] * i;
    squares[i + 1] = squares[i] + histogram[i] * i * i;
  }
  // Classes are bins [0, a), [a, b) and [b, kBins); maximising sum(S^2 / n) over the classes
  // maximises the between-class variance. The best split is the first, a then b, of the
  // highest score.
  // The upper boundaries that can be, in order, each with its last class's term, which does
  // not depend on the lower boundary, and the most that term and the squares below the
  // boundary reach at it or any boundary before it.
  std::array<double, kBins> upper_b, upper_count, upper_sum, upper_squares, upper_last, upper_reach;
  int uppers = 0;
  for (int b = 2; b < kBins; ++b) {
    const double n2 = count[kBins] - count[b];
    if (n2 <= 0 || histogram[b - 1] == 0) continue;
    const double s2 = sum[kBins] - sum[b];
    upper_b[uppers] = b;
    upper_count[uppers] = count[b];
    upper_sum[uppers] = sum[b];
    upper_squares[uppers] = squares[b];
    upper_last[uppers] = s2 * s2 / n2;
    const double reach = squares[b] + upper_last[uppers];
    upper_reach[uppers] = uppers > 0 ? std::max(upper_reach[uppers - 1], reach) : reach;
    ++uppers;
  }
  // No class scores more than the sum of its squares (S^2 / n <= sum of i^2), so a split
  // scores at most (first - squares[a]) + (squares[b] + last): a split whose bound is below a
  // score some split reaches, by more than rounding can move either, is not the best and is
  // passed over. The splits left are scored as before, in the same order.
  const double margin = 1e-9 * (squares[kBins] + 1);
  constexpr int kRun = 16;
  const double reached =
      coarse_best_score(histogram, count.data(), sum.data(), upper_b.data(), upper_count.data(),
                        upper_sum.data(), upper_last.data(), uppers);
  double best = -1;
  int best_a = 1, best_b = 2;
  int first_upper = 0;
  for (int a = 1; a < kBins - 1; ++a) {
    while (first_upper < uppers && upper_b[first_upper] <= a) ++first_upper;
    const double n0 = count[a];
    if (n0 == 0 || histogram[a - 1] == 0) continue;  // boundaries only just past an occupied bin
    const double s0 = sum[a];
    const double first = s0 * s0 / n0;
    const double needed = std::max(best, reached) - margin - (first - squares[a]);
    const int from = static_cast<int>(
        std::lower_bound(upper_reach.begin() + first_upper, upper_reach.begin() + uppers, needed) -
        upper_reach.begin());
    // Within a run of upper boundaries the middle class's scatter is least at the first and the
    // last class's at the last (a class that grows never scatters less): a run whose bound from
    // these is below the score reached is passed over whole.
    const double total = squares[kBins];
    for (int run = from; run < uppers; run += kRun) {
      const int end = std::min(run + kRun, uppers);
      const double n1_least = upper_count[run] - n0;
      const double s1_least = upper_sum[run] - s0;
      const double middle_scatter =
          n1_least > 0 ? upper_squares[run] - squares[a] - s1_least * s1_least / n1_least : 0;
      const double last_scatter = total - upper_squares[end - 1] - upper_last[end - 1];
      const double bound = total - (squares[a] - first) - middle_scatter - last_scatter;
      if (bound < std::max(best, reached) - margin) continue;
      for (int k = run; k < end; ++k) {
        const double n1 = upper_count[k] - n0;
        if (n1 <= 0) continue;
        const double s1 = upper_sum[k] - s0;
        const double score = first + s1 * s1 / n1 + upper_last[k];
        if (score > best) {
          best = score;
          best_a = a;
          best_b = static_cast<int>(upper_b[k]);
        }
      }
    }
  }
  auto next_occupied = [&histogram](int from) {
    while (histogram[from] == 0) ++from;
    return from;
  };
  return {between_bins(best_a - 1, next_occupied(best_a)),
          between_bins(best_b - 1, next_occupied(best_b))};
}

namespace {

// Levels of a histogram of lightness, by the rules compute_levels documents; ground says whether
// there is background beside what the histogram counts.
Levels levels_of(const Histogram& histogram, bool ground, bool invert) {
  std::vector<int> occupied;
  for (int i = 0; i < kBins && occupied.size() < 3; ++i) {
    if (histogram[i] > 0) occupied.push_back(i);
  }
  const int black = 0, white = kBins - 1;
  if (occupied.empty()) return {1.0 / 3, 2.0 / 3};
  if (occupied.size() == 1) {
    const int only = occupied[0];
    if (only == (invert ? black : white)) return {0.5, 0.5};
    const double split = invert ? between_bins(black, only) : between_bins(only, white);
    return {split, split};
  }
  if (occupied.size() == 2) {
    const double split = between_bins(occupied[0], occupied[1]);
    if (invert) {
      if (!ground || occupied[0] == black) return {split, split};
      return {between_bins(black, occupied[0]), split};
    }
    if (!ground || occupied[1] == white) return {split, split};
    return {split, between_bins(occupied[1], white)};
  }
  return otsu_three_classes(histogram);
}

// A sample clamped to 0..1, NaN to 0.
inline float clamp_unit(float value) {
  const float above_zero = value > 0.0f ? value : 0.0f;
  return above_zero < 1.0f ? above_zero : 1.0f;
}

// Lightness of each pixel of a row seen over the background: white, or black with invert.
void composite_row(const float* luminance, const float* alpha, std::size_t count, float background,
                   float* out) {
  for (std::size_t x = 0; x < count; ++x) {
    const float opacity = clamp_unit(alpha[x]);
    out[x] = opacity * clamp_unit(luminance[x]) + (1 - opacity) * background;
  }
}

// Folds a row into the extremes of the columns, the largest with lightest and else the smallest,
// and returns the row's own, which is never beyond the background.
template <bool lightest>
float fold_extremes(const float* row, std::size_t count, float background, float* columns) {
  float extreme = background;
  for (std::size_t x = 0; x < count; ++x) {
    if (lightest) {
      extreme = std::max(extreme, row[x]);
      columns[x] = std::max(columns[x], row[x]);
    } else {
      extreme = std::min(extreme, row[x]);
      columns[x] = std::min(columns[x], row[x]);
    }
  }
  return extreme;
}

// The smallest box holding every pixel row and column whose extreme (see fold_extremes)
// `counts`; empty when none does.
template <typename Counts>
PixelBox box_of_extremes(const std::vector<float>& row_extremes,
                         const std::vector<float>& column_extremes, Counts counts) {
  const int width = static_cast<int>(column_extremes.size());
  const int height = static_cast<int>(row_extremes.size());
  PixelBox box{width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    if (!counts(row_extremes[y])) continue;
    box.top = std::min(box.top, y);
    box.bottom = y + 1;
  }
  for (int x = 0; x < width; ++x) {
    if (!counts(column_extremes[x])) continue;
    box.left = std::min(box.left, x);
    box.right = x + 1;
  }
  return box;
}

// A cell edge on the pixel grid: the whole pixels before it and the fraction of the next.
struct Edge {
  std::size_t whole;
  double part;
};

// Edges of count equal cells over length pixels.
std::vector<Edge> cell_edges(int length, long count) {
  std::vector<Edge> edges(static_cast<std::size_t>(count) + 1);
  for (long k = 0; k <= count; ++k) {
    const double at = static_cast<double>(k) * length / count;
    const double whole = std::min(std::floor(at), static_cast<double>(length));
    edges[k] = {static_cast<std::size_t>(whole), at - whole};
  }
  edges[count] = {static_cast<std::size_t>(length), 0.0};
  return edges;
}

// Refuses levels that cannot split lightness 0..1 into three ordered classes.
void check_levels(const Levels& levels) {
  if (!(levels.low >= 0 && levels.low <= levels.high && levels.high <= 1)) {
    throw PortraitError("levels " + std::to_string(levels.low) + "," + std::to_string(levels.high) +
                        " are out of order; give low,high with 0 <= low <= high <= 1");
  }
}

void check_columns(int columns) {
  if (columns < 1) {
    throw PortraitError("picture width " + std::to_string(columns) +
                        " columns is too small; give at least 1 column");
  }
}

// Rows of cells over width x height pixels at this many columns, refused when there would be
// more than kMaxPictureCells cells.
long rows_for(int columns, int width, int height, double cell_aspect) {
  const long rows = rows_of_cells(columns, width, height, cell_aspect);
  if (rows > kMaxPictureCells / columns) {
    throw PortraitError("a picture " + std::to_string(columns) + " columns wide would need " +
                        std::to_string(rows) + " rows, more than " +
                        std::to_string(kMaxPictureCells) + " cells in all; give fewer columns");
  }
  return rows;
}

// Where a cell edge falls in a summed-area table over length pixels: the entry at or before it
// and the fraction towards the next, clamped to the table, outside which nothing is summed.
struct TablePoint {
  std::size_t index;
  double part;
};

std::vector<TablePoint> table_points(const std::vector<Edge>& edges, long offset, int length) {
  std::vector<TablePoint> points(edges.size());
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const long at = offset + static_cast<long>(edges[k].whole);
    if (at < 0) {
      points[k] = {0, 0.0};
    } else if (at >= length) {
      points[k] = {static_cast<std::size_t>(length), 0.0};
    } else {
      points[k] = {static_cast<std::size_t>(at), edges[k].part};
    }
  }
  return points;
}

// Sums of a summed-area table (of table_width + 1 entries a row) over the cells of a grid whose
// edges are given as table points, into `sums`, with `corners` to work in (both kept from one
// grid to the next). The sum up to a point inside a pixel is the bilinear interpolation of the
// four entries around it, as the pixel's value is constant.
void cell_sums(const std::vector<double>& table, std::size_t table_width,
               const std::vector<TablePoint>& across, const std::vector<TablePoint>& down,
               std::vector<double>& corners, std::vector<double>& sums) {
  const std::size_t stride = table_width + 1;
  const std::size_t corners_across = across.size();
  corners.resize(corners_across * down.size());
  auto along_row = [&](std::size_t row, const TablePoint& x) {
    const double* entry = &table[row * stride + x.index];
    return x.part > 0 ? entry[0] + x.part * (entry[1] - entry[0]) : entry[0];
  };
  for (std::size_t j = 0; j < down.size(); ++j) {
    double* out = &corners[j * corners_across];
    const TablePoint y = down[j];
    for (std::size_t k = 0; k < corners_across; ++k) {
      const double above = along_row(y.index, across[k]);
      out[k] = y.part > 0 ? above + y.part * (along_row(y.index + 1, across[k]) - above) : above;
    }
  }
  const std::size_t columns = corners_across - 1, rows = down.size() - 1;
  sums.resize(columns * rows);
  for (std::size_t r = 0; r < rows; ++r) {
    const double* top = &corners[r * corners_across];
    const double* bottom = top + corners_across;
    for (std::size_t c = 0; c < columns; ++c) {
      sums[r * columns + c] = bottom[c + 1] - bottom[c] - top[c + 1] + top[c];
    }
  }
}

}  // namespace

LightnessSampler prepare_lightness(const Image& image, const CellOptions& options) {
  const std::size_t pixels = static_cast<std::size_t>(std::max(image.width, 0)) *
                             static_cast<std::size_t>(std::max(image.height, 0));
  if (image.width < 0 || image.height < 0 || image.luminance.size() != pixels ||
      image.alpha.size() != pixels) {
    throw PortraitError("image data does not match its " + std::to_string(image.width) + "x" +
                        std::to_string(image.height) + " size; decode the image again");
  }
  LightnessSampler sampler;
  sampler.width_ = image.width;
  sampler.height_ = image.height;
  sampler.invert_ = options.invert;
  sampler.cell_aspect_ = options.cell_aspect;
  const float background = options.invert ? 0.0f : 1.0f;
  sampler.background_ = background;

  // The extremes of each row and column: the darkest lightness, or the lightest with invert.
  const std::size_t width = static_cast<std::size_t>(image.width);
  const std::size_t height = static_cast<std::size_t>(image.height);
  sampler.row_extremes_.assign(height, background);
  sampler.column_extremes_.assign(width, background);
  std::vector<float> lightness(width);
  for (std::size_t y = 0; y < height; ++y) {
    composite_row(&image.luminance[y * width], &image.alpha[y * width], width, background,
                  lightness.data());
    float* columns = sampler.column_extremes_.data();
    sampler.row_extremes_[y] = options.invert
                                   ? fold_extremes<true>(lightness.data(), width, 0.0f, columns)
                                   : fold_extremes<false>(lightness.data(), width, 1.0f, columns);
  }

  // The box: rows and columns with a pixel that is not pure background.
  const PixelBox box =
      box_of_extremes(sampler.row_extremes_, sampler.column_extremes_,
                      [background](float extreme) { return extreme != background; });
  if (box.empty()) return sampler;
  sampler.box_ = box;

  const std::size_t box_width = static_cast<std::size_t>(box.width());
  const std::size_t stride = box_width + 1;
  const std::size_t entries = stride * (static_cast<std::size_t>(box.height()) + 1);
  sampler.sums_.assign(entries, 0.0);
  double* sums = sampler.sums_.data();
  bool translucent = false;
  for (int y = box.top; y < box.bottom; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * width + box.left;
    const float* alpha = &image.alpha[start];
    composite_row(&image.luminance[start], alpha, box_width, background, lightness.data());
    bool opaque = true;
    for (std::size_t x = 0; x < box_width; ++x) opaque &= alpha[x] >= 1.0f;
    translucent |= !opaque;
    const double* above = sums + static_cast<std::size_t>(y - box.top) * stride + 1;
    double* here = sums + static_cast<std::size_t>(y - box.top + 1) * stride + 1;
    double row = 0;
    for (std::size_t x = 0; x < box_width; ++x) {
      row += static_cast<double>(lightness[x]) - background;
      here[x] = above[x] + row;
    }
  }
  sampler.translucent_ = translucent;
  return sampler;
}

const std::vector<double>& LightnessSampler::grid_sums(const PixelBox& bounds, int columns,
                                                       long rows) const {
  GridSums& last = last_grid_;
  if (last.columns == columns && last.rows == rows && last.bounds.left == bounds.left &&
      last.bounds.top == bounds.top && last.bounds.right == bounds.right &&
      last.bounds.bottom == bounds.bottom) {
    return last.sums;
  }
  const std::vector<TablePoint> across =
      table_points(cell_edges(bounds.width(), columns), bounds.left - box_.left, box_.width());
  const std::vector<TablePoint> down =
      table_points(cell_edges(bounds.height(), rows), bounds.top - box_.top, box_.height());
  cell_sums(sums_, static_cast<std::size_t>(box_.width()), across, down, last.corners, last.sums);
  last.bounds = bounds;
  last.columns = columns;
  last.rows = rows;
  last.has_averages = false;
  return last.sums;
}

const std::vector<double>& LightnessSampler::grid_averages(const PixelBox& bounds, int columns,
                                                           long rows) const {
  const std::vector<double>& sums = grid_sums(bounds, columns, rows);
  GridSums& last = last_grid_;
  if (last.has_averages) return last.averages;
  const double cell_area = static_cast<double>(bounds.width()) / columns * bounds.height() / rows;
  last.averages.resize(sums.size());
  for (std::size_t i = 0; i < sums.size(); ++i) {
    last.averages[i] = cell_average(background_, sums[i], cell_area);
  }
  last.has_averages = true;
  return last.averages;
}

Levels compute_levels(const LightnessSampler& sampler, int columns) {
  check_columns(columns);
  const PixelBox& box = sampler.box_;
  if (box.empty()) return {1.0 / 3, 2.0 / 3};
  const long rows = rows_for(columns, box.width(), box.height(), sampler.cell_aspect_);
  Histogram histogram{};
  for (double average : sampler.grid_averages(box, columns, rows)) {
    histogram[bin_of_average(average)] += 1;
  }
  const bool ground = sampler.translucent_ || box.left > 0 || box.top > 0 ||
                      box.right < sampler.width_ || box.bottom < sampler.height_;
  return levels_of(histogram, ground, sampler.invert_);
}

Picture draw_by_levels(const LightnessSampler& sampler, int columns, const Levels& levels) {
  check_levels(levels);
  check_columns(columns);
  Picture picture;
  // A row or column is margin when even its most visible pixel is blank at these levels.
  auto shows = [&](float extreme) {
    return sampler.invert_ ? !(extreme < levels.low) : extreme < levels.high;
  };
  const PixelBox bounds = box_of_extremes(sampler.row_extremes_, sampler.column_extremes_, shows);
  if (bounds.empty()) return picture;
  const long rows = rows_for(columns, bounds.width(), bounds.height(), sampler.cell_aspect_);

  // Outside the box every pixel is background, which the tables leave out of their sums.
  const double cell_area = static_cast<double>(bounds.width()) / columns * bounds.height() / rows;
  const std::vector<double> none(
      sampler.box_.empty() ? static_cast<std::size_t>(rows) * columns : 0,
      cell_average(sampler.background_, 0.0, cell_area));
  const std::vector<double>& averages =
      sampler.box_.empty() ? none : sampler.grid_averages(bounds, columns, rows);
  // The cell of each class of lightness, dark (< low), middle (< high) and light: a class is how
  // many of the levels the average is at or above.
  const Cell dark = sampler.invert_ ? Cell::kBlank : Cell::kCode;
  const Cell light = sampler.invert_ ? Cell::kCode : Cell::kBlank;
  const Cell of_class[3] = {dark, Cell::kFill, light};
  const double low = levels.low, high = levels.high;
  picture.rows.resize(static_cast<std::size_t>(rows));
  for (long r = 0; r < rows; ++r) {
    auto& cells = picture.rows[r];
    cells.resize(static_cast<std::size_t>(columns));
    const double* row = &averages[r * columns];
    for (long c = 0; c < columns; ++c) {
      cells[c] = of_class[static_cast<int>(row[c] >= low) + static_cast<int>(row[c] >= high)];
    }
  }
  trim_picture(picture);
  return picture;
}

Picture draw_by_levels(const Image& image, int columns, const CellOptions& options) {
  const LightnessSampler sampler = prepare_lightness(image, options);
  const Levels levels =
      options.has_levels ? Levels{options.low, options.high} : compute_levels(sampler, columns);
  return draw_by_levels(sampler, columns, levels);
}

Picture draw_by_levels(const Image& image, int columns, const CellOptions& options,
                       const Levels& levels) {
  return draw_by_levels(prepare_lightness(image, options), columns, levels);
}

}  // namespace portrait
