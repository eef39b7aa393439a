#include "image.h"

#include <array>
#include <cmath>
#include <memory>

namespace portrait {

namespace {

constexpr int kSampleLevels = 65536;

// sRGB curve from encoded value to linear light, both in 0..1.
double srgb_to_linear(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// sRGB curve from linear light to encoded value, both in 0..1.
double linear_to_srgb(double linear) {
  return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// Both curves tabulated at 16-bit resolution, built once on first use.
struct SrgbTables {
  std::array<float, kSampleLevels> to_linear;
  std::array<float, kSampleLevels> to_encoded;
  SrgbTables() {
    for (int i = 0; i < kSampleLevels; ++i) {
      to_linear[i] = static_cast<float>(srgb_to_linear(i / 65535.0));
      to_encoded[i] = static_cast<float>(linear_to_srgb(i / 65535.0));
    }
  }
};

const SrgbTables& srgb_tables() {
  static const std::unique_ptr<SrgbTables> tables = std::make_unique<SrgbTables>();
  return *tables;
}

}  // namespace

bool image_size_allowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

float luminance_from_rgb16(std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
  if (red == green && green == blue) return red / 65535.0f;
  const SrgbTables& tables = srgb_tables();
  float linear = 0.2126f * tables.to_linear[red] + 0.7152f * tables.to_linear[green] +
                 0.0722f * tables.to_linear[blue];
  long index = std::lround(linear * 65535.0f);
  if (index < 0) index = 0;
  if (index > 65535) index = 65535;
  return tables.to_encoded[static_cast<std::size_t>(index)];
}

}  // namespace portrait
