#include "working_raster.h"

#include <gtest/gtest.h>

#include "painted_image_for_tests.h"

namespace portrait {
namespace {

TEST(WorkingRaster, AveragesLargeImagesAndRepeatsSmallOnes) {
  // Half black, half white: shrunk, the halves stay; the pixel on the edge is between.
  const Image halves = painted_image(100, 10, [](int x, int) { return x < 50 ? kBlack : kWhite; });
  const Raster small = working_raster(halves, 40);  // 20 x 2
  ASSERT_EQ(small.width, 20);
  EXPECT_NEAR(small.colour[0].l, 0, 0.5);
  EXPECT_NEAR(small.colour[19].l, 100, 0.5);
  // A 2x2 checker grown to 20x20 keeps hard edges: no grey appears.
  const Image checker =
      painted_image(2, 2, [](int x, int y) { return (x + y) % 2 ? kBlack : kWhite; });
  const Raster large = working_raster(checker, 400);
  ASSERT_EQ(large.width, 20);
  for (const Lab& c : large.colour) EXPECT_TRUE(c.l < 1 || c.l > 99) << c.l;
  // An image without colour is grey from its lightness.
  Image grey;
  grey.width = grey.height = 1;
  grey.luminance = {0.5f};
  grey.alpha = {1.0f};
  const Lab mid = working_raster(grey, 1).colour[0];
  EXPECT_NEAR(mid.a, 0, 0.01);
  EXPECT_NEAR(mid.l, lab_from_rgb8(128, 128, 128).l, 0.5);
}

}  // namespace
}  // namespace portrait
