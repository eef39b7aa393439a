#include "subject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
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
// about three fifths: at the very corner it is over a third of the middle's, so a subject off
// the middle still stands apart.
constexpr double kMiddleSpread = 0.5;
// The least distance from the border's colours (see colour_distance) a subject stands apart
// by; below it, nothing does.
constexpr float kLeastApart = 12.0f;
// Shares of the greatest distance: below the first a part is surely the surroundings, above the
// second surely the subject, smoothly between.
constexpr float kSurelySurroundings = 0.2f, kSurelySubject = 0.5f;
// How far the surroundings' tones move away from the subject's, towards dark behind a lighter
// subject or towards light behind a darker one: the rest of their tone stays, as texture.
// Lighter surroundings move less, as the program's code must then find room in the subject.
constexpr float kMovedDarker = 0.35f, kMovedLighter = 0.2f;
// The share of the photo a darker subject covers at least for its surroundings to be drawn
// fully that much lighter; a smaller one's are drawn lighter in proportion.
constexpr double kFullyLighterShare = 0.25;
// Behind a subject clearly darker than its surroundings (a man in a dark coat on grass), they
// move further towards light, up to kMovedClearly: as far as the subject's mean tone is darker
// than theirs, fully at kClearlyDarker, and by the square of its share of kFullyLighterShare.
// A subject of light and dark parts (a white cup on a dark saucer) is not clearly darker, and
// its light parts would merge with the paper.
constexpr float kMovedClearly = 0.55f;
constexpr double kClearlyDarker = 0.35;
// The outline where a darker subject meets its surroundings moved towards light: the band of
// the subject map's edge it covers (how far from halfway between subject and surroundings, as a
// share), and how far its tones move towards dark at most, so that a part of the subject as
// light as they now are (a cup's light rim on a light table) keeps its edge.
constexpr float kOutlineBand = 0.12f, kOutlineMoved = 0.7f;

// The raster's colours shrunk to a map of width x height, each the mean of the pixels in its
// box.
std::vector<Lab> shrunk_colours(const Raster& raster, int width, int height) {
  std::vector<Lab> sums(static_cast<std::size_t>(width) * height, Lab{0, 0, 0});
  std::vector<int> counts(sums.size(), 0);
  std::vector<int> column_of(static_cast<std::size_t>(raster.width));
  for (int x = 0; x < raster.width; ++x) column_of[x] = x * width / raster.width;
  for (int y = 0; y < raster.height; ++y) {
    Lab* row = &sums[static_cast<std::size_t>(y * height / raster.height) * width];
    int* counted = &counts[static_cast<std::size_t>(y * height / raster.height) * width];
    const Lab* colours = &raster.colour[static_cast<std::size_t>(y) * raster.width];
    for (int x = 0; x < raster.width; ++x) {
      Lab& sum = row[column_of[x]];
      sum.l += colours[x].l;
      sum.a += colours[x].a;
      sum.b += colours[x].b;
      ++counted[column_of[x]];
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

// The square of colour_distance between the two colours, without its root.
float squared_distance(const Lab& one, const Lab& other) {
  const float dl = 1.5f * (one.l - other.l), da = one.a - other.a, db = one.b - other.b;
  return dl * dl + da * da + db * db;
}

// How far the colour is from a side's colours (see colour_distance): the mean of its distances
// from the nearest few.
float distance_from_side(const Lab& colour, const std::vector<Lab>& side) {
  std::array<float, kNearestColours> nearest;
  nearest.fill(std::numeric_limits<float>::infinity());
  for (const Lab& other : side) {
    const float squared = squared_distance(colour, other);
    if (squared >= nearest.back()) continue;
    std::size_t at = nearest.size() - 1;
    for (; at > 0 && nearest[at - 1] > squared; --at) nearest[at] = nearest[at - 1];
    nearest[at] = squared;
  }
  const std::size_t found = std::min(nearest.size(), side.size());
  float sum = 0;
  for (std::size_t i = 0; i < found; ++i) sum += std::sqrt(nearest[i]);
  return found ? sum / static_cast<float>(found) : 0.0f;
}

// Where each of `count` pixels falls in a map `size` pixels long covering the same length:
// the nearer of its two neighbours there and how far it is towards the other.
struct Between {
  int first, second;
  float towards_second;
};
std::vector<Between> positions(int count, int size) {
  std::vector<Between> out(static_cast<std::size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) {
    const double at = std::clamp((i + 0.5) * size / count - 0.5, 0.0, size - 1.0);
    const int first = static_cast<int>(at);
    out[i] = {first, std::min(first + 1, size - 1), static_cast<float>(at - first)};
  }
  return out;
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

void set_subject_apart(GreyMap& tones, const GreyMap& subject) {
  if (subject.values.empty() ||
      subject.values.size() != static_cast<std::size_t>(subject.width) * subject.height ||
      tones.values.size() != static_cast<std::size_t>(tones.width) * tones.height) {
    return;
  }
  // How surely each pixel is the surroundings: the subject map sampled smoothly between its
  // four nearest values, a row of it at a time.
  const std::vector<Between> columns = positions(tones.width, subject.width);
  const std::vector<Between> rows = positions(tones.height, subject.height);
  std::vector<float> surroundings(tones.values.size());
  std::vector<float> row_of_subject(static_cast<std::size_t>(subject.width));
  for (int y = 0; y < tones.height; ++y) {
    const Between& row = rows[y];
    const float* upper = &subject.values[static_cast<std::size_t>(row.first) * subject.width];
    const float* lower = &subject.values[static_cast<std::size_t>(row.second) * subject.width];
    for (int x = 0; x < subject.width; ++x) {
      row_of_subject[x] = upper[x] + row.towards_second * (lower[x] - upper[x]);
    }
    float* out = &surroundings[static_cast<std::size_t>(y) * tones.width];
    for (int x = 0; x < tones.width; ++x) {
      const Between& column = columns[x];
      const float left = row_of_subject[column.first], right = row_of_subject[column.second];
      out[x] = 1 - (left + column.towards_second * (right - left));
    }
  }
  // The subject's mean tone and its surroundings': the surroundings move away from the
  // subject's, lighter behind a darker subject, darker behind a lighter one.
  double subject_sum = 0, subject_weight = 0, surroundings_sum = 0, surroundings_weight = 0;
  for (std::size_t i = 0; i < tones.values.size(); ++i) {
    subject_sum += (1 - surroundings[i]) * tones.values[i];
    subject_weight += 1 - surroundings[i];
    surroundings_sum += surroundings[i] * tones.values[i];
    surroundings_weight += surroundings[i];
  }
  if (subject_weight <= 0 || surroundings_weight <= 0) return;
  const bool lighter = subject_sum / subject_weight <= surroundings_sum / surroundings_weight;
  // A small subject cannot hold the program's code alone: lighter, its surroundings keep more
  // of their dark, so the photo is not left too light to be drawn but as a plate of code.
  const double subject_share = subject_weight / static_cast<double>(tones.values.size());
  const double fully = std::min(1.0, subject_share / kFullyLighterShare);
  const double clearly = std::clamp(
      (surroundings_sum / surroundings_weight - subject_sum / subject_weight) / kClearlyDarker, 0.0,
      1.0);
  const float further = static_cast<float>(clearly * fully * fully);
  const float moved =
      lighter ? std::max(kMovedLighter * static_cast<float>(fully), kMovedClearly * further)
              : kMovedDarker;
  // Behind a darker subject, its outline is drawn dark, as far as the surroundings moved
  // further towards light (darker surroundings leave a light part of the subject light).
  const float outline_moved = lighter ? kOutlineMoved * further : 0.0f;
  for (std::size_t i = 0; i < tones.values.size(); ++i) {
    float& tone = tones.values[i];
    tone += surroundings[i] * moved * (lighter ? 1 - tone : -tone);
    const float outline =
        std::clamp(1 - std::abs(surroundings[i] - 0.5f) / kOutlineBand, 0.0f, 1.0f);
    tone -= outline_moved * outline * tone;
  }
}

}  // namespace portrait
