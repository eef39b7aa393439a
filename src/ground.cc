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

int widest_frame(int width, int height) { return std::max(1, std::min(width, height) / 32); }

std::vector<std::size_t> ring_pixels(int width, int height, int depth) {
  std::vector<std::size_t> ring;
  if (depth < 0 || 2 * depth >= width || 2 * depth >= height) return ring;
  const int top = depth, bottom = height - 1 - depth, left = depth, right = width - 1 - depth;
  for (int x = left; x <= right; ++x) {
    ring.push_back(static_cast<std::size_t>(top) * width + x);
    if (bottom != top) ring.push_back(static_cast<std::size_t>(bottom) * width + x);
  }
  for (int y = top + 1; y < bottom; ++y) {
    ring.push_back(static_cast<std::size_t>(y) * width + left);
    if (right != left) ring.push_back(static_cast<std::size_t>(y) * width + right);
  }
  return ring;
}

std::vector<std::size_t> border_pixels(int width, int height) {
  std::vector<std::size_t> border;
  for (int depth = 0; depth <= widest_frame(width, height) + 1; ++depth) {
    const std::vector<std::size_t> ring = ring_pixels(width, height, depth);
    border.insert(border.end(), ring.begin(), ring.end());
  }
  return border;
}

namespace {

// The one colour most of a ring of pixels is (within kGroundTolerance of it, with its
// `transparent` pixels, of `ring`, counted with it), if any: the commonest colour of its opaque
// pixels in coarse bins, refined twice to the mean of the pixels near it.
bool one_colour_of(const Raster& raster, const std::vector<std::size_t>& ring,
                   std::size_t transparent, Lab* colour) {
  std::map<std::tuple<int, int, int>, std::size_t> bins;
  auto bin_of = [](const Lab& c) {
    return std::make_tuple(static_cast<int>(std::floor(c.l / 8)),
                           static_cast<int>(std::floor(c.a / 8)),
                           static_cast<int>(std::floor(c.b / 8)));
  };
  for (std::size_t i : ring) {
    if (raster.alpha[i] >= kTransparent) ++bins[bin_of(raster.colour[i])];
  }
  if (bins.empty()) return false;
  const auto commonest = std::max_element(
      bins.begin(), bins.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  Lab centre{(std::get<0>(commonest->first) + 0.5f) * 8, (std::get<1>(commonest->first) + 0.5f) * 8,
             (std::get<2>(commonest->first) + 0.5f) * 8};
  for (int pass = 0; pass < 2; ++pass) {
    double l = 0, a = 0, b = 0;
    std::size_t near = 0;
    for (std::size_t i : ring) {
      const Lab& c = raster.colour[i];
      if (raster.alpha[i] < kTransparent || colour_distance(c, centre) > kGroundTolerance) continue;
      l += c.l;
      a += c.a;
      b += c.b;
      ++near;
    }
    if (near == 0) return false;
    centre = {static_cast<float>(l / near), static_cast<float>(a / near),
              static_cast<float>(b / near)};
    // The ground must hold most of the ring: a photo's border is many colours.
    if (pass == 1 && 10 * (near + transparent) >= 6 * ring.size()) {
      *colour = centre;
      return true;
    }
  }
  return false;
}

// Whether most of a ring of pixels (60%, as for a ground) is within kGroundTolerance of `colour`.
bool mostly_of(const Raster& raster, const std::vector<std::size_t>& ring, const Lab& colour) {
  std::size_t like = 0;
  for (std::size_t i : ring) {
    like += raster.alpha[i] >= kTransparent && within_ground_tolerance(raster.colour[i], colour);
  }
  return 10 * like >= 6 * ring.size();
}

// The width of the frame round a picture whose border is `border_colour`: the depth of the first
// ring, up to widest_frame, that is mostly another one colour, `inside`, as the ring within it
// is too (a ring of one colour that the next does not go on is a blend, where a frame's edge
// falls between pixels); 0 when the border's colour goes on inwards to that depth (it is the
// ground) or no ring is one colour (the figure touches the border, or it is a photo's).
int frame_width(const Raster& raster, const Lab& border_colour, Lab* inside) {
  for (int depth = 1; depth <= widest_frame(raster.width, raster.height); ++depth) {
    const std::vector<std::size_t> ring = ring_pixels(raster.width, raster.height, depth);
    if (ring.empty()) return 0;
    Lab colour;
    if (mostly_of(raster, ring, border_colour) || !one_colour_of(raster, ring, 0, &colour)) {
      continue;
    }
    const std::vector<std::size_t> next = ring_pixels(raster.width, raster.height, depth + 1);
    if (!next.empty() && !mostly_of(raster, next, colour)) continue;
    *inside = colour;
    return depth;
  }
  return 0;
}

}  // namespace

Ground find_ground(const Raster& raster) {
  Ground ground;
  if (raster.width <= 0 || raster.height <= 0) return ground;
  const std::vector<std::size_t> border = ring_pixels(raster.width, raster.height, 0);
  std::size_t transparent = 0, transparent_anywhere = 0;
  for (std::size_t i : border) transparent += raster.alpha[i] < kTransparent;
  for (float alpha : raster.alpha) transparent_anywhere += alpha < kTransparent;
  // A picture with transparency in it shows its ground through it, whatever its border.
  if (2 * transparent >= border.size() || 50 * transparent_anywhere >= raster.alpha.size()) {
    ground.found = ground.transparent = true;
    return ground;
  }
  if (!one_colour_of(raster, border, transparent, &ground.colour)) return ground;
  ground.found = true;
  Lab inside;
  ground.frame = frame_width(raster, ground.colour, &inside);
  if (ground.frame > 0) ground.colour = inside;
  return ground;
}

std::vector<bool> ground_mask(const Raster& raster, const Ground& ground) {
  const std::size_t count = static_cast<std::size_t>(raster.width) * raster.height;
  if (!ground.found) return std::vector<bool>(count, false);
  const std::size_t width = static_cast<std::size_t>(raster.width);
  const std::size_t height = static_cast<std::size_t>(raster.height);
  // Per pixel: whether it is like the ground (transparent, or of about its colour), each
  // colour compared once; then whether it is reached, through such pixels, from the border or
  // from transparency, which is ground wherever it is.
  const bool by_colour = !ground.transparent;
  std::vector<std::uint8_t> like(count), reached(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    like[i] = raster.alpha[i] < kTransparent ||
              (by_colour && within_ground_tolerance(raster.colour[i], ground.colour));
  }
  // The frame is ground whatever its colour, and the ground inside it is reached through it.
  for (int depth = 0; depth < ground.frame; ++depth) {
    for (std::size_t i : ring_pixels(raster.width, raster.height, depth)) like[i] = 1;
  }
  std::size_t ground_count = 0;
  std::vector<std::size_t> seeds;
  // Fills the span of like pixels through each seed along its row, and seeds the rows above and
  // below with the first pixel of each run of like pixels not yet reached beside the span.
  auto fill = [&](std::size_t seed) {
    seeds.assign(1, seed);
    while (!seeds.empty()) {
      const std::size_t i = seeds.back();
      seeds.pop_back();
      if (reached[i] || !like[i]) continue;
      const std::size_t y = i / width, row = y * width;
      std::size_t left = i - row, right = left;
      while (left > 0 && like[row + left - 1] && !reached[row + left - 1]) --left;
      while (right + 1 < width && like[row + right + 1] && !reached[row + right + 1]) ++right;
      for (std::size_t x = left; x <= right; ++x) reached[row + x] = 1;
      ground_count += right - left + 1;
      for (const std::size_t next : {y - 1, y + 1}) {
        if (next >= height) continue;  // above the first row too, as the index wraps
        const std::size_t next_row = next * width;
        for (std::size_t x = left; x <= right; ++x) {
          const std::size_t n = next_row + x;
          if (like[n] && !reached[n] && (x == left || !like[n - 1] || reached[n - 1])) {
            seeds.push_back(n);
          }
        }
      }
    }
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (raster.alpha[i] < kTransparent && !reached[i]) fill(i);
  }
  for (std::size_t x = 0; x < width; ++x) {
    fill(x);
    fill((height - 1) * width + x);
  }
  for (std::size_t y = 0; y < height; ++y) {
    fill(y * width);
    fill(y * width + width - 1);
  }
  // A picture of one opaque colour, or nearly, is all figure: a swatch, not a blank.
  const std::size_t figure = count - ground_count;
  std::vector<bool> mask(count, false);
  if (!ground.transparent && 200 * figure < count) return mask;
  for (std::size_t i = 0; i < count; ++i) mask[i] = reached[i] != 0;
  return mask;
}

bool fades_into_figure(const Raster& raster, const std::vector<bool>& ground_pixels) {
  const int width = raster.width, height = raster.height;
  std::vector<float> steps;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      if (!ground_pixels[i]) continue;
      // The steepest step from this ground pixel across its figure neighbours: to the pixel
      // beyond each, as an edge drawn smooth blends a pixel between.
      float step = -1;
      for (const auto& [dx, dy] :
           {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        if (ground_pixels[static_cast<std::size_t>(ny) * width + nx]) continue;
        const int fx = std::clamp(nx + dx, 0, width - 1), fy = std::clamp(ny + dy, 0, height - 1);
        step = std::max(step,
                        colour_distance(raster.colour[i],
                                        raster.colour[static_cast<std::size_t>(fy) * width + fx]));
      }
      if (step >= 0) steps.push_back(step);
    }
  }
  if (steps.empty()) return false;
  const auto middle = steps.begin() + static_cast<long>(steps.size() / 2);
  std::nth_element(steps.begin(), middle, steps.end());
  return *middle < kLeastGroundEdge;
}

Ground find_ground_and_pixels(const Raster& raster, std::vector<bool>* ground_pixels) {
  Ground ground = find_ground(raster);
  *ground_pixels = ground_mask(raster, ground);
  if (ground.found && !ground.transparent && fades_into_figure(raster, *ground_pixels)) {
    ground = Ground{};
    ground.gradient = true;
    ground_pixels->assign(ground_pixels->size(), false);
  }
  return ground;
}

}  // namespace portrait
