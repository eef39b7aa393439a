#include "image.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

TEST(LuminanceFromRgb16, GreysKeepTheirValue) {
  for (int value : {0, 1, 257, 32768, 65534, 65535}) {
    const auto v = static_cast<std::uint16_t>(value);
    EXPECT_FLOAT_EQ(luminance_from_rgb16(v, v, v), value / 65535.0f) << value;
  }
}

TEST(LuminanceFromRgb16, PrimariesFollowRec709OnLinearLight) {
  // sRGB encodings of the relative luminances 0.2126, 0.7152 and 0.0722.
  EXPECT_NEAR(luminance_from_rgb16(65535, 0, 0), 0.4984, 1e-3);
  EXPECT_NEAR(luminance_from_rgb16(0, 65535, 0), 0.8625, 1e-3);
  EXPECT_NEAR(luminance_from_rgb16(0, 0, 65535), 0.2979, 1e-3);
  EXPECT_NEAR(luminance_from_rgb16(65535, 65535, 0), 0.9676, 1e-3);
}

TEST(LuminanceFromRgb16, NearGreyColoursStayNearTheirGrey) {
  const float grey = luminance_from_rgb16(30000, 30000, 30000);
  EXPECT_NEAR(luminance_from_rgb16(30000, 30000, 30001), grey, 1e-4);
  EXPECT_NEAR(luminance_from_rgb16(30001, 30000, 30000), grey, 1e-4);
}

TEST(LuminanceFromRgb8, AgreesWithTheSixteenBitVersion) {
  for (int red = 0; red < 256; red += 15) {
    for (int green = 0; green < 256; green += 17) {
      for (int blue = 0; blue < 256; blue += 51) {
        const auto r = static_cast<std::uint8_t>(red), g = static_cast<std::uint8_t>(green),
                   b = static_cast<std::uint8_t>(blue);
        EXPECT_NEAR(luminance_from_rgb8(r, g, b), luminance_from_rgb16(r * 257, g * 257, b * 257),
                    3e-5)
            << red << "," << green << "," << blue;
      }
    }
  }
}

TEST(ImageSizeAllowed, ChecksSidesAndArea) {
  struct Case {
    std::int64_t width, height;
    bool allowed;
  };
  const Case cases[] = {
      {1, 1, true},         {16384, 4096, true}, {4096, 16384, true}, {0, 5, false},
      {5, 0, false},        {-1, 5, false},      {16385, 1, false},   {1, 16385, false},
      {16384, 4097, false}, {8193, 8192, false}, {8192, 8192, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(image_size_allowed(c.width, c.height), c.allowed) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace portrait
