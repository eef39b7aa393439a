#include "working_raster.h"

#include <gtest/gtest.h>

#include "painted_image_for_tests.h"

namespace portrait {
namespace {

TEST(WorkingRaster, AveragesWideImagesAndKeepsNarrowOnes) {
  // Half black, half white: shrunk, the halves stay; the pixel on the edge is between.
  const Image halves = painted_image(100, 10, [](int x, int) { return x < 50 ? kBlack : kWhite; });
  const Raster small = working_raster(halves, 20);
  ASSERT_EQ(small.width, 20);
  ASSERT_EQ(small.height, 2);
  EXPECT_NEAR(small.colour[0].l, 0, 0.5);
  EXPECT_NEAR(small.colour[19].l, 100, 0.5);
  // A 2x2 checker is kept pixel for pixel, however wide a raster it may have.
  const Image checker =
      painted_image(2, 2, [](int x, int y) { return (x + y) % 2 ? kBlack : kWhite; });
  const Raster kept = working_raster(checker, 400);
  ASSERT_EQ(kept.width, 2);
  ASSERT_EQ(kept.height, 2);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(kept.colour[i].l, (i == 1 || i == 2) ? 0 : 100, 0.01);
  // An image without colour is grey from its lightness.
  Image grey;
  grey.width = grey.height = 1;
  grey.luminance = {0.5f};
  grey.alpha = {1.0f};
  const Lab mid = working_raster(grey, 1).colour[0];
  EXPECT_NEAR(mid.a, 0, 0.01);
  EXPECT_NEAR(mid.l, lab_from_rgb8(128, 128, 128).l, 0.5);
}

// Kept pixel for pixel, every pixel has its own colour, however many share it: a colour met
// again is not mistaken for another seen before it.
TEST(WorkingRaster, EachPixelKeepsItsColour) {
  const Image many = painted_image(64, 64, [](int x, int y) {
    return Rgba{x * 4, y * 4, (x * y) & 255};
  });
  const Raster raster = working_raster(many, 64);
  ASSERT_EQ(raster.colour.size(), 64u * 64u);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const Lab expected =
          lab_from_rgb8(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                        static_cast<std::uint8_t>((x * y) & 255));
      const Lab& got = raster.colour[static_cast<std::size_t>(y) * 64 + x];
      ASSERT_EQ(got.l, expected.l) << x << "," << y;
      ASSERT_EQ(got.a, expected.a) << x << "," << y;
      ASSERT_EQ(got.b, expected.b) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace portrait
