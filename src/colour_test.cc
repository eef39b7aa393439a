#include "colour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace portrait {
namespace {

// Published L*a*b* (D65) values of sRGB colours.
TEST(Colour, LabOfSrgbColoursMatchesTheirPublishedValues) {
  const struct {
    int red, green, blue;
    float l, a, b;
  } cases[] = {
      {255, 255, 255, 100, 0, 0},
      {0, 0, 0, 0, 0, 0},
      {128, 128, 128, 53.59f, 0, 0},
      {255, 0, 0, 53.24f, 80.09f, 67.20f},
      {0, 255, 0, 87.73f, -86.18f, 83.18f},
      {0, 0, 255, 32.30f, 79.19f, -107.86f},
      {1, 1, 1, 0.27f, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.red << "," << c.green << "," << c.blue);
    const Lab lab =
        lab_from_rgb8(static_cast<std::uint8_t>(c.red), static_cast<std::uint8_t>(c.green),
                      static_cast<std::uint8_t>(c.blue));
    EXPECT_NEAR(lab.l, c.l, 0.02);
    EXPECT_NEAR(lab.a, c.a, 0.02);
    EXPECT_NEAR(lab.b, c.b, 0.02);
  }
}

// The quick cube root agrees with the library's wherever colours take it, and beyond.
TEST(Colour, CubeRootAgreesWithTheLibrarysToDoublePrecision) {
  for (double t : {216.0 / 24389, 0.01, 0.05, 0.1, 0.2, 1.0 / 3, 0.5, 0.75, 0.95047, 1.0, 1.08883,
                   1e-6, 2.0, 27.0, 1e6}) {
    EXPECT_NEAR(cube_root(t), std::cbrt(t), 1e-14 * std::cbrt(t)) << t;
  }
  for (int i = 1; i <= 10000; ++i) {
    const double t = i / 8000.0;
    ASSERT_NEAR(cube_root(t), std::cbrt(t), 1e-14 * std::cbrt(t)) << t;
  }
}

// A step in lightness looks further than the same step in hue.
TEST(Colour, DistanceCountsLightnessHalfAgainAsMuchAsHue) {
  const Lab grey{50, 0, 0};
  EXPECT_FLOAT_EQ(colour_distance(grey, Lab{60, 0, 0}), 15);
  EXPECT_FLOAT_EQ(colour_distance(grey, Lab{50, 10, 0}), 10);
  EXPECT_FLOAT_EQ(colour_distance(grey, Lab{50, 0, -10}), 10);
  EXPECT_FLOAT_EQ(colour_distance(Lab{50, 3, 0}, Lab{54, 3, 3}), std::sqrt(36.0f + 9.0f));
  EXPECT_FLOAT_EQ(colour_distance(Lab{20, 5, 5}, Lab{20, 5, 5}), 0);
}

}  // namespace
}  // namespace portrait
