#include "image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace portrait {

double srgb_to_linear(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

namespace {

// Both sRGB curves are tabulated at this many even steps and interpolated linearly between them,
// which stays within 2e-5 of the exact curves and keeps the tables small enough for the cache.
constexpr int kCurveSteps = 4096;

// sRGB curve from linear light to encoded value, both in 0..1.
double linear_to_srgb(double linear) {
  return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// A curve on 0..1 sampled at kCurveSteps + 1 points (one extra so interpolation needs no check).
struct CurveTable {
  std::array<float, kCurveSteps + 2> points;
  explicit CurveTable(double (*curve)(double)) {
    for (int i = 0; i <= kCurveSteps; ++i)
      points[i] = static_cast<float>(curve(double(i) / kCurveSteps));
    points[kCurveSteps + 1] = points[kCurveSteps];
  }
  // The curve at x, clamped to 0..1.
  float at(float x) const {
    const float scaled = std::min(std::max(x, 0.0f), 1.0f) * kCurveSteps;
    const int index = static_cast<int>(scaled);
    return points[index] + (scaled - index) * (points[index + 1] - points[index]);
  }
};

// Linear light of every 8-bit sample, times the Rec. 709 weight of each channel, exact.
struct WeightedSamples8 {
  std::array<float, 256> red, green, blue;
  WeightedSamples8() {
    for (int i = 0; i < 256; ++i) {
      const double linear = srgb_to_linear(i / 255.0);
      red[i] = static_cast<float>(0.2126 * linear);
      green[i] = static_cast<float>(0.7152 * linear);
      blue[i] = static_cast<float>(0.0722 * linear);
    }
  }
};

// Every 8-bit sample as a fraction of 255.
struct ByteFractions {
  std::array<float, 256> of;
  ByteFractions() {
    for (int i = 0; i < 256; ++i) of[i] = i / 255.0f;
  }
};

// Built when the program starts; nothing converts colours before main.
const ByteFractions kByteFractions;
const CurveTable kToLinear(srgb_to_linear);
const CurveTable kToEncoded(linear_to_srgb);
const WeightedSamples8 kWeighted8;

}  // namespace

bool image_size_allowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

float luminance_from_rgb16(std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
  if (red == green && green == blue) return red / 65535.0f;
  constexpr float kScale = 1 / 65535.0f;
  const float linear = 0.2126f * kToLinear.at(red * kScale) +
                       0.7152f * kToLinear.at(green * kScale) +
                       0.0722f * kToLinear.at(blue * kScale);
  return kToEncoded.at(linear);
}

float luminance_from_rgb8(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (red == green && green == blue) return red / 255.0f;
  return kToEncoded.at(kWeighted8.red[red] + kWeighted8.green[green] + kWeighted8.blue[blue]);
}

void luminance_from_rgb8_row(const std::uint8_t* samples, std::size_t count, std::size_t step,
                             float* out) {
  std::uint32_t last = ~std::uint32_t{0};  // no colour packs to this
  float lightness = 0;
  for (std::size_t x = 0; x < count; ++x, samples += step) {
    const std::uint32_t colour = std::uint32_t{samples[0]} | std::uint32_t{samples[1]} << 8 |
                                 std::uint32_t{samples[2]} << 16;
    if (colour != last) {
      last = colour;
      lightness = luminance_from_rgb8(samples[0], samples[1], samples[2]);
    }
    out[x] = lightness;
  }
}

void fractions_of_255_row(const std::uint8_t* samples, std::size_t count, std::size_t step,
                          float* out) {
  for (std::size_t x = 0; x < count; ++x) out[x] = kByteFractions.of[samples[x * step]];
}

}  // namespace portrait
