/*
 * Equalises a grey map tile by tile. Values are first rounded to 256 levels and counted into one
 * histogram per tile; each histogram then becomes a lookup table from level to new value, and a
 * last pass blends the tables of up to four tiles at each pixel. The tables must all be ready
 * before that pass, since a pixel also reads tiles it does not lie in.
 */
#include "local_contrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace portrait {

namespace {

constexpr int kLevels = 256;

// The level of a value in 0..1 (NaN counts as 0).
int level_of(float value) {
  // NaN fails the comparison and so takes the 0 branch, which keeps the cast to an index within
  // 0..255.
  const float clamped = value > 0 ? std::min(value, 1.0f) : 0.0f;
  return static_cast<int>(clamped * (kLevels - 1) + 0.5f);
}

using Mapping = std::array<float, kLevels>;

// A tile's mapping from its histogram: clipped at `limit` a level, the excess spread evenly over
// every level, then each level mapped to the share of the tile at or below it, centred on the
// level's own count. A tile of one level maps it to itself.
Mapping mapping_of(std::array<double, kLevels> histogram, double pixels, double limit) {
  Mapping mapping{};
  int occupied = 0, only = 0;
  for (int i = 0; i < kLevels; ++i) {
    if (histogram[i] > 0) {
      ++occupied;
      only = i;
    }
  }
  // Without this case a flat tile would be clipped and spread like the others, and its one value
  // would drift.
  if (occupied <= 1) {
    for (int i = 0; i < kLevels; ++i) mapping[i] = static_cast<float>(i) / (kLevels - 1);
    if (occupied == 1) mapping[only] = static_cast<float>(only) / (kLevels - 1);
    return mapping;
  }
  double excess = 0;
  for (double& count : histogram) {
    if (count > limit) {
      excess += count - limit;
      count = limit;
    }
  }
  // Spreading the excess keeps the total at `pixels`, so results stay in 0..1. With 256 pixels,
  // half at level 10 and half at 20, and a limit of 8, the excess is 240 and the spread 0.9375;
  // level 10 maps to about 0.054 and level 20 to 0.122, a gap of 0.068 where it was 0.039.
  const double spread = excess / kLevels;
  double below = 0;
  for (int i = 0; i < kLevels; ++i) {
    const double count = histogram[i] + spread;
    mapping[i] = static_cast<float>((below + count / 2) / pixels);
    below += count;
  }
  return mapping;
}

}  // namespace

GreyMap equalise_locally(const GreyMap& map, const LocalContrast& contrast) {
  GreyMap out;
  out.width = map.width;
  out.height = map.height;
  if (map.width <= 0 || map.height <= 0) return out;
  const int shorter = std::min(map.width, map.height);
  const int across = std::max(1, std::min(contrast.tiles_across, shorter));
  // A 64 x 50 map with 6 tiles across has a side of 8.33, giving 8 x 6 tiles of 8 x 8.33 pixels.
  const double side = static_cast<double>(shorter) / across;
  const int tiles_x = std::max(1, static_cast<int>(std::lround(map.width / side)));
  const int tiles_y = std::max(1, static_cast<int>(std::lround(map.height / side)));
  const double tile_w = static_cast<double>(map.width) / tiles_x;
  const double tile_h = static_cast<double>(map.height) / tiles_y;

  // Each pixel's level, and each tile's histogram.
  std::vector<std::uint8_t> levels(map.values.size());
  std::vector<std::array<double, kLevels>> histograms(static_cast<std::size_t>(tiles_x) * tiles_y);
  for (auto& histogram : histograms) histogram.fill(0);
  std::vector<int> tile_of_column(map.width);
  for (int x = 0; x < map.width; ++x) {
    tile_of_column[x] = std::min(tiles_x - 1, static_cast<int>(x / tile_w));
  }
  for (int y = 0; y < map.height; ++y) {
    const int ty = std::min(tiles_y - 1, static_cast<int>(y / tile_h));
    for (int x = 0; x < map.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * map.width + x;
      const int level = level_of(map.values[i]);
      levels[i] = static_cast<std::uint8_t>(level);
      histograms[static_cast<std::size_t>(ty) * tiles_x + tile_of_column[x]][level] += 1;
    }
  }
  std::vector<Mapping> mappings(histograms.size());
  for (int ty = 0; ty < tiles_y; ++ty) {
    for (int tx = 0; tx < tiles_x; ++tx) {
      const std::size_t t = static_cast<std::size_t>(ty) * tiles_x + tx;
      double pixels = 0;
      for (double count : histograms[t]) pixels += count;
      // The floor of one pixel matters in small tiles: 16 pixels at clip 8 would otherwise give a
      // limit of 0.5.
      const double limit = std::max(1.0, contrast.clip * pixels / kLevels);
      mappings[t] = mapping_of(histograms[t], pixels, limit);
    }
  }

  // Each pixel mapped by the four tiles whose centres surround it, weighted bilinearly.
  struct Neighbours {
    int first, second;
    float weight;  // of the second
  };
  auto neighbours = [](double at, double tile, int tiles) {
    // Position counts in tiles from the first tile's centre. With 10-pixel tiles, pixel 12 is at
    // 0.75, so it takes a quarter of tile 0 and three quarters of tile 1; pixel 2 is at -0.25,
    // before any centre, and takes tile 0 alone.
    const double position = (at + 0.5) / tile - 0.5;
    const int first = std::max(0, std::min(tiles - 1, static_cast<int>(std::floor(position))));
    const int second = std::min(tiles - 1, first + 1);
    const double weight = std::max(0.0, std::min(1.0, position - first));
    return Neighbours{first, second, static_cast<float>(second == first ? 0.0 : weight)};
  };
  std::vector<Neighbours> columns(map.width);
  for (int x = 0; x < map.width; ++x) columns[x] = neighbours(x, tile_w, tiles_x);
  out.values.resize(map.values.size());
  for (int y = 0; y < map.height; ++y) {
    const Neighbours row = neighbours(y, tile_h, tiles_y);
    const Mapping* above = &mappings[static_cast<std::size_t>(row.first) * tiles_x];
    const Mapping* below = &mappings[static_cast<std::size_t>(row.second) * tiles_x];
    for (int x = 0; x < map.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * map.width + x;
      const int level = levels[i];
      const Neighbours& column = columns[x];
      const float top = above[column.first][level] +
                        column.weight * (above[column.second][level] - above[column.first][level]);
      const float bottom =
          below[column.first][level] +
          column.weight * (below[column.second][level] - below[column.first][level]);
      out.values[i] = top + row.weight * (bottom - top);
    }
  }
  return out;
}

}  // namespace portrait
