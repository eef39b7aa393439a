#include "working_raster.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

// Found for a few pixels of an opaque image, each pixel has the colour the whole raster gives it,
// shrunk or kept pixel for pixel, in colour or grey; the size is the whole raster's.
TEST(WorkingRaster, AFewPixelsFoundAreThoseOfTheWholeRaster) {
  Image grey;
  grey.width = 45;
  grey.height = 31;
  for (int i = 0; i < grey.width * grey.height; ++i) {
    grey.luminance.push_back(static_cast<float>((i * 37) % 101) / 100);
    grey.alpha.push_back(1.0f);
  }
  const struct {
    const char* what;
    Image image;
    int most_width;
  } cases[] = {
      {"many colours, kept",
       painted_image(64, 64,
                     [](int x, int y) {
                       return Rgba{x * 4, y * 4, (x * y) & 255};
                     }),
       64},
      {"many colours, shrunk",
       painted_image(64, 64,
                     [](int x, int y) {
                       return Rgba{x * 4, y * 4, (x * y) & 255};
                     }),
       20},
      {"an odd size shrunk unevenly",
       painted_image(37, 23,
                     [](int x, int y) {
                       return Rgba{(x * 29) & 255, (y * 53) & 255, (x + y) * 5};
                     }),
       10},
      {"grey, kept", grey, 45},
      {"grey, shrunk", grey, 16},
  };
  for (const auto& c : cases) {
    const Raster whole = working_raster(c.image, c.most_width);
    EXPECT_EQ(working_raster_size(c.image, c.most_width), std::make_pair(whole.width, whole.height))
        << c.what;
    std::vector<std::size_t> pixels;
    for (std::size_t i = 0; i < whole.colour.size(); i += 3) pixels.push_back(i);
    const Raster few = opaque_working_raster_at(c.image, c.most_width, pixels);
    ASSERT_EQ(few.width, whole.width) << c.what;
    ASSERT_EQ(few.height, whole.height) << c.what;
    EXPECT_EQ(few.alpha, whole.alpha) << c.what;
    for (std::size_t i = 0; i < whole.colour.size(); ++i) {
      const Lab expected = i % 3 == 0 ? whole.colour[i] : Lab{};
      ASSERT_EQ(few.colour[i].l, expected.l) << c.what << ", pixel " << i;
      ASSERT_EQ(few.colour[i].a, expected.a) << c.what << ", pixel " << i;
      ASSERT_EQ(few.colour[i].b, expected.b) << c.what << ", pixel " << i;
    }
  }
}

}  // namespace
}  // namespace portrait
