#include "likeness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>

#include "cell_shape.h"

namespace portrait {
namespace {

// The most samples of the image's fine grid.
constexpr double kMostSamples = 1 << 18;
// How far a sample's tone must be from its border's to be content, not paper.
constexpr double kContentTone = 0.1;
// The least tone of a swatch, an image of one tone all over, however light, and of a figure on
// nothing as light as the paper.
constexpr double kSwatchInk = 0.5;
// The typical lightness (0..1) beyond which a figure on nothing is seen by its silhouette too.
constexpr double kLightFigure = 0.8;
// The distance from an opaque ground's colour at which the figure is full ink (see Lab).
constexpr double kFarFromGround = 30;
// The darkness above which a sample of the border is dark, and the share of the border that
// must be dark, and its mean darker than that, for the image to be taken in negative.
constexpr double kDarkBorder = 0.5, kDarkAllRound = 0.9;
// Paper around the picture's ink, in columns and rows, so that its outline counts.
constexpr int kMarginColumns = 3, kMarginRows = 2;
// The blur that stands for the viewer's distance, and the windows the structure is compared in,
// as Gaussian widths in columns (a row is the cell aspect's columns tall).
constexpr double kBlurColumns = 1.0, kWindowColumns = 1.5;
// The constants that keep the structural similarity defined on flat windows (tones in 0..1).
constexpr double kC1 = 0.01 * 0.01, kC2 = 0.03 * 0.03;
// An edge is strong when its steepness is at least this share of the steepest, and at least
// kLeastEdge (tone per column).
constexpr double kStrongEdgeShare = 0.3, kLeastEdge = 0.05;
// What a photo's surroundings weigh in both comparisons, as a share of what its subject weighs.
constexpr double kSurroundingsWeight = 0.3;
// How much more ink (or less, behind a lighter subject) the picture's subject has on average
// than its surroundings for it to stand clearly apart; the standard deviation of the seen ink
// in a window at which a backdrop is as busy as the photo's texture, not an even one.
constexpr double kClearlyApart = 0.3, kBusyBackdrop = 0.2;

// A map of tones at the cell grid, row by row.
struct ToneMap {
  int width = 0, height = 0;
  std::vector<double> tone;
  double cell_aspect = kCellAspect;  // a row's height in columns
  double& at(int x, int y) { return tone[static_cast<std::size_t>(y) * width + x]; }
  double at(int x, int y) const { return tone[static_cast<std::size_t>(y) * width + x]; }
};

// The normalised Gaussian taps of width `sigma`, out to three widths.
std::vector<double> gaussian_taps(double sigma) {
  const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
  std::vector<double> taps(2 * radius + 1);
  double total = 0;
  for (int i = -radius; i <= radius; ++i) {
    taps[i + radius] = std::exp(-0.5 * i * i / (sigma * sigma));
    total += taps[i + radius];
  }
  for (double& tap : taps) tap /= total;
  return taps;
}

// The frames of cells a cache keeps the image seen at.
constexpr std::size_t kFramesKept = 8;
// The cells a blur sums at once, side by side.
constexpr std::size_t kLanes = 4;

// A map of paper the size and shape of `map`.
ToneMap sized_like(const ToneMap& map) {
  ToneMap out;
  out.width = map.width;
  out.height = map.height;
  out.cell_aspect = map.cell_aspect;
  out.tone.resize(map.tone.size());
  return out;
}

// The map blurred by a Gaussian `columns` wide across and as many rows down as that is tall,
// paper beyond its edges. The taps are added in the same order at every cell, a paper sample
// beyond an edge adding nothing, so that the rows and columns run as straight loops.
ToneMap blurred(const ToneMap& map, double columns) {
  const std::vector<double> across = gaussian_taps(columns);
  const std::vector<double> down = gaussian_taps(columns / map.cell_aspect);
  const std::size_t ra = across.size() / 2, rd = down.size() / 2;
  const std::size_t width = static_cast<std::size_t>(map.width);
  const std::size_t height = static_cast<std::size_t>(map.height);
  // Cells are taken kLanes at a time, the rows between the passes kept a whole number of lanes
  // wide, with rows of paper above and below; the taps are even, so each pair of cells as far
  // either side shares one.
  const std::size_t stride = (width + kLanes - 1) / kLanes * kLanes;
  std::vector<double> padded(stride + 2 * ra, 0.0), rows(stride * (height + 2 * rd), 0.0),
      line(stride);
  for (std::size_t y = 0; y < height; ++y) {
    const double* in = &map.tone[y * width];
    std::copy(in, in + width, padded.begin() + ra);
    double* row = &rows[(y + rd) * stride];
    for (std::size_t x = 0; x < stride; x += kLanes) {
      const double* at = &padded[x + ra];
      double lane[kLanes];
      for (std::size_t k = 0; k < kLanes; ++k) lane[k] = across[ra] * at[k];
      for (std::size_t i = 1; i <= ra; ++i) {
        const double tap = across[ra + i];
        for (std::size_t k = 0; k < kLanes; ++k) lane[k] += tap * (at[k - i] + at[k + i]);
      }
      for (std::size_t k = 0; k < kLanes; ++k) row[x + k] = lane[k];
    }
  }
  ToneMap out = sized_like(map);
  for (std::size_t y = 0; y < height; ++y) {
    const double* centre = &rows[(y + rd) * stride];
    for (std::size_t x = 0; x < stride; x += kLanes) {
      double lane[kLanes];
      for (std::size_t k = 0; k < kLanes; ++k) lane[k] = down[rd] * centre[x + k];
      for (std::size_t i = 1; i <= rd; ++i) {
        const double tap = down[rd + i];
        const double* above = centre - i * stride + x;
        const double* below = centre + i * stride + x;
        for (std::size_t k = 0; k < kLanes; ++k) lane[k] += tap * (above[k] + below[k]);
      }
      for (std::size_t k = 0; k < kLanes; ++k) line[x + k] = lane[k];
    }
    std::copy(line.begin(), line.begin() + width, &out.tone[y * width]);
  }
  return out;
}

// The product of two maps of one size, cell by cell.
ToneMap product(const ToneMap& a, const ToneMap& b) {
  ToneMap out = sized_like(a);
  for (std::size_t i = 0; i < out.tone.size(); ++i) out.tone[i] = a.tone[i] * b.tone[i];
  return out;
}

// Where a coordinate of the target's grid falls: the sample it is in (the last for the far
// edge) and how far into it, clamped to the grid; read once for each cell edge.
struct GridPlace {
  int sample = 0;
  double into = 0;
};

// The place of `at` on an axis of `samples` samples.
GridPlace grid_place(double at, int samples) {
  at = std::clamp(at, 0.0, static_cast<double>(samples));
  const int sample = std::min(static_cast<int>(at), samples - 1);
  return {sample, at - sample};
}

// The target's tone summed above and left of a point of its grid, read between samples
// bilinearly.
double sum_to(const LikenessTarget& target, const GridPlace& x, const GridPlace& y) {
  const std::size_t stride = static_cast<std::size_t>(target.width) + 1;
  const double* above = &target.sums[static_cast<std::size_t>(y.sample) * stride + x.sample];
  const double* below = above + stride;
  const double fx = x.into, fy = y.into;
  return (1 - fy) * ((1 - fx) * above[0] + fx * above[1]) +
         fy * ((1 - fx) * below[0] + fx * below[1]);
}

// The edges of a run of cells on one axis of the target's grid: the cell i spans from
// start + (first + i) * size for size samples, paper outside the grid.
struct CellEdges {
  std::vector<GridPlace> low, high;
  std::vector<double> size;  // each cell's size after rounding, as its area is taken
};

// The edges of `cells` cells from the cell `first` (negative in a margin before `start`), on an
// axis of `samples` samples.
CellEdges cell_edges(double start, double size, int first, int cells, int samples) {
  CellEdges edges;
  for (int i = 0; i < cells; ++i) {
    const double low = start + (first + i) * size, high = low + size;
    edges.low.push_back(grid_place(low, samples));
    edges.high.push_back(grid_place(high, samples));
    edges.size.push_back(high - low);
  }
  return edges;
}

// The target's mean tone over the cell at `x` across and `y` down: its sums, exact for samples
// of constant tone, read between samples bilinearly.
double mean_tone(const LikenessTarget& target, const CellEdges& across, const CellEdges& down,
                 int x, int y) {
  const double area = across.size[x] * down.size[y];
  if (area <= 0) return 0;
  return (sum_to(target, across.high[x], down.high[y]) -
          sum_to(target, across.low[x], down.high[y]) -
          sum_to(target, across.high[x], down.low[y]) +
          sum_to(target, across.low[x], down.low[y])) /
         area;
}

// The steepness of the map at every cell, tone per column across and down, the map's edge
// cells repeated beyond it.
struct Gradients {
  std::vector<double> across, down;
};

Gradients gradients(const ToneMap& map) {
  Gradients g;
  g.across.resize(map.tone.size());
  g.down.resize(map.tone.size());
  const double rows_apart = 2.0 * map.cell_aspect;
  for (int y = 0; y < map.height; ++y) {
    const int above = std::max(y - 1, 0), below = std::min(y + 1, map.height - 1);
    for (int x = 0; x < map.width; ++x) {
      const int left = std::max(x - 1, 0), right = std::min(x + 1, map.width - 1);
      const std::size_t cell = static_cast<std::size_t>(y) * map.width + x;
      g.across[cell] = (map.at(right, y) - map.at(left, y)) / 2;
      g.down[cell] = (map.at(x, below) - map.at(x, above)) / rows_apart;
    }
  }
  return g;
}

// A grid of tones averaged from an image's pixels, no more than kMostSamples samples.
struct ToneGrid {
  int width = 0, height = 0;
  std::vector<double> tone;
};

// How much lighter than the figure's typical lightness (on a dark ground, darker) a part inside
// it must be to start to look like paper, and to look wholly like it (lightness, 0..1): a white
// house on a tan folder is about 0.25 lighter, the light and dark sides of a gradient less.
constexpr double kLighterFrom = 0.1, kLighterFully = 0.25;

// What a grid's figure looks like, sample by sample: how much of it is figure (0..1) and the
// figure's lightness there (0 black .. 1 white).
struct FigureTones {
  std::vector<double> cover, lightness;
};

// The tones of a `width` x `height` image, `tone_of(pixel)` each, averaged onto the grid, and
// as many other channels, `channels_of(pixel, values)` writing `Channels` values for each,
// averaged onto grids of the same size in `averaged`.
template <std::size_t Channels, typename ToneOf, typename ChannelsOf>
ToneGrid averaged_tones(int width, int height, const ToneOf& tone_of, const ChannelsOf& channels_of,
                        std::array<std::vector<double>, Channels>* averaged) {
  ToneGrid grid;
  const double pixels = static_cast<double>(width) * height;
  const int step = std::max(1, static_cast<int>(std::ceil(std::sqrt(pixels / kMostSamples))));
  grid.width = (width + step - 1) / step;
  grid.height = (height + step - 1) / step;
  grid.tone.assign(static_cast<std::size_t>(grid.width) * grid.height, 0.0);
  for (auto& channel : *averaged) channel.assign(grid.tone.size(), 0.0);
  std::vector<int> count(grid.tone.size(), 0);
  double values[Channels > 0 ? Channels : 1];
  double* channels[Channels > 0 ? Channels : 1] = {};
  for (std::size_t c = 0; c < Channels; ++c) channels[c] = (*averaged)[c].data();
  // The grid's column of each pixel column, found once.
  std::vector<std::size_t> sample_column(static_cast<std::size_t>(std::max(width, 0)));
  for (int x = 0; x < width; ++x) sample_column[x] = static_cast<std::size_t>(x / step);
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y / step) * grid.width;
    const std::size_t first = static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const std::size_t sample = row + sample_column[x];
      const std::size_t pixel = first + x;
      grid.tone[sample] += tone_of(pixel);
      if (Channels > 0) {
        channels_of(pixel, values);
        for (std::size_t c = 0; c < Channels; ++c) channels[c][sample] += values[c];
      }
      ++count[sample];
    }
  }
  for (std::size_t i = 0; i < grid.tone.size(); ++i) {
    grid.tone[i] /= count[i];
    for (auto& channel : *averaged) channel[i] /= count[i];
  }
  return grid;
}

// The tones of a `width` x `height` image, `tone_of(pixel)` each, averaged onto the grid.
template <typename ToneOf>
ToneGrid averaged_tones(int width, int height, const ToneOf& tone_of) {
  std::array<std::vector<double>, 0> none;
  return averaged_tones<0>(
      width, height, tone_of, [](std::size_t, double*) {}, &none);
}

// The figure of an image on a coloured ground, `figure_of(pixel, values)` writing for each
// pixel how much of it is figure and that times its lightness (0..1), averaged onto the grid
// of its tones, `tone_of(pixel)` each.
template <typename ToneOf, typename FigureOf>
ToneGrid figure_tones(int width, int height, const ToneOf& tone_of, const FigureOf& figure_of,
                      FigureTones* figure) {
  std::array<std::vector<double>, 2> averaged;
  ToneGrid grid = averaged_tones<2>(width, height, tone_of, figure_of, &averaged);
  figure->cover = std::move(averaged[0]);
  figure->lightness = std::move(averaged[1]);
  for (std::size_t i = 0; i < grid.tone.size(); ++i) {
    figure->lightness[i] = figure->cover[i] > 0 ? figure->lightness[i] / figure->cover[i] : 1;
  }
  return grid;
}

// The mean tone of the grid's outermost ring of samples.
double border_tone(const ToneGrid& grid) {
  double border = 0;
  long samples = 0;
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      if (x == 0 || y == 0 || x == grid.width - 1 || y == grid.height - 1) {
        border += grid.tone[static_cast<std::size_t>(y) * grid.width + x];
        ++samples;
      }
    }
  }
  return samples > 0 ? border / static_cast<double>(samples) : 0;
}

// Whether every sample's tone is within kContentTone of `tone`.
bool all_near(const ToneGrid& grid, double tone) {
  return std::all_of(grid.tone.begin(), grid.tone.end(),
                     [&](double t) { return std::abs(t - tone) <= kContentTone; });
}

// The lightness of the figure that half of it (by cover) is at least as light as.
double typical_lightness(const FigureTones& figure) {
  constexpr int kBins = 256;
  std::vector<double> bins(kBins, 0.0);
  double total = 0;
  for (std::size_t i = 0; i < figure.cover.size(); ++i) {
    const int bin = std::clamp(static_cast<int>(figure.lightness[i] * kBins), 0, kBins - 1);
    bins[bin] += figure.cover[i];
    total += figure.cover[i];
  }
  double below = 0;
  for (int bin = 0; bin < kBins; ++bin) {
    below += bins[bin];
    if (below >= total / 2) return (bin + 0.5) / kBins;
  }
  return 1;
}

// The lightness (0..1) that half of the figure's pixels, weighed by how opaque, are at most.
double typical_figure_lightness(const FigureSampler& figure) {
  std::array<double, 101> bins{};
  double total = 0;
  for (std::size_t pixel = 0; pixel < figure.raster.alpha.size(); ++pixel) {
    if (figure.ground_pixels[pixel]) continue;
    const int bin = std::clamp(static_cast<int>(figure.raster.colour[pixel].l), 0, 100);
    bins[bin] += figure.raster.alpha[pixel];
    total += figure.raster.alpha[pixel];
  }
  double below = 0;
  for (int bin = 0; bin <= 100; ++bin) {
    below += bins[bin];
    if (below >= total / 2) return bin / 100.0;
  }
  return 1;
}

// Sees the parts the figure encloses that are much nearer the paper than the figure's typical
// tone (a light house on a darker folder; on a dark ground, a dark one) as a viewer does, as
// paper-like, each the more the nearer: its tone goes to the paper's. Such a part that
// reaches the ground or the grid's edge, even through other such parts, is the figure's
// silhouette and keeps its tone. `lighter_is_paper` says which way the paper is.
void see_enclosed_as_paper(ToneGrid& grid, const FigureTones& figure, bool lighter_is_paper) {
  const double typical = typical_lightness(figure);
  const std::size_t count = grid.tone.size();
  std::vector<double> paper_like(count, 0.0);
  for (std::size_t i = 0; i < count; ++i) {
    const double nearer = (figure.lightness[i] - typical) * (lighter_is_paper ? 1 : -1);
    paper_like[i] = std::clamp((nearer - kLighterFrom) / (kLighterFully - kLighterFrom), 0.0, 1.0);
  }
  // The silhouette: from the ground and the edge through paper-like parts, which keep their tone.
  const int width = grid.width, height = grid.height;
  const auto ground = [&](int x, int y) {
    return figure.cover[static_cast<std::size_t>(y) * width + x] < 0.5;
  };
  std::vector<std::size_t> reached;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      if (paper_like[i] <= 0) continue;
      if (ground(x, y)) {
        paper_like[i] = 0;
      } else if (x == 0 || y == 0 || x == width - 1 || y == height - 1 || ground(x - 1, y) ||
                 ground(x + 1, y) || ground(x, y - 1) || ground(x, y + 1)) {
        paper_like[i] = 0;
        reached.push_back(i);
      }
    }
  }
  const auto reach = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    if (paper_like[i] > 0) {
      paper_like[i] = 0;
      reached.push_back(i);
    }
  };
  while (!reached.empty()) {
    const std::size_t i = reached.back();
    reached.pop_back();
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    if (x > 0) reach(x - 1, y);
    if (x < width - 1) reach(x + 1, y);
    if (y > 0) reach(x, y - 1);
    if (y < height - 1) reach(x, y + 1);
  }
  for (std::size_t i = 0; i < count; ++i) {
    grid.tone[i] -= paper_like[i] * grid.tone[i];
  }
}

// The target of a grid of tones: its sums, and the box of the samples that are not `paper`
// (of an image of one tone all over, those that are not paper-white).
LikenessTarget target_of(const ToneGrid& grid, double paper, bool uniform, bool negative) {
  LikenessTarget target;
  target.width = grid.width;
  target.height = grid.height;
  target.negative = negative;
  const std::size_t stride = static_cast<std::size_t>(target.width) + 1;
  target.sums.assign(stride * (target.height + 1), 0.0);
  target.content = {target.width, target.height, 0, 0};
  for (int y = 0; y < target.height; ++y) {
    double row = 0;
    for (int x = 0; x < target.width; ++x) {
      const double t = grid.tone[static_cast<std::size_t>(y) * target.width + x];
      row += t;
      target.sums[(y + 1) * stride + x + 1] = target.sums[y * stride + x + 1] + row;
      if (uniform ? t > kContentTone : std::abs(t - paper) > kContentTone) {
        target.content.left = std::min(target.content.left, x);
        target.content.top = std::min(target.content.top, y);
        target.content.right = std::max(target.content.right, x + 1);
        target.content.bottom = std::max(target.content.bottom, y + 1);
      }
    }
  }
  if (target.content.empty()) target.content = {};
  return target;
}

// The image's tone map at the frame of a picture's ink `columns` x `rows` cells, with margins
// of paper.
ToneMap image_at_frame(const LikenessTarget& target, int columns, int rows, double cell_aspect) {
  ToneMap image;
  image.width = columns + 2 * kMarginColumns;
  image.height = rows + 2 * kMarginRows;
  image.cell_aspect = cell_aspect;
  image.tone.resize(static_cast<std::size_t>(image.width) * image.height);
  const PixelBox& box = target.content;
  const double across = static_cast<double>(box.width()) / columns;
  const double down = static_cast<double>(box.height()) / rows;
  // The image's cells, column by column and row by row, margins included.
  const CellEdges cells_across =
      cell_edges(box.left, across, -kMarginColumns, image.width, target.width);
  const CellEdges cells_down = cell_edges(box.top, down, -kMarginRows, image.height, target.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      image.at(x, y) = mean_tone(target, cells_across, cells_down, x, y);
    }
  }
  return image;
}

}  // namespace

// The image as seen at one frame of cells, blurred by the viewer's distance: what the structure
// reads of it (its windows' means and means of squares) and its strong edges.
struct SeenFrame {
  int columns = 0, rows = 0;
  double cell_aspect = kCellAspect;
  ToneMap seen, mean, squares;
  Gradients gradients;
  std::vector<double> steepness;
  double strong = 0;  // the least steepness of a strong edge
  // A photo's subject at each cell (0 surroundings .. 1 subject), empty without a subject map;
  // and whether its subject is darker than its surroundings, as seen.
  std::vector<double> subject;
  bool darker_subject = true;
};

namespace {

// How surely each cell of the frame of `columns` x `rows` cells (margins included) is the
// photo's subject: the target's subject map sampled smoothly at the cell's middle, the
// nearest edge of it beyond the grid.
std::vector<double> subject_at_frame(const LikenessTarget& target, int columns, int rows) {
  const GreyMap& map = target.subject;
  const int width = columns + 2 * kMarginColumns, height = rows + 2 * kMarginRows;
  std::vector<double> out(static_cast<std::size_t>(width) * height);
  const PixelBox& box = target.content;
  const double across = static_cast<double>(box.width()) / columns;
  const double down = static_cast<double>(box.height()) / rows;
  // The place on the map, in its pixels, of a coordinate of the grid.
  const auto on_map = [](double at, int samples, int size) {
    return std::clamp(at * size / samples - 0.5, 0.0, size - 1.0);
  };
  for (int y = 0; y < height; ++y) {
    const double my = on_map(box.top + (y - kMarginRows + 0.5) * down, target.height, map.height);
    const int y0 = static_cast<int>(my), y1 = std::min(y0 + 1, map.height - 1);
    const double fy = my - y0;
    for (int x = 0; x < width; ++x) {
      const double mx =
          on_map(box.left + (x - kMarginColumns + 0.5) * across, target.width, map.width);
      const int x0 = static_cast<int>(mx), x1 = std::min(x0 + 1, map.width - 1);
      const double fx = mx - x0;
      const auto value = [&](int px, int py) {
        return static_cast<double>(map.values[static_cast<std::size_t>(py) * map.width + px]);
      };
      out[static_cast<std::size_t>(y) * width + x] =
          (1 - fy) * ((1 - fx) * value(x0, y0) + fx * value(x1, y0)) +
          fy * ((1 - fx) * value(x0, y1) + fx * value(x1, y1));
    }
  }
  return out;
}

// The means of the map over the frame's cells (margins left out), weighted by how surely each
// is the subject and by how surely it is not.
std::pair<double, double> subject_and_surroundings(const ToneMap& map,
                                                   const std::vector<double>& subject) {
  double in = 0, in_weight = 0, out = 0, out_weight = 0;
  for (int y = kMarginRows; y < map.height - kMarginRows; ++y) {
    for (int x = kMarginColumns; x < map.width - kMarginColumns; ++x) {
      const double s = subject[static_cast<std::size_t>(y) * map.width + x];
      in += s * map.at(x, y);
      in_weight += s;
      out += (1 - s) * map.at(x, y);
      out_weight += 1 - s;
    }
  }
  return {in_weight > 0 ? in / in_weight : 0, out_weight > 0 ? out / out_weight : 0};
}

// What a cell weighs in the comparisons: a photo's subject more than its surroundings.
double weight_of(double subject) { return subject + kSurroundingsWeight * (1 - subject); }

// The image seen at the frame of `columns` x `rows` cells.
SeenFrame seen_frame(const LikenessTarget& target, int columns, int rows, double cell_aspect) {
  SeenFrame frame;
  frame.columns = columns;
  frame.rows = rows;
  frame.cell_aspect = cell_aspect;
  frame.seen = blurred(image_at_frame(target, columns, rows, cell_aspect), kBlurColumns);
  frame.mean = blurred(frame.seen, kWindowColumns);
  frame.squares = blurred(product(frame.seen, frame.seen), kWindowColumns);
  frame.gradients = gradients(frame.seen);
  const Gradients& g = frame.gradients;
  frame.steepness.resize(frame.seen.tone.size());
  double steepest = 0;
  for (std::size_t cell = 0; cell < frame.steepness.size(); ++cell) {
    frame.steepness[cell] =
        std::sqrt(g.across[cell] * g.across[cell] + g.down[cell] * g.down[cell]);
    steepest = std::max(steepest, frame.steepness[cell]);
  }
  frame.strong = std::max(kLeastEdge, kStrongEdgeShare * steepest);
  if (!target.subject.values.empty() && !target.content.empty()) {
    frame.subject = subject_at_frame(target, columns, rows);
    const auto [subject, surroundings] = subject_and_surroundings(frame.seen, frame.subject);
    frame.darker_subject = subject >= surroundings;
  }
  return frame;
}

// How clearly the picture's seen ink sets a photo's subject apart from its surroundings, in
// the photo's direction (more ink on a darker subject), 0..1; 0 without a subject map.
double subject_apart(const SeenFrame& image, const ToneMap& ink) {
  if (image.subject.empty()) return 0;
  const auto [subject, surroundings] = subject_and_surroundings(ink, image.subject);
  const double apart = image.darker_subject ? subject - surroundings : surroundings - subject;
  return std::clamp(apart / kClearlyApart, 0.0, 1.0);
}

// The picture's seen ink blurred over the windows the structure is compared in: the means of
// its tone and of its tone's square.
struct InkWindows {
  ToneMap mean, squares;
};

InkWindows ink_windows(const ToneMap& ink) {
  return {blurred(ink, kWindowColumns), blurred(product(ink, ink), kWindowColumns)};
}

// How much each cell of a photo's surroundings counts as alike however the photo looks there
// (0..1): as much as the picture's ink there is an even backdrop (paper, or one texture) and
// sets the subject apart (`apart`, see subject_apart). Empty without a subject map.
std::vector<double> backdrop_credit(const SeenFrame& image, const InkWindows& windows,
                                    double apart) {
  if (image.subject.empty()) return {};
  std::vector<double> credit(windows.mean.tone.size());
  for (std::size_t cell = 0; cell < credit.size(); ++cell) {
    const double mean = windows.mean.tone[cell];
    const double spread = std::sqrt(std::max(0.0, windows.squares.tone[cell] - mean * mean));
    credit[cell] = apart * (1 - std::min(1.0, spread / kBusyBackdrop));
  }
  return credit;
}

// The share of a cell's likeness (`alike`, 0..1) a photo's subject map and the backdrop's
// credit let it count for: the subject's part as it is, the surroundings' part at least the
// credit.
double as_seen(double alike, double subject, double credit) {
  return subject * alike + (1 - subject) * std::max(alike, credit);
}

// The mean structural similarity of the image and the picture's seen ink over the cells of the
// frame (the margins left out), negative counted as 0. A photo's cells are weighed by how
// surely they are its subject, its surroundings credited where the picture draws them as an
// even backdrop (`credit`, see backdrop_credit).
double structure(const SeenFrame& image, const ToneMap& ink, const InkWindows& windows,
                 const std::vector<double>& credit) {
  const ToneMap& mean_ink = windows.mean;
  const ToneMap& squares = windows.squares;
  const ToneMap products = blurred(product(image.seen, ink), kWindowColumns);
  const bool weighed = !image.subject.empty();
  double total = 0, count = 0;
  for (int y = kMarginRows; y < ink.height - kMarginRows; ++y) {
    for (int x = kMarginColumns; x < ink.width - kMarginColumns; ++x) {
      const double ma = image.mean.at(x, y), mb = mean_ink.at(x, y);
      const double va = image.squares.at(x, y) - ma * ma, vb = squares.at(x, y) - mb * mb;
      const double cov = products.at(x, y) - ma * mb;
      const double alike =
          (2 * ma * mb + kC1) * (2 * cov + kC2) / ((ma * ma + mb * mb + kC1) * (va + vb + kC2));
      if (!weighed) {
        total += alike;
        ++count;
        continue;
      }
      const std::size_t cell = static_cast<std::size_t>(y) * ink.width + x;
      const double weight = weight_of(image.subject[cell]);
      total += weight * as_seen(std::max(0.0, alike), image.subject[cell], credit[cell]);
      count += weight;
    }
  }
  return count > 0 ? std::clamp(total / count, 0.0, 1.0) : 0;
}

// How much of the image's strong edges the picture's seen ink has, weighted by their steepness;
// negative when the image has none. A photo's edges weigh as its parts do, its subject's more,
// those of its surroundings credited as the structure's are.
double edge_recall(const SeenFrame& image, const ToneMap& ink, const std::vector<double>& credit) {
  const Gradients& g = image.gradients;
  const Gradients h = gradients(ink);
  double found = 0, total = 0;
  for (std::size_t cell = 0; cell < image.steepness.size(); ++cell) {
    const double steep = image.steepness[cell];
    if (steep < image.strong) continue;
    // The picture's steepness along the image's, as a share; the blur lets an edge a cell
    // away count, less.
    const double along = h.across[cell] * g.across[cell] + h.down[cell] * g.down[cell];
    const double share = std::clamp(along / (steep * steep), 0.0, 1.0);
    if (image.subject.empty()) {
      found += steep * share;
      total += steep;
      continue;
    }
    const double weight = steep * weight_of(image.subject[cell]);
    found += weight * as_seen(share, image.subject[cell], credit[cell]);
    total += weight;
  }
  return total > 0 ? found / total : -1;
}

// The image seen at the frame, from the cache when it was seen there before.
std::shared_ptr<const SeenFrame> seen_in(const LikenessTarget& target, int columns, int rows,
                                         double cell_aspect, LikenessCache* cache) {
  if (cache) {
    for (const auto& frame : cache->frames) {
      if (frame->columns == columns && frame->rows == rows && frame->cell_aspect == cell_aspect) {
        return frame;
      }
    }
  }
  auto frame = std::make_shared<const SeenFrame>(seen_frame(target, columns, rows, cell_aspect));
  if (cache) {
    if (cache->frames.size() >= kFramesKept) cache->frames.erase(cache->frames.begin());
    cache->frames.push_back(frame);
  }
  return frame;
}

}  // namespace

LikenessTarget prepare_likeness(const Image& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  // Each pixel's darkness on white paper, what is transparent paper.
  ToneGrid grid = averaged_tones(image.width, image.height, [&](std::size_t pixel) {
    return image.alpha[pixel] * (1.0 - image.luminance[pixel]);
  });
  // A border dark nearly all round is the ground: the image is taken in negative. (A figure
  // that reaches the border, as a trimmed one does, leaves gaps of paper in it.)
  long border_samples = 0, dark_samples = 0;
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      if (x == 0 || y == 0 || x == grid.width - 1 || y == grid.height - 1) {
        ++border_samples;
        dark_samples += grid.tone[static_cast<std::size_t>(y) * grid.width + x] > kDarkBorder;
      }
    }
  }
  const double ground = border_tone(grid);
  const bool uniform = all_near(grid, ground);
  const bool negative = ground > kDarkBorder && !uniform &&
                        dark_samples >= kDarkAllRound * static_cast<double>(border_samples);
  if (negative) {
    for (double& t : grid.tone) t = std::max(0.0, ground - t) / ground;
  }
  return target_of(grid, negative ? 0 : ground, uniform, negative);
}

LikenessTarget prepare_likeness(const FigureSampler& figure) {
  const Raster& raster = figure.raster;
  const Ground& ground = figure.ground;
  if (raster.width <= 0 || raster.height <= 0) return {};
  const bool some_ground = std::find(figure.ground_pixels.begin(), figure.ground_pixels.end(),
                                     true) != figure.ground_pixels.end();
  if (!ground.found || !some_ground) {
    // Figure to its edges (a photo): each pixel's darkness on white paper, the border's tone
    // paper as the image has no other. An image of one tone all over (a swatch) is figure all
    // over, ink however light, as the builder draws it.
    ToneGrid grid = averaged_tones(raster.width, raster.height, [&](std::size_t pixel) {
      return raster.alpha[pixel] * (1.0 - raster.colour[pixel].l / 100.0);
    });
    const double border = border_tone(grid);
    const bool uniform = all_near(grid, border);
    if (uniform) {
      for (double& t : grid.tone) t = kSwatchInk + (1 - kSwatchInk) * t;
    }
    return target_of(grid, border, uniform, false);
  }
  // A transparent ground is the paper: the figure is seen as it looks on white, each pixel's
  // darkness, so that its light parts (a lens, a white belly, the letters on a badge) look like
  // paper as a viewer sees them. A figure nearly as light as the paper all over (white art) is
  // seen by its silhouette as well: the lighter its typical part beyond kLightFigure, the more
  // of kSwatchInk every part of it has.
  if (ground.transparent) {
    const double light = (typical_figure_lightness(figure) - kLightFigure) / (1 - kLightFigure);
    const double least = kSwatchInk * std::clamp(light, 0.0, 1.0);
    const ToneGrid grid = averaged_tones(raster.width, raster.height, [&](std::size_t pixel) {
      if (figure.ground_pixels[pixel]) return 0.0;
      return raster.alpha[pixel] * (least + (1 - least) * (1.0 - raster.colour[pixel].l / 100.0));
    });
    return target_of(grid, 0, false, false);
  }
  // A coloured ground is paper too: the figure is as dark as it is far from the ground's colour,
  // but what it encloses much nearer the paper than the figure is (a light house on a darker
  // folder) is paper-like.
  FigureTones tones;
  ToneGrid grid = figure_tones(
      raster.width, raster.height,
      [&](std::size_t pixel) {
        if (figure.ground_pixels[pixel]) return 0.0;
        return std::min(1.0, colour_distance(raster.colour[pixel], ground.colour) / kFarFromGround);
      },
      [&](std::size_t pixel, double* values) {
        const double cover = figure.ground_pixels[pixel] ? 0.0 : 1.0;
        values[0] = cover;
        values[1] = cover * raster.colour[pixel].l / 100.0;
      },
      &tones);
  see_enclosed_as_paper(grid, tones, ground.colour.l >= 50);
  return target_of(grid, 0, false, ground.colour.l < 50);
}

double likeness(const LikenessTarget& target, const Picture& picture, double cell_aspect,
                LikenessCache* cache) {
  // The picture's ink: the frame the image's content is stretched onto.
  int top = -1, bottom = -1, left = -1, right = -1;
  for (int y = 0; y < static_cast<int>(picture.rows.size()); ++y) {
    const auto& row = picture.rows[y];
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      if (row[x] == Cell::kBlank) continue;
      if (top < 0) top = y;
      bottom = y;
      left = left < 0 ? x : std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (top < 0 || target.content.empty()) return top < 0 && target.content.empty() ? 1 : 0;
  const int columns = right - left + 1, rows = bottom - top + 1;
  ToneMap ink;
  ink.width = columns + 2 * kMarginColumns;
  ink.height = rows + 2 * kMarginRows;
  ink.cell_aspect = cell_aspect;
  ink.tone = std::vector<double>(static_cast<std::size_t>(ink.width) * ink.height);
  for (int y = kMarginRows; y < ink.height - kMarginRows; ++y) {
    const auto& row = picture.rows[top + y - kMarginRows];
    for (int x = 0; x < ink.width; ++x) {
      const int column = left + x - kMarginColumns;
      if (column < 0 || column >= static_cast<int>(row.size())) continue;
      const Cell cell = row[column];
      ink.at(x, y) = cell == Cell::kCode ? kCodeInk : cell == Cell::kFill ? kFillInk : 0;
    }
  }
  const std::shared_ptr<const SeenFrame> image = seen_in(target, columns, rows, cell_aspect, cache);
  const ToneMap seen_ink = blurred(ink, kBlurColumns);
  const InkWindows windows = ink_windows(seen_ink);
  const std::vector<double> credit =
      backdrop_credit(*image, windows, subject_apart(*image, seen_ink));
  const double alike = structure(*image, seen_ink, windows, credit);
  const double recall = edge_recall(*image, seen_ink, credit);
  return recall < 0 ? alike : (alike + recall) / 2;
}

}  // namespace portrait
