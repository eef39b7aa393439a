#include "likeness.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "cell_shape.h"

namespace portrait {
namespace {

// The most samples of the image's fine grid.
constexpr double kMostSamples = 1 << 18;
// How far a sample's tone must be from its border's to be content, not paper.
constexpr double kContentTone = 0.1;
// The least tone of what is opaque on a transparent ground.
constexpr double kOpaqueInk = 0.5;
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

// The map blurred by a Gaussian `columns` wide across and as many rows down as that is tall,
// paper beyond its edges.
ToneMap blurred(const ToneMap& map, double columns) {
  const std::vector<double> across = gaussian_taps(columns);
  const std::vector<double> down = gaussian_taps(columns / map.cell_aspect);
  const int ra = static_cast<int>(across.size() / 2), rd = static_cast<int>(down.size() / 2);
  ToneMap rows = map, out = map;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      double sum = 0;
      for (int i = std::max(-ra, -x); i <= std::min(ra, map.width - 1 - x); ++i) {
        sum += across[i + ra] * map.at(x + i, y);
      }
      rows.at(x, y) = sum;
    }
  }
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      double sum = 0;
      for (int i = std::max(-rd, -y); i <= std::min(rd, map.height - 1 - y); ++i) {
        sum += down[i + rd] * rows.at(x, y + i);
      }
      out.at(x, y) = sum;
    }
  }
  return out;
}

// The product of two maps of one size, cell by cell.
ToneMap product(const ToneMap& a, const ToneMap& b) {
  ToneMap out = a;
  for (std::size_t i = 0; i < out.tone.size(); ++i) out.tone[i] = a.tone[i] * b.tone[i];
  return out;
}

// The target's mean tone over a rectangle of its grid in fractional samples, paper outside the
// grid: its sums, exact for samples of constant tone, read between samples bilinearly.
double mean_tone(const LikenessTarget& target, double left, double top, double right,
                 double bottom) {
  const double area = (right - left) * (bottom - top);
  if (area <= 0) return 0;
  auto sum_to = [&](double x, double y) {
    x = std::clamp(x, 0.0, static_cast<double>(target.width));
    y = std::clamp(y, 0.0, static_cast<double>(target.height));
    const int x0 = std::min(static_cast<int>(x), target.width - 1);
    const int y0 = std::min(static_cast<int>(y), target.height - 1);
    const double fx = x - x0, fy = y - y0;
    const std::size_t stride = static_cast<std::size_t>(target.width) + 1;
    auto s = [&](int ix, int iy) {
      return target.sums[static_cast<std::size_t>(iy) * stride + ix];
    };
    return (1 - fy) * ((1 - fx) * s(x0, y0) + fx * s(x0 + 1, y0)) +
           fy * ((1 - fx) * s(x0, y0 + 1) + fx * s(x0 + 1, y0 + 1));
  };
  return (sum_to(right, bottom) - sum_to(left, bottom) - sum_to(right, top) + sum_to(left, top)) /
         area;
}

// The mean structural similarity of two maps over the cells of the frame (the margins left
// out), negative counted as 0.
double structure(const ToneMap& a, const ToneMap& b) {
  const ToneMap mean_a = blurred(a, kWindowColumns), mean_b = blurred(b, kWindowColumns);
  const ToneMap aa = blurred(product(a, a), kWindowColumns);
  const ToneMap bb = blurred(product(b, b), kWindowColumns);
  const ToneMap ab = blurred(product(a, b), kWindowColumns);
  double total = 0;
  long count = 0;
  for (int y = kMarginRows; y < a.height - kMarginRows; ++y) {
    for (int x = kMarginColumns; x < a.width - kMarginColumns; ++x) {
      const double ma = mean_a.at(x, y), mb = mean_b.at(x, y);
      const double va = aa.at(x, y) - ma * ma, vb = bb.at(x, y) - mb * mb;
      const double cov = ab.at(x, y) - ma * mb;
      total +=
          (2 * ma * mb + kC1) * (2 * cov + kC2) / ((ma * ma + mb * mb + kC1) * (va + vb + kC2));
      ++count;
    }
  }
  return count > 0 ? std::clamp(total / count, 0.0, 1.0) : 0;
}

// The steepness of the map at a cell, tone per column across and down.
void gradient(const ToneMap& map, int x, int y, double& gx, double& gy) {
  auto tone = [&](int ix, int iy) {
    return map.at(std::clamp(ix, 0, map.width - 1), std::clamp(iy, 0, map.height - 1));
  };
  gx = (tone(x + 1, y) - tone(x - 1, y)) / 2;
  gy = (tone(x, y + 1) - tone(x, y - 1)) / (2.0 * map.cell_aspect);
}

// How much of the image's strong edges the picture has, weighted by their steepness; negative
// when the image has none.
double edge_recall(const ToneMap& image, const ToneMap& picture) {
  std::vector<double> steepness(image.tone.size());
  double steepest = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      double gx, gy;
      gradient(image, x, y, gx, gy);
      steepness[static_cast<std::size_t>(y) * image.width + x] = std::hypot(gx, gy);
      steepest = std::max(steepest, std::hypot(gx, gy));
    }
  }
  const double strong = std::max(kLeastEdge, kStrongEdgeShare * steepest);
  double found = 0, total = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const double steep = steepness[static_cast<std::size_t>(y) * image.width + x];
      if (steep < strong) continue;
      double gx, gy;
      gradient(image, x, y, gx, gy);
      // The picture's steepness along the image's, as a share; the blur lets an edge a cell
      // away count, less.
      double hx, hy;
      gradient(picture, x, y, hx, hy);
      found += steep * std::clamp((hx * gx + hy * gy) / (steep * steep), 0.0, 1.0);
      total += steep;
    }
  }
  return total > 0 ? found / total : -1;
}

// A grid of tones averaged from an image's pixels, no more than kMostSamples samples.
struct ToneGrid {
  int width = 0, height = 0;
  std::vector<double> tone;
};

// The tones of a `width` x `height` image, `tone_of(pixel)` each, averaged onto the grid.
template <typename ToneOf>
ToneGrid averaged_tones(int width, int height, const ToneOf& tone_of) {
  ToneGrid grid;
  const double pixels = static_cast<double>(width) * height;
  const int step = std::max(1, static_cast<int>(std::ceil(std::sqrt(pixels / kMostSamples))));
  grid.width = (width + step - 1) / step;
  grid.height = (height + step - 1) / step;
  grid.tone.assign(static_cast<std::size_t>(grid.width) * grid.height, 0.0);
  std::vector<int> count(grid.tone.size(), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t sample = static_cast<std::size_t>(y / step) * grid.width + x / step;
      grid.tone[sample] += tone_of(static_cast<std::size_t>(y) * width + x);
      ++count[sample];
    }
  }
  for (std::size_t i = 0; i < grid.tone.size(); ++i) grid.tone[i] /= count[i];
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

}  // namespace

LikenessTarget prepare_likeness(const Image& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  // On a transparent ground, what is opaque is ink however light (as the figure is drawn):
  // at least kOpaqueInk, more the darker it is. Else each pixel's darkness on white paper.
  double border_alpha = 0;
  long border_pixels = 0;
  for (int y = 0; y < image.height; ++y) {
    const bool edge_row = y == 0 || y == image.height - 1;
    for (int x = 0; x < image.width; x += edge_row ? 1 : std::max(1, image.width - 1)) {
      border_alpha += image.alpha[static_cast<std::size_t>(y) * image.width + x];
      ++border_pixels;
    }
  }
  const double least_ink = border_alpha < 0.5 * static_cast<double>(border_pixels) ? kOpaqueInk : 0;
  ToneGrid grid = averaged_tones(image.width, image.height, [&](std::size_t pixel) {
    return image.alpha[pixel] * (least_ink + (1 - least_ink) * (1.0 - image.luminance[pixel]));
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
      for (double& t : grid.tone) t = kOpaqueInk + (1 - kOpaqueInk) * t;
    }
    return target_of(grid, border, uniform, false);
  }
  // The ground is paper. On a transparent ground what is opaque is ink however light, as the
  // figure is drawn; on a coloured one, the figure is as dark as it is far from the ground's
  // colour.
  const ToneGrid grid = averaged_tones(raster.width, raster.height, [&](std::size_t pixel) {
    if (figure.ground_pixels[pixel]) return 0.0;
    const Lab& colour = raster.colour[pixel];
    if (ground.transparent) {
      return raster.alpha[pixel] * (kOpaqueInk + (1 - kOpaqueInk) * (1.0 - colour.l / 100.0));
    }
    return std::min(1.0, colour_distance(colour, ground.colour) / kFarFromGround);
  });
  return target_of(grid, 0, false, !ground.transparent && ground.colour.l < 50);
}

double likeness(const LikenessTarget& target, const Picture& picture, double cell_aspect) {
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
  ToneMap ink, image;
  ink.width = image.width = columns + 2 * kMarginColumns;
  ink.height = image.height = rows + 2 * kMarginRows;
  ink.cell_aspect = image.cell_aspect = cell_aspect;
  ink.tone.assign(static_cast<std::size_t>(ink.width) * ink.height, 0.0);
  image.tone = ink.tone;
  const PixelBox& box = target.content;
  const double across = static_cast<double>(box.width()) / columns;
  const double down = static_cast<double>(box.height()) / rows;
  for (int y = 0; y < ink.height; ++y) {
    const int row = top + y - kMarginRows;
    for (int x = 0; x < ink.width; ++x) {
      const int column = left + x - kMarginColumns;
      if (row >= top && row <= bottom && column >= 0 &&
          column < static_cast<int>(picture.rows[row].size())) {
        const Cell cell = picture.rows[row][column];
        ink.at(x, y) = cell == Cell::kCode ? kCodeInk : cell == Cell::kFill ? kFillInk : 0;
      }
      const double cx = box.left + (column - left) * across;
      const double cy = box.top + (row - top) * down;
      image.at(x, y) = mean_tone(target, cx, cy, cx + across, cy + down);
    }
  }
  const ToneMap seen_ink = blurred(ink, kBlurColumns), seen_image = blurred(image, kBlurColumns);
  const double alike = structure(seen_image, seen_ink);
  const double recall = edge_recall(seen_image, seen_ink);
  return recall < 0 ? alike : (alike + recall) / 2;
}

}  // namespace portrait
