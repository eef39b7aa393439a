#include "colour.h"

#include <cmath>
#include <cstring>

#include "image.h"

namespace portrait {

namespace {

// The CIE L*a*b* function of a tristimulus value relative to the white point's.
double lab_curve(double t) {
  constexpr double kEpsilon = 216.0 / 24389, kKappa = 24389.0 / 27;
  return t > kEpsilon ? cube_root(t) : (kKappa * t + 16) / 116;
}

}  // namespace

double cube_root(double t) {
  // A third of the exponent, in the bits, is within a tenth of the root; each step of Halley's
  // method triples the correct bits.
  std::uint64_t bits;
  std::memcpy(&bits, &t, sizeof bits);
  bits = bits / 3 + 0x2a9f7893782da1ceULL;
  double root;
  std::memcpy(&root, &bits, sizeof root);
  for (int step = 0; step < 2; ++step) {
    const double cube = root * root * root;
    root *= (cube + 2 * t) / (2 * cube + t);
  }
  return root;
}

float colour_distance(const Lab& one, const Lab& other) {
  const float dl = 1.5f * (one.l - other.l), da = one.a - other.a, db = one.b - other.b;
  return std::sqrt(dl * dl + da * da + db * db);
}

const std::array<double, 256>& linear_light_of_samples() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> values{};
    for (int i = 0; i < 256; ++i) values[i] = srgb_to_linear(i / 255.0);
    return values;
  }();
  return table;
}

Lab lab_from_linear(double red, double green, double blue) {
  const double x = (0.4124564 * red + 0.3575761 * green + 0.1804375 * blue) / 0.95047;
  const double y = 0.2126729 * red + 0.7151522 * green + 0.0721750 * blue;
  const double z = (0.0193339 * red + 0.1191920 * green + 0.9503041 * blue) / 1.08883;
  const double fx = lab_curve(x), fy = lab_curve(y), fz = lab_curve(z);
  return {static_cast<float>(116 * fy - 16), static_cast<float>(500 * (fx - fy)),
          static_cast<float>(200 * (fy - fz))};
}

Lab lab_from_rgb8(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const auto& linear = linear_light_of_samples();
  return lab_from_linear(linear[red], linear[green], linear[blue]);
}

}  // namespace portrait
