/*
 * Checks how sRGB samples become lightness, singly and by rows, and which image sizes are allowed.
 * The 16-bit function is held to known values, the 8-bit one is compared with it, and the row
 * functions are compared with single-pixel results.
 */
#include "image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace portrait {
namespace {

// The channel weights add up to 1, so equal channels keep their linear light and encode back to
// the value they came from.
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
  // Red and green together give 0.2126 + 0.7152 = 0.9278 in linear light, which encodes to about
  // 0.9676.
  EXPECT_NEAR(luminance_from_rgb16(65535, 65535, 0), 0.9676, 1e-3);
}

TEST(LuminanceFromRgb16, NearGreyColoursStayNearTheirGrey) {
  const float grey = luminance_from_rgb16(30000, 30000, 30000);
  // One step in a single channel may move the result by 1e-4 at most, so there is no jump between
  // greys and colours.
  EXPECT_NEAR(luminance_from_rgb16(30000, 30000, 30001), grey, 1e-4);
  EXPECT_NEAR(luminance_from_rgb16(30001, 30000, 30000), grey, 1e-4);
}

TEST(LuminanceFromRgb8, AgreesWithTheSixteenBitVersion) {
  // The steps 15, 17 and 51 all divide 255, so each channel reaches both 0 and 255.
  for (int red = 0; red < 256; red += 15) {
    for (int green = 0; green < 256; green += 17) {
      for (int blue = 0; blue < 256; blue += 51) {
        const auto r = static_cast<std::uint8_t>(red), g = static_cast<std::uint8_t>(green),
                   b = static_cast<std::uint8_t>(blue);
        // 257 stretches 8 bits to 16 exactly: 255 * 257 = 65535.
        EXPECT_NEAR(luminance_from_rgb8(r, g, b), luminance_from_rgb16(r * 257, g * 257, b * 257),
                    3e-5)
            << red << "," << green << "," << blue;
      }
    }
  }
}

TEST(LuminanceFromRgb8Row, GivesEachPixelItsOwnValue) {
  // RGBA pixels in runs of one to three, greys and colours, alpha varying within a run.
  std::vector<std::uint8_t> samples;
  // A fixed start gives the same pixels on every run, so a failing index can be looked up again.
  std::uint32_t noise = 5;
  while (samples.size() < 4 * 200) {
    noise = noise * 1664525u + 1013904223u;
    const auto red = static_cast<std::uint8_t>(noise >> 24);
    const auto green = static_cast<std::uint8_t>(noise & 4 ? red : noise >> 16);
    const auto blue = static_cast<std::uint8_t>(noise & 4 ? red : noise >> 8);
    // Counts up from noise % 3, so a remainder of 0 gives three equal colours with alpha 0, 100
    // and 200, and 2 gives one with alpha 200.
    for (std::uint32_t run = noise % 3; run < 3; ++run) {
      samples.insert(samples.end(), {red, green, blue, static_cast<std::uint8_t>(run * 100)});
    }
  }
  const std::size_t pixels = samples.size() / 4;
  std::vector<float> lightness(pixels), opacity(pixels);
  luminance_from_rgb8_row(samples.data(), pixels, 4, lightness.data());
  fractions_of_255_row(samples.data() + 3, pixels, 4, opacity.data());
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* pixel = &samples[4 * i];
    // Exact equality, not nearness: the row function must return the very float the single-pixel
    // one does.
    ASSERT_EQ(lightness[i], luminance_from_rgb8(pixel[0], pixel[1], pixel[2])) << "pixel " << i;
    ASSERT_EQ(opacity[i], pixel[3] / 255.0f) << "pixel " << i;
  }
  // Packed RGB, starting in the middle of a run.
  std::vector<std::uint8_t> rgb;
  for (std::size_t i = 1; i < pixels; ++i) {
    rgb.insert(rgb.end(), &samples[4 * i], &samples[4 * i + 3]);
  }
  std::vector<float> packed(pixels - 1);
  luminance_from_rgb8_row(rgb.data(), pixels - 1, 3, packed.data());
  EXPECT_EQ(packed, std::vector<float>(lightness.begin() + 1, lightness.end()));
}

TEST(ImageSizeAllowed, ChecksSidesAndArea) {
  struct Case {
    std::int64_t width, height;
    bool allowed;
  };
  // 16384x4096 and 8192x8192 have the same area, 67108864, the largest taken here. 8193x8192 fails
  // on area alone, and 16385x1 on its side alone.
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
