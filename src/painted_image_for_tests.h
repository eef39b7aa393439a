// Small colour images painted pixel by pixel, for the tests of the cell stage.
#ifndef PORTRAIT_PAINTED_IMAGE_FOR_TESTS_H_
#define PORTRAIT_PAINTED_IMAGE_FOR_TESTS_H_

#include <cstdint>
#include <functional>

#include "image.h"

namespace portrait {

struct Rgba {
  int red, green, blue, alpha = 255;
};

constexpr Rgba kWhite{255, 255, 255}, kBlack{0, 0, 0}, kClear{0, 0, 0, 0};

// A little noise of -n..n for pixel (x, y), the same every run, as a camera's grain.
inline int camera_grain(int x, int y, int n) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<int>(h % static_cast<std::uint32_t>(2 * n + 1)) - n;
}

// An image whose pixel (x, y) is paint(x, y), with its colour, lightness and opacity filled in.
inline Image painted_image(int width, int height, const std::function<Rgba(int x, int y)>& paint) {
  Image image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba p = paint(x, y);
      const auto r = static_cast<std::uint8_t>(p.red), g = static_cast<std::uint8_t>(p.green),
                 b = static_cast<std::uint8_t>(p.blue);
      image.rgb.insert(image.rgb.end(), {r, g, b});
      image.luminance.push_back(luminance_from_rgb8(r, g, b));
      image.alpha.push_back(p.alpha / 255.0f);
    }
  }
  return image;
}

// A playing card on nothing, 200 x 280 pixels: white inside a dark grey edge `edge` pixels wide,
// a dark red heart 84 pixels across at its middle.
inline Image playing_card(int edge) {
  const auto in_heart = [](double x, double y) {
    const double u = (x - 100) / 42, v = (140 - y) / 42;
    const double a = u * u + v * v - 1;
    return a * a * a - u * u * v * v * v <= 0;
  };
  return painted_image(200, 280, [=](int x, int y) {
    if (x < 10 || x >= 190 || y < 10 || y >= 270) return kClear;
    if (x < 10 + edge || x >= 190 - edge || y < 10 + edge || y >= 270 - edge) {
      return Rgba{60, 60, 60};
    }
    return in_heart(x + 0.5, y + 0.5) ? Rgba{170, 20, 30} : Rgba{250, 250, 250};
  });
}

// Whether (x, y) lies inside the ellipse of centre (cx, cy) and radii rx, ry.
inline bool inside_ellipse(int x, int y, double cx, double cy, double rx, double ry) {
  const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
  return dx * dx + dy * dy <= 1;
}

}  // namespace portrait

#endif  // PORTRAIT_PAINTED_IMAGE_FOR_TESTS_H_
