/*
 * Splits a picture into figure and ground in three steps, each fed by the one before. The image is
 * resampled to a small raster of L*a*b* colours and opacities, the raster's border is searched for
 * a ground, and a flood fill marks the pixels that belong to it. Averaging is done in linear
 * light, while colours are compared in L*a*b* with one tolerance for both finding and filling. An
 * empty image gives an empty raster, no ground and an empty mask.
 */
#include "background.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace portrait {

namespace {

// Colours closer than this to the ground's are ground, when reached from the border.
constexpr float kGroundTolerance = 14;

// The cube root of the L*a*b* formula, with a straight line near black where the root is too
// steep. The pieces meet at kEpsilon: there kKappa * t is 8, and (8 + 16) / 116 is 6/29, its cube
// root.
double lab_curve(double t) {
  constexpr double kEpsilon = 216.0 / 24389, kKappa = 24389.0 / 27;
  return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116;
}

// Linear light of each 8-bit sample.
const std::array<double, 256>& linear_samples() {
  // Built on the first call and shared after that, so the power curve isn't worked out for each
  // pixel.
  static const std::array<double, 256> table = [] {
    std::array<double, 256> values{};
    for (int i = 0; i < 256; ++i) values[i] = srgb_to_linear(i / 255.0);
    return values;
  }();
  return table;
}

// Goes through XYZ, with x and z divided by the D65 white, so that equal r, g and b come out with
// a and b at about 0.
Lab lab_from_linear(double r, double g, double b) {
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const double fx = lab_curve(x), fy = lab_curve(y), fz = lab_curve(z);
  return {static_cast<float>(116 * fy - 16), static_cast<float>(500 * (fx - fy)),
          static_cast<float>(200 * (fy - fz))};
}

}  // namespace

// Lightness alone may differ by 14 / 1.5, about 9.3, before two colours pass the ground tolerance.
float colour_distance(const Lab& one, const Lab& other) {
  const float dl = 1.5f * (one.l - other.l), da = one.a - other.a, db = one.b - other.b;
  return std::sqrt(dl * dl + da * da + db * db);
}

Lab lab_from_rgb8(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const auto& linear = linear_samples();
  return lab_from_linear(linear[red], linear[green], linear[blue]);
}

Raster working_raster(const Image& image, long pixels) {
  Raster raster;
  if (image.width <= 0 || image.height <= 0) return raster;
  // Both sides take the same scale, so the area meets the target: 400x100 at 10000 pixels has a
  // scale of 0.5 and becomes 200x50. A very thin image still keeps one pixel each way.
  const double scale =
      std::sqrt(static_cast<double>(pixels) / (static_cast<double>(image.width) * image.height));
  raster.width = std::max(1, static_cast<int>(std::lround(image.width * scale)));
  raster.height = std::max(1, static_cast<int>(std::lround(image.height * scale)));
  const std::size_t count = static_cast<std::size_t>(raster.width) * raster.height;
  // An rgb of any size but three samples per lightness value is ignored, and the picture is read
  // as grey.
  const bool colour = image.rgb.size() == 3 * image.luminance.size();
  const auto& linear = linear_samples();
  // Linear light of one image pixel.
  auto light = [&](std::size_t i, double out[3]) {
    if (colour) {
      for (int k = 0; k < 3; ++k) out[k] = linear[image.rgb[3 * i + k]];
    } else {
      const double grey = srgb_to_linear(std::min(std::max(image.luminance[i], 0.0f), 1.0f));
      out[0] = out[1] = out[2] = grey;
    }
  };
  raster.colour.resize(count);
  raster.alpha.resize(count);
  // Each raster pixel averages the image pixels whose centres fall in it; when it holds none
  // (the image is smaller), it takes the one under its own centre.
  std::vector<double> sums(4 * count, 0.0);
  std::vector<float> weights(count, 0.0f);
  const double across = static_cast<double>(raster.width) / image.width;
  const double down = static_cast<double>(raster.height) / image.height;
  for (int y = 0; y < image.height; ++y) {
    // Pixel centres are mapped, hence the half: from 4 rows to 2, rows 0 and 1 go to 0, rows 2 and
    // 3 to 1. The min keeps rounding from stepping past the last row.
    const int ry = std::min(raster.height - 1, static_cast<int>((y + 0.5) * down));
    for (int x = 0; x < image.width; ++x) {
      const int rx = std::min(raster.width - 1, static_cast<int>((x + 0.5) * across));
      const std::size_t i = static_cast<std::size_t>(y) * image.width + x;
      const std::size_t r = static_cast<std::size_t>(ry) * raster.width + rx;
      double rgb[3];
      light(i, rgb);
      const double opacity = std::min(std::max(image.alpha[i], 0.0f), 1.0f);
      for (int k = 0; k < 3; ++k) sums[4 * r + k] += rgb[k] * opacity;
      sums[4 * r + 3] += opacity;
      weights[r] += 1;
    }
  }
  for (int ry = 0; ry < raster.height; ++ry) {
    for (int rx = 0; rx < raster.width; ++rx) {
      const std::size_t r = static_cast<std::size_t>(ry) * raster.width + rx;
      double rgb[3], opacity;
      if (weights[r] > 0) {
        opacity = sums[4 * r + 3] / weights[r];
        // Divides by the summed opacity, not the pixel count, so transparent pixels don't darken
        // the colour. With no opacity at all the colour is white, which also avoids dividing by
        // zero.
        for (int k = 0; k < 3; ++k) rgb[k] = sums[4 * r + 3] > 0 ? sums[4 * r + k] / sums[4 * r + 3] : 1.0;
      } else {
        // Maps back from raster to image: at twice the width, raster columns 0 and 1 give 0.25 and
        // 0.75, both image column 0.
        const int x = std::min(image.width - 1, static_cast<int>((rx + 0.5) / across));
        const int y = std::min(image.height - 1, static_cast<int>((ry + 0.5) / down));
        const std::size_t i = static_cast<std::size_t>(y) * image.width + x;
        light(i, rgb);
        opacity = std::min(std::max(image.alpha[i], 0.0f), 1.0f);
      }
      raster.colour[r] = lab_from_linear(rgb[0], rgb[1], rgb[2]);
      raster.alpha[r] = static_cast<float>(opacity);
    }
  }
  return raster;
}

Ground find_ground(const Raster& raster) {
  Ground ground;
  if (raster.width <= 0 || raster.height <= 0) return ground;
  // The border: the outermost ring of pixels.
  std::vector<std::size_t> border;
  for (int x = 0; x < raster.width; ++x) {
    border.push_back(static_cast<std::size_t>(x));
    border.push_back(static_cast<std::size_t>(raster.height - 1) * raster.width + x);
  }
  // Starts at 1 and stops before the last row because the loop above has already taken the
  // corners.
  for (int y = 1; y + 1 < raster.height; ++y) {
    border.push_back(static_cast<std::size_t>(y) * raster.width);
    border.push_back(static_cast<std::size_t>(y) * raster.width + raster.width - 1);
  }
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
  // Floor, not a plain cast, since a and b can be negative: a cast would put -3 and 3 in the same
  // bin. At least one bin gets filled, as more than half the border is opaque by now.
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
  // The first pass moves from the bin's centre to a mean, and the second gathers again around that
  // mean, picking up like colours that fell in a neighbouring bin. A bin's corner is about 8.2
  // from its centre, within the tolerance, so the first pass takes in the whole commonest bin.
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
      // Transparent border pixels count towards the share: of 100, 45 near the colour and 15
      // transparent just reach the six tenths.
      ground.found = true;
      ground.colour = centre;
    }
  }
  return ground;
}

// Fills with an explicit stack, so a large ground can't exhaust the call stack.
std::vector<bool> ground_mask(const Raster& raster, const Ground& ground) {
  const std::size_t count = static_cast<std::size_t>(raster.width) * raster.height;
  std::vector<bool> mask(count, false);
  if (!ground.found) return mask;
  auto ground_like = [&](std::size_t i) {
    return raster.alpha[i] < kTransparent ||
           (!ground.transparent && colour_distance(raster.colour[i], ground.colour) <= kGroundTolerance);
  };
  // Transparency is ground wherever it is; the ground's colour only where the border reaches.
  std::vector<std::size_t> stack;
  // Transparent pixels are seeds as well, so an opaque ground colour touching one is reached even
  // away from the border.
  for (std::size_t i = 0; i < count; ++i) {
    if (raster.alpha[i] < kTransparent) {
      mask[i] = true;
      stack.push_back(i);
    }
  }
  // Marks a pixel as it is pushed, so none is pushed twice and the loop must end.
  auto visit = [&](std::size_t i) {
    if (!mask[i] && ground_like(i)) {
      mask[i] = true;
      stack.push_back(i);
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
  while (!stack.empty()) {
    const std::size_t i = stack.back();
    stack.pop_back();
    const std::size_t x = i % raster.width, y = i / raster.width;
    // The column tests stop the fill from wrapping to the next row's far end. Only the four side
    // neighbours are visited, so ground doesn't leak through a diagonal outline.
    if (x > 0) visit(i - 1);
    if (x + 1 < static_cast<std::size_t>(raster.width)) visit(i + 1);
    if (y > 0) visit(i - raster.width);
    if (y + 1 < static_cast<std::size_t>(raster.height)) visit(i + raster.width);
  }
  // A picture of one opaque colour, or nearly, is all figure: a swatch, not a blank.
  const std::size_t figure = static_cast<std::size_t>(std::count(mask.begin(), mask.end(), false));
  // Of 20000 pixels, fewer than 100 left as figure clears the mask. A transparent ground is
  // exempt, so a nearly empty picture stays nearly empty.
  if (!ground.transparent && 200 * figure < count) mask.assign(count, false);
  return mask;
}

}  // namespace portrait
