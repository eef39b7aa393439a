#include "working_raster.h"

#include <algorithm>
#include <cmath>

namespace portrait {

Raster working_raster(const Image& image, long pixels) {
  Raster raster;
  if (image.width <= 0 || image.height <= 0) return raster;
  const double scale =
      std::sqrt(static_cast<double>(pixels) / (static_cast<double>(image.width) * image.height));
  raster.width = std::max(1, static_cast<int>(std::lround(image.width * scale)));
  raster.height = std::max(1, static_cast<int>(std::lround(image.height * scale)));
  const std::size_t count = static_cast<std::size_t>(raster.width) * raster.height;
  const bool colour = image.rgb.size() == 3 * image.luminance.size();
  const auto& linear = linear_light_of_samples();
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
        for (int k = 0; k < 3; ++k)
          rgb[k] = sums[4 * r + 3] > 0 ? sums[4 * r + k] / sums[4 * r + 3] : 1.0;
      } else {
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

}  // namespace portrait
