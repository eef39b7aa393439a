#include "ground.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

namespace portrait {

namespace {

// Colours closer than this to the ground's are ground, when reached from the border.
constexpr float kGroundTolerance = 14;

// Whether two colours are within kGroundTolerance of each other, as colour_distance measures
// them: a correctly rounded root is at most the tolerance exactly when its square, 196, bounds
// the sum it is taken of.
bool within_ground_tolerance(const Lab& one, const Lab& other) {
  static_assert(kGroundTolerance == 14, "the bound below is the tolerance squared");
  const float dl = 1.5f * (one.l - other.l), da = one.a - other.a, db = one.b - other.b;
  return dl * dl + da * da + db * db <= 196.0f;
}

}  // namespace

std::vector<std::size_t> border_pixels(int width, int height) {
  std::vector<std::size_t> border;
  if (width <= 0 || height <= 0) return border;
  for (int x = 0; x < width; ++x) {
    border.push_back(static_cast<std::size_t>(x));
    border.push_back(static_cast<std::size_t>(height - 1) * width + x);
  }
  for (int y = 1; y + 1 < height; ++y) {
    border.push_back(static_cast<std::size_t>(y) * width);
    border.push_back(static_cast<std::size_t>(y) * width + width - 1);
  }
  return border;
}

Ground find_ground(const Raster& raster) {
  Ground ground;
  if (raster.width <= 0 || raster.height <= 0) return ground;
  const std::vector<std::size_t> border = border_pixels(raster.width, raster.height);
  std::size_t transparent = 0, transparent_anywhere = 0;
  for (std::size_t i : border) transparent += raster.alpha[i] < kTransparent;
  for (float alpha : raster.alpha) transparent_anywhere += alpha < kTransparent;
  // A picture with transparency in it shows its ground through it, whatever its border.
  if (2 * transparent >= border.size() || 50 * transparent_anywhere >= raster.alpha.size()) {
    ground.found = ground.transparent = true;
    return ground;
  }
  // The commonest colour of the opaque border, in coarse bins, then refined to the mean of the
  // border pixels near it.
  std::map<std::tuple<int, int, int>, std::size_t> bins;
  auto bin_of = [](const Lab& c) {
    return std::make_tuple(static_cast<int>(std::floor(c.l / 8)),
                           static_cast<int>(std::floor(c.a / 8)),
                           static_cast<int>(std::floor(c.b / 8)));
  };
  for (std::size_t i : border) {
    if (raster.alpha[i] >= kTransparent) ++bins[bin_of(raster.colour[i])];
  }
  const auto commonest = std::max_element(
      bins.begin(), bins.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  Lab centre{(std::get<0>(commonest->first) + 0.5f) * 8, (std::get<1>(commonest->first) + 0.5f) * 8,
             (std::get<2>(commonest->first) + 0.5f) * 8};
  for (int pass = 0; pass < 2; ++pass) {
    double l = 0, a = 0, b = 0;
    std::size_t near = 0;
    for (std::size_t i : border) {
      const Lab& c = raster.colour[i];
      if (raster.alpha[i] < kTransparent || colour_distance(c, centre) > kGroundTolerance) continue;
      l += c.l;
      a += c.a;
      b += c.b;
      ++near;
    }
    if (near == 0) return ground;
    centre = {static_cast<float>(l / near), static_cast<float>(a / near),
              static_cast<float>(b / near)};
    // The ground must hold most of the border: a photo's border is many colours.
    if (pass == 1 && 10 * (near + transparent) >= 6 * border.size()) {
      ground.found = true;
      ground.colour = centre;
    }
  }
  return ground;
}

std::vector<bool> ground_mask(const Raster& raster, const Ground& ground) {
  const std::size_t count = static_cast<std::size_t>(raster.width) * raster.height;
  if (!ground.found) return std::vector<bool>(count, false);
  // Per pixel: 0 not yet looked at, kGround ground, kFigure looked at and not ground-like; each
  // pixel's colour is compared with the ground's once however many neighbours reach it.
  constexpr std::uint8_t kGround = 1, kFigure = 2;
  std::vector<std::uint8_t> state(count, 0);
  std::size_t ground_count = 0;
  // Transparency is ground wherever it is; the ground's colour only where the border reaches.
  std::vector<std::size_t> stack;
  for (std::size_t i = 0; i < count; ++i) {
    if (raster.alpha[i] < kTransparent) {
      state[i] = kGround;
      ++ground_count;
      stack.push_back(i);
    }
  }
  const bool by_colour = !ground.transparent;
  auto visit = [&](std::size_t i) {
    if (state[i] != 0) return;
    if (by_colour && within_ground_tolerance(raster.colour[i], ground.colour)) {
      state[i] = kGround;
      ++ground_count;
      stack.push_back(i);
    } else {
      state[i] = kFigure;
    }
  };
  for (int x = 0; x < raster.width; ++x) {
    visit(static_cast<std::size_t>(x));
    visit(static_cast<std::size_t>(raster.height - 1) * raster.width + x);
  }
  for (int y = 0; y < raster.height; ++y) {
    visit(static_cast<std::size_t>(y) * raster.width);
    visit(static_cast<std::size_t>(y) * raster.width + raster.width - 1);
  }
  const std::size_t width = static_cast<std::size_t>(raster.width);
  const std::size_t height = static_cast<std::size_t>(raster.height);
  while (!stack.empty()) {
    const std::size_t i = stack.back();
    stack.pop_back();
    const std::size_t x = i % width, y = i / width;
    if (x > 0) visit(i - 1);
    if (x + 1 < width) visit(i + 1);
    if (y > 0) visit(i - width);
    if (y + 1 < height) visit(i + width);
  }
  // A picture of one opaque colour, or nearly, is all figure: a swatch, not a blank.
  const std::size_t figure = count - ground_count;
  std::vector<bool> mask(count, false);
  if (!ground.transparent && 200 * figure < count) return mask;
  for (std::size_t i = 0; i < count; ++i) mask[i] = state[i] == kGround;
  return mask;
}

}  // namespace portrait
