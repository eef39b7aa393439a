#include "photo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace portrait {

namespace {

// How many of the commonest colours the share of drawn art is counted in, and the share they
// cover at most in a photo.
constexpr std::size_t kCommonestColours = 8;
constexpr double kMostCommonShare = 0.4;
// Of the tones: how much is the photo's own lightness, the rest its local contrast.
constexpr float kOwnLightness = 0.5f;
// The fewest pixels across a photo's shorter side: a strip or an icon is no photo.
constexpr int kLeastPhotoSide = 16;
// Runs of code shorter than this become fill; fill shorter than this between code, code.
constexpr std::size_t kShortestCode = 4, kShortestFill = 3;

// The share of the raster's pixels in its commonest colours, told apart exactly.
double commonest_colours_share(const Raster& raster) {
  std::unordered_map<std::uint64_t, long> counts;
  for (const Lab& colour : raster.colour) {
    std::uint32_t l, a, b;
    std::memcpy(&l, &colour.l, sizeof l);
    std::memcpy(&a, &colour.a, sizeof a);
    std::memcpy(&b, &colour.b, sizeof b);
    ++counts[(std::uint64_t{l} << 32) ^ (std::uint64_t{a} << 16) ^ b ^ (std::uint64_t{b} << 48)];
  }
  std::vector<long> sizes;
  sizes.reserve(counts.size());
  for (const auto& entry : counts) sizes.push_back(entry.second);
  const std::size_t kept = std::min(kCommonestColours, sizes.size());
  std::partial_sort(sizes.begin(), sizes.begin() + static_cast<long>(kept), sizes.end(),
                    [](long one, long other) { return one > other; });
  long covered = 0;
  for (std::size_t i = 0; i < kept; ++i) covered += sizes[i];
  return static_cast<double>(covered) / static_cast<double>(raster.colour.size());
}

// The map blurred by a Gaussian of `sigma` pixels, its edges extended.
GreyMap blurred(const GreyMap& map, double sigma) {
  if (sigma < 0.5 || map.width <= 0 || map.height <= 0) return map;
  const int radius = static_cast<int>(std::ceil(2.5 * sigma));
  std::vector<float> kernel(2 * static_cast<std::size_t>(radius) + 1);
  float total = 0;
  for (int k = -radius; k <= radius; ++k) {
    kernel[k + radius] = static_cast<float>(std::exp(-0.5 * k * k / (sigma * sigma)));
    total += kernel[k + radius];
  }
  for (float& weight : kernel) weight /= total;
  const int width = map.width, height = map.height;
  auto at = [width](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
  GreyMap across = map, out = map;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        sum += kernel[k + radius] * map.values[at(std::clamp(x + k, 0, width - 1), y)];
      }
      across.values[at(x, y)] = sum;
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float sum = 0;
      for (int k = -radius; k <= radius; ++k) {
        sum += kernel[k + radius] * across.values[at(x, std::clamp(y + k, 0, height - 1))];
      }
      out.values[at(x, y)] = sum;
    }
  }
  return out;
}

// Calls visit(kind, start, end) for each run of cells of one kind in the row, left to right.
template <typename Visit>
void each_run(const std::vector<Cell>& row, Visit visit) {
  for (std::size_t start = 0; start < row.size();) {
    std::size_t end = start;
    while (end < row.size() && row[end] == row[start]) ++end;
    visit(row[start], start, end);
    start = end;
  }
}

}  // namespace

bool is_photo(const Raster& raster, const Ground& ground) {
  if (ground.found || std::min(raster.width, raster.height) < kLeastPhotoSide) return false;
  for (float alpha : raster.alpha) {
    if (alpha < 1.0f) return false;
  }
  return commonest_colours_share(raster) < kMostCommonShare;
}

GreyMap photo_tones(const Raster& raster, int widest_columns) {
  GreyMap lightness;
  lightness.width = raster.width;
  lightness.height = raster.height;
  lightness.values.resize(raster.colour.size());
  for (std::size_t i = 0; i < raster.colour.size(); ++i) {
    lightness.values[i] = std::clamp(raster.colour[i].l / 100, 0.0f, 1.0f);
  }
  const double cell = static_cast<double>(raster.width) / std::max(1, widest_columns);
  GreyMap tones = equalise_locally(blurred(lightness, cell));
  for (std::size_t i = 0; i < tones.values.size(); ++i) {
    tones.values[i] = kOwnLightness * lightness.values[i] + (1 - kOwnLightness) * tones.values[i];
  }
  return tones;
}

Image tones_image(const GreyMap& tones) {
  Image image;
  image.width = tones.width;
  image.height = tones.height;
  image.luminance = tones.values;
  image.alpha.assign(tones.values.size(), 1.0f);
  return image;
}

void tidy_photo_cells(Picture& picture) {
  for (auto& row : picture.rows) {
    for (std::size_t c = 1; c + 1 < row.size(); ++c) {
      if (row[c - 1] == row[c + 1] && row[c] != row[c - 1]) row[c] = row[c - 1];
    }
    each_run(row, [&row](Cell kind, std::size_t start, std::size_t end) {
      if (kind == Cell::kCode && end - start < kShortestCode) {
        std::fill(row.begin() + static_cast<long>(start), row.begin() + static_cast<long>(end),
                  Cell::kFill);
      }
    });
    each_run(row, [&row](Cell kind, std::size_t start, std::size_t end) {
      const bool between_code =
          start > 0 && end < row.size() && row[start - 1] == Cell::kCode && row[end] == Cell::kCode;
      if (kind == Cell::kFill && (end - start < kShortestFill || !between_code)) {
        std::fill(row.begin() + static_cast<long>(start), row.begin() + static_cast<long>(end),
                  Cell::kCode);
      }
    });
  }
  trim_picture(picture);
}

}  // namespace portrait
