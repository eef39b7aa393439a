#include "image_to_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "error.h"

namespace portrait {

namespace {

constexpr int kBins = 256;

// Histogram bin of a lightness: 8-bit values land exactly on their own bin.
int bin_of(float lightness) {
  if (!(lightness > 0.0f)) return 0;
  if (lightness >= 1.0f) return kBins - 1;
  return static_cast<int>(lightness * (kBins - 1) + 0.5f);
}

// Lightness halfway between two bins.
double between_bins(int lower, int upper) { return (lower + upper) / 2.0 / (kBins - 1); }

// The two thresholds of a three-class Otsu split of a histogram with at least three occupied
// bins, each put halfway between the occupied bins on either side of it.
Levels otsu_three_classes(const std::array<std::uint64_t, kBins>& histogram) {
  std::array<double, kBins + 1> count{}, sum{};
  for (int i = 0; i < kBins; ++i) {
    count[i + 1] = count[i] + static_cast<double>(histogram[i]);
    sum[i + 1] = sum[i] + static_cast<double>(histogram[i]) * i;
  }
  // Classes are bins [0, a), [a, b) and [b, kBins); maximising sum(S^2 / n) over the classes
  // maximises the between-class variance.
  double best = -1;
  int best_a = 1, best_b = 2;
  for (int a = 1; a < kBins - 1; ++a) {
    const double n0 = count[a];
    if (n0 == 0 || histogram[a - 1] == 0) continue;  // boundaries only just past an occupied bin
    const double s0 = sum[a];
    for (int b = a + 1; b < kBins; ++b) {
      const double n1 = count[b] - n0, n2 = count[kBins] - count[b];
      if (n1 == 0 || n2 == 0 || histogram[b - 1] == 0) continue;
      const double s1 = sum[b] - s0, s2 = sum[kBins] - sum[b];
      const double score = s0 * s0 / n0 + s1 * s1 / n1 + s2 * s2 / n2;
      if (score > best) {
        best = score;
        best_a = a;
        best_b = b;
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

// How a lightness compares with the levels.
enum class Tone { kDark, kMiddle, kLight };

Tone tone_of(double lightness, const Levels& levels) {
  if (lightness < levels.low) return Tone::kDark;
  if (lightness < levels.high) return Tone::kMiddle;
  return Tone::kLight;
}

// Lightness of a pixel seen over the background: white, or black with invert.
inline float composite(const Image& image, std::size_t index, float background) {
  const float alpha = std::clamp(image.alpha[index], 0.0f, 1.0f);
  return alpha * image.luminance[index] + (1 - alpha) * background;
}

// Smallest rectangle holding every pixel that is not background, in pixels, end exclusive.
struct Bounds {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

Bounds content_bounds(const Image& image, const Levels& levels, bool invert) {
  const float background = invert ? 0.0f : 1.0f;
  const Tone blank_tone = invert ? Tone::kDark : Tone::kLight;
  Bounds bounds{image.width, image.height, 0, 0};
  for (int y = 0; y < image.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * image.width;
    auto shows = [&](int x) {
      return tone_of(composite(image, row + x, background), levels) != blank_tone;
    };
    // Only the parts of the row outside the bounds so far can widen them.
    bool any = false;
    for (int x = 0; x < bounds.left; ++x) {
      if (shows(x)) {
        bounds.left = x;
        any = true;
      }
    }
    for (int x = image.width - 1; x >= bounds.right; --x) {
      if (shows(x)) {
        bounds.right = x + 1;
        any = true;
      }
    }
    for (int x = bounds.left; x < bounds.right && !any; ++x) any = shows(x);
    if (any) {
      bounds.top = std::min(bounds.top, y);
      bounds.bottom = y + 1;
    }
  }
  return bounds;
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

// Area averages of the composited lightness over a grid of cells covering the bounds.
// This is a summed-area table sampled only at the cell edges: each pixel row is integrated up to
// every column edge, those integrals are summed down the rows, and the sums are taken at every
// row edge, interpolating inside the pixel an edge cuts, so cells may be larger or smaller than
// pixels. Memory is one value per cell corner.
std::vector<double> cell_averages(const Image& image, const Bounds& bounds, long columns, long rows,
                                  float background) {
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  const std::vector<Edge> column_edges = cell_edges(width, columns);
  const std::vector<Edge> row_edges = cell_edges(height, rows);
  const std::size_t corners_across = static_cast<std::size_t>(columns) + 1;

  std::vector<double> lightness(static_cast<std::size_t>(width));
  std::vector<double> row_prefix(static_cast<std::size_t>(width) + 1);
  std::vector<double> row_integral(corners_across), rows_above(corners_across, 0.0);
  std::vector<double> corner((static_cast<std::size_t>(rows) + 1) * corners_across);
  std::size_t next_row_edge = 0;
  for (int y = 0; y < height; ++y) {
    const std::size_t start = static_cast<std::size_t>(bounds.top + y) * image.width + bounds.left;
    for (int x = 0; x < width; ++x) {
      lightness[x] = composite(image, start + x, background);
      row_prefix[x + 1] = row_prefix[x] + lightness[x];
    }
    for (std::size_t k = 0; k < corners_across; ++k) {
      const Edge edge = column_edges[k];
      row_integral[k] = row_prefix[edge.whole];
      if (edge.part > 0) row_integral[k] += edge.part * lightness[edge.whole];
    }
    for (; next_row_edge < row_edges.size() && row_edges[next_row_edge].whole == std::size_t(y);
         ++next_row_edge) {
      const double part = row_edges[next_row_edge].part;
      double* out = &corner[next_row_edge * corners_across];
      for (std::size_t k = 0; k < corners_across; ++k) {
        out[k] = rows_above[k] + part * row_integral[k];
      }
    }
    for (std::size_t k = 0; k < corners_across; ++k) rows_above[k] += row_integral[k];
  }
  for (; next_row_edge < row_edges.size(); ++next_row_edge) {
    std::copy(rows_above.begin(), rows_above.end(),
              corner.begin() + static_cast<std::ptrdiff_t>(next_row_edge * corners_across));
  }

  std::vector<double> averages(static_cast<std::size_t>(rows) * columns);
  const double cell_area = static_cast<double>(width) / columns * height / rows;
  for (long r = 0; r < rows; ++r) {
    const double* above = &corner[r * corners_across];
    const double* below = above + corners_across;
    for (long c = 0; c < columns; ++c) {
      const double total = below[c + 1] - below[c] - above[c + 1] + above[c];
      averages[r * columns + c] = total / cell_area;
    }
  }
  return averages;
}

// Refuses levels that cannot split lightness 0..1 into three ordered classes.
void check_levels(const Levels& levels) {
  if (!(levels.low >= 0 && levels.low <= levels.high && levels.high <= 1)) {
    throw PortraitError("levels " + std::to_string(levels.low) + "," + std::to_string(levels.high) +
                        " are out of order; give low,high with 0 <= low <= high <= 1");
  }
}

}  // namespace

Levels compute_levels(const Image& image) {
  std::array<std::uint64_t, kBins> histogram{};
  std::uint64_t transparent = 0;
  const std::size_t pixels = std::min(image.luminance.size(), image.alpha.size());
  for (std::size_t i = 0; i < pixels; ++i) {
    if (image.alpha[i] >= 0.5f) {
      ++histogram[bin_of(image.luminance[i])];
    } else {
      ++transparent;
    }
  }
  std::vector<int> occupied;
  for (int i = 0; i < kBins && occupied.size() < 3; ++i) {
    if (histogram[i] != 0) occupied.push_back(i);
  }
  const int white = kBins - 1;
  if (occupied.empty()) return {1.0 / 3, 2.0 / 3};
  if (occupied.size() == 1) {
    const int only = occupied[0];
    if (only == white) return {0.5, 0.5};
    const double split = between_bins(only, white);
    return {split, split};
  }
  if (occupied.size() == 2) {
    const double low = between_bins(occupied[0], occupied[1]);
    if (transparent == 0 || occupied[1] == white) return {low, low};
    return {low, between_bins(occupied[1], white)};
  }
  return otsu_three_classes(histogram);
}

Picture image_to_picture(const Image& image, int columns, const CellOptions& options) {
  const Levels levels =
      options.has_levels ? Levels{options.low, options.high} : compute_levels(image);
  return image_to_picture(image, columns, options, levels);
}

Picture image_to_picture(const Image& image, int columns, const CellOptions& options,
                         const Levels& levels) {
  check_levels(levels);
  if (columns < 1) {
    throw PortraitError("picture width " + std::to_string(columns) +
                        " columns is too small; give at least 1 column");
  }
  const std::size_t pixels = static_cast<std::size_t>(std::max(image.width, 0)) *
                             static_cast<std::size_t>(std::max(image.height, 0));
  if (image.width < 0 || image.height < 0 || image.luminance.size() != pixels ||
      image.alpha.size() != pixels) {
    throw PortraitError("image data does not match its " + std::to_string(image.width) + "x" +
                        std::to_string(image.height) + " size; decode the image again");
  }
  Picture picture;
  const Bounds bounds = content_bounds(image, levels, options.invert);
  if (bounds.empty()) return picture;

  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  const double exact_rows = static_cast<double>(columns) * height / width / 2;
  const long rows = std::max(1L, std::lround(std::min(exact_rows, 1e12)));
  if (rows > kMaxPictureCells / columns) {
    throw PortraitError("a picture " + std::to_string(columns) + " columns wide would need " +
                        std::to_string(rows) + " rows, more than " +
                        std::to_string(kMaxPictureCells) + " cells in all; give fewer columns");
  }

  const float background = options.invert ? 0.0f : 1.0f;
  const std::vector<double> averages = cell_averages(image, bounds, columns, rows, background);
  picture.rows.resize(static_cast<std::size_t>(rows));
  for (long r = 0; r < rows; ++r) {
    auto& cells = picture.rows[r];
    cells.resize(static_cast<std::size_t>(columns));
    for (long c = 0; c < columns; ++c) {
      const Tone tone = tone_of(averages[r * columns + c], levels);
      const Tone code_tone = options.invert ? Tone::kLight : Tone::kDark;
      cells[c] = tone == Tone::kMiddle ? Cell::kFill
                 : tone == code_tone   ? Cell::kCode
                                       : Cell::kBlank;
    }
  }
  trim_picture(picture);
  return picture;
}

}  // namespace portrait
