#include "subject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "colour.h"

namespace portrait {

namespace {

// The border's depth on each side, as a share of the map's shorter side.
constexpr int kBorderShare = 12;
// The most colours of each side's border a part is compared with, evenly picked.
constexpr std::size_t kBorderColours = 48;
// A part's distance from a side is the mean of its distances from this many nearest colours
// there, so one stray pixel of the border does not make a subject look like its surroundings.
constexpr int kNearestColours = 4;
// Which of the four sides, nearest first, a part's distance is taken from: the third, as a
// subject may reach two sides of the photo.
constexpr int kSideTaken = 2;
// How far from the middle (as a share of each side) the weight towards the middle falls to
// about three fifths: a subject in a corner still counts for half of one in the middle.
constexpr double kMiddleSpread = 0.5;
// The least distance from the border's colours (see colour_distance) a subject stands apart
// by; below it, nothing does.
constexpr float kLeastApart = 12.0f;
// Shares of the greatest distance: below the first a part is surely the surroundings, above the
// second surely the subject, smoothly between.
constexpr float kSurelySurroundings = 0.2f, kSurelySubject = 0.5f;
// How far the surroundings' tones move towards light: the rest of their darkness stays, as
// texture.
constexpr float kLightening = 0.35f;

// The raster's colours shrunk to a map of width x height, each the mean of the pixels in its
// box.
std::vector<Lab> shrunk_colours(const Raster& raster, int width, int height) {
  std::vector<Lab> sums(static_cast<std::size_t>(width) * height, Lab{0, 0, 0});
  std::vector<int> counts(sums.size(), 0);
  for (int y = 0; y < raster.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y * height / raster.height) * width;
    const Lab* colours = &raster.colour[static_cast<std::size_t>(y) * raster.width];
    for (int x = 0; x < raster.width; ++x) {
      Lab& sum = sums[row + static_cast<std::size_t>(x * width / raster.width)];
      sum.l += colours[x].l;
      sum.a += colours[x].a;
      sum.b += colours[x].b;
      ++counts[row + static_cast<std::size_t>(x * width / raster.width)];
    }
  }
  for (std::size_t i = 0; i < sums.size(); ++i) {
    const float count = static_cast<float>(std::max(1, counts[i]));
    sums[i] = {sums[i].l / count, sums[i].a / count, sums[i].b / count};
  }
  return sums;
}

// The values of a width x height map, each the mean of those in the 3 x 3 box around it
// (fewer at the edges).
template <typename Value, typename Add, typename Scale>
std::vector<Value> smoothed(const std::vector<Value>& values, int width, int height, Add add,
                            Scale scale) {
  std::vector<Value> out(values.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Value sum{};
      int count = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          sum = add(sum, values[static_cast<std::size_t>(ny) * width + nx]);
          ++count;
        }
      }
      out[static_cast<std::size_t>(y) * width + x] = scale(sum, 1.0f / static_cast<float>(count));
    }
  }
  return out;
}

// The colours of each side's border of a width x height map: top, bottom, left and right, at
// most kBorderColours of each, evenly picked.
std::array<std::vector<Lab>, 4> border_colours(const std::vector<Lab>& colours, int width,
                                               int height) {
  const int depth = std::max(1, std::min(width, height) / kBorderShare);
  std::array<std::vector<Lab>, 4> sides;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Lab& colour = colours[static_cast<std::size_t>(y) * width + x];
      if (y < depth) sides[0].push_back(colour);
      if (y >= height - depth) sides[1].push_back(colour);
      if (x < depth) sides[2].push_back(colour);
      if (x >= width - depth) sides[3].push_back(colour);
    }
  }
  for (auto& side : sides) {
    if (side.size() <= kBorderColours) continue;
    std::vector<Lab> picked;
    for (std::size_t i = 0; i < kBorderColours; ++i) {
      picked.push_back(side[i * side.size() / kBorderColours]);
    }
    side = std::move(picked);
  }
  return sides;
}

// How far the colour is from a side's colours: the mean of its distances from the nearest few.
float distance_from_side(const Lab& colour, const std::vector<Lab>& side) {
  std::array<float, kNearestColours> nearest;
  nearest.fill(1e9f);
  for (const Lab& other : side) {
    const float distance = colour_distance(colour, other);
    if (distance >= nearest.back()) continue;
    std::size_t at = nearest.size() - 1;
    for (; at > 0 && nearest[at - 1] > distance; --at) nearest[at] = nearest[at - 1];
    nearest[at] = distance;
  }
  float sum = 0;
  int counted = 0;
  for (float distance : nearest) {
    if (distance < 1e9f) {
      sum += distance;
      ++counted;
    }
  }
  return counted ? sum / static_cast<float>(counted) : 0.0f;
}

// The map's value at (x, y) of a map `width` x `height` covering the same picture, between its
// four nearest values.
float sampled(const GreyMap& map, int x, int y, int width, int height) {
  const auto position = [](int at, int from, int to) {
    return std::clamp((at + 0.5) * to / from - 0.5, 0.0, to - 1.0);
  };
  const double px = position(x, width, map.width), py = position(y, height, map.height);
  const int x0 = static_cast<int>(px), y0 = static_cast<int>(py);
  const int x1 = std::min(x0 + 1, map.width - 1), y1 = std::min(y0 + 1, map.height - 1);
  const auto at = [&map](int column, int row) {
    return map.values[static_cast<std::size_t>(row) * map.width + column];
  };
  const float fx = static_cast<float>(px - x0), fy = static_cast<float>(py - y0);
  const float top = at(x0, y0) + fx * (at(x1, y0) - at(x0, y0));
  const float bottom = at(x0, y1) + fx * (at(x1, y1) - at(x0, y1));
  return top + fy * (bottom - top);
}

}  // namespace

GreyMap photo_subject(const Raster& raster) {
  if (raster.width <= 0 || raster.height <= 0 ||
      raster.colour.size() != static_cast<std::size_t>(raster.width) * raster.height) {
    return {};
  }
  const int longer = std::max(raster.width, raster.height);
  const double scale = std::min(1.0, static_cast<double>(kSubjectMapSide) / longer);
  const int width = std::max(1, static_cast<int>(std::lround(raster.width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(raster.height * scale)));
  const std::vector<Lab> colours = smoothed(
      shrunk_colours(raster, width, height), width, height,
      [](Lab sum, const Lab& c) {
        return Lab{sum.l + c.l, sum.a + c.a, sum.b + c.b};
      },
      [](Lab sum, float share) {
        return Lab{sum.l * share, sum.a * share, sum.b * share};
      });
  const auto sides = border_colours(colours, width, height);
  std::vector<float> apart(colours.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      std::array<float, 4> distances;
      for (std::size_t side = 0; side < sides.size(); ++side) {
        distances[side] = distance_from_side(colours[i], sides[side]);
      }
      std::nth_element(distances.begin(), distances.begin() + kSideTaken, distances.end());
      const double dx = (x + 0.5) / width - 0.5, dy = (y + 0.5) / height - 0.5;
      const double middle = std::exp(-(dx * dx + dy * dy) / (2 * kMiddleSpread * kMiddleSpread));
      apart[i] = distances[kSideTaken] * static_cast<float>(middle);
    }
  }
  const auto add = [](float sum, float value) { return sum + value; };
  const auto times = [](float sum, float share) { return sum * share; };
  apart = smoothed(smoothed(apart, width, height, add, times), width, height, add, times);
  const float most = *std::max_element(apart.begin(), apart.end());
  if (most < kLeastApart) return {};
  GreyMap subject;
  subject.width = width;
  subject.height = height;
  subject.values.resize(apart.size());
  for (std::size_t i = 0; i < apart.size(); ++i) {
    const float t =
        std::clamp((apart[i] / most - kSurelySurroundings) / (kSurelySubject - kSurelySurroundings),
                   0.0f, 1.0f);
    subject.values[i] = t * t * (3 - 2 * t);
  }
  return subject;
}

void lighten_surroundings(GreyMap& tones, const GreyMap& subject) {
  if (subject.values.empty() ||
      subject.values.size() != static_cast<std::size_t>(subject.width) * subject.height) {
    return;
  }
  for (int y = 0; y < tones.height; ++y) {
    for (int x = 0; x < tones.width; ++x) {
      float& tone = tones.values[static_cast<std::size_t>(y) * tones.width + x];
      const float surroundings = 1 - sampled(subject, x, y, tones.width, tones.height);
      tone += surroundings * kLightening * (1 - tone);
    }
  }
}

}  // namespace portrait
