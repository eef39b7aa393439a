#include "box_shrink.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

// Shrinks rows of RGBA (or RGB) samples by a factor.
Image shrink(const std::vector<std::vector<std::uint8_t>>& rows, int bands, int factor) {
  const int width = static_cast<int>(rows.front().size()) / bands;
  BoxShrink box(width, static_cast<int>(rows.size()), bands, factor);
  for (const auto& row : rows) box.add_row(row.data());
  return std::move(box).result();
}

TEST(BoxShrink, AveragesColourByOpacitySoThatTransparencyAddsNone) {
  // One 2x2 box: opaque black, transparent white, opaque red at half opacity, transparent green.
  const Image image =
      shrink({{0, 0, 0, 255, 255, 255, 255, 0}, {255, 0, 0, 128, 0, 255, 0, 0}}, 4, 2);
  ASSERT_EQ(image.width, 1);
  ASSERT_EQ(image.height, 1);
  EXPECT_NEAR(image.alpha[0], (255 + 128) / (4 * 255.0), 1e-6);
  // Black weighted 255, red 128: (255 * 128) / 383 red, no green or blue.
  EXPECT_EQ(image.rgb, (std::vector<std::uint8_t>{85, 0, 0}));
  EXPECT_FLOAT_EQ(image.luminance[0], luminance_from_rgb8(85, 0, 0));
}

TEST(BoxShrink, AveragesWhatTheEdgeBoxesHold) {
  // 5x3 grey-as-RGB pixels by 2: boxes of 2x2, 1x2 at the right, 2x1 at the bottom, 1x1 corner.
  std::vector<std::vector<std::uint8_t>> rows;
  for (int y = 0; y < 3; ++y) {
    rows.emplace_back();
    for (int x = 0; x < 5; ++x) {
      const std::uint8_t grey = static_cast<std::uint8_t>(10 * (5 * y + x));
      rows.back().insert(rows.back().end(), {grey, grey, grey});
    }
  }
  const Image image = shrink(rows, 3, 2);
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  const std::uint8_t expected[] = {30, 50, 65, 105, 125, 140};  // (0 + 10 + 50 + 60) / 4, ..
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image.rgb[3 * i], expected[i]) << "pixel " << i;
  EXPECT_EQ(image.alpha, std::vector<float>(6, 1.0f));
}

TEST(BoxShrink, FactorOneKeepsEveryPixel) {
  const Image image = shrink({{1, 2, 3, 255, 200, 100, 50, 51}}, 4, 1);
  EXPECT_EQ(image.rgb, (std::vector<std::uint8_t>{1, 2, 3, 200, 100, 50}));
  EXPECT_EQ(image.alpha, (std::vector<float>{1.0f, 51 / 255.0f}));
}

// Each pixel kept keeps its colour and its opacity; a wholly transparent one has no colour.
TEST(BoxShrink, FactorOneKeepsEachPixelsColourAndOpacity) {
  const struct {
    std::vector<std::uint8_t> row;
    int bands;
    std::vector<std::uint8_t> rgb;
    std::vector<float> alpha;
  } cases[] = {
      {{9, 8, 7, 0, 9, 8, 7, 1, 250, 3, 128, 128},
       4,
       {0, 0, 0, 9, 8, 7, 250, 3, 128},
       {0.0f, 1 / 255.0f, 128 / 255.0f}},
      {{1, 2, 3, 4, 5, 6}, 3, {1, 2, 3, 4, 5, 6}, {1.0f, 1.0f}},
  };
  for (const auto& c : cases) {
    const Image image = shrink({c.row, c.row}, c.bands, 1);
    std::vector<std::uint8_t> rgb = c.rgb;
    rgb.insert(rgb.end(), c.rgb.begin(), c.rgb.end());
    std::vector<float> alpha = c.alpha;
    alpha.insert(alpha.end(), c.alpha.begin(), c.alpha.end());
    EXPECT_EQ(image.rgb, rgb) << c.bands << " bands";
    EXPECT_EQ(image.alpha, alpha) << c.bands << " bands";
    EXPECT_EQ(image.height, 2);
  }
}

TEST(BoxFactor, FitsTheBoxInWholeBoxes) {
  struct Case {
    int width, height, box_width, box_height, factor;
  } cases[] = {
      {4096, 4096, 640, 2560, 6}, {6000, 4000, 640, 2560, 9}, {500, 100000, 640, 2560, 39},
      {300, 200, 640, 2560, 1},   {640, 640, 640, 2560, 1},   {1279, 10, 640, 2560, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box_factor(c.width, c.height, c.box_width, c.box_height), c.factor)
        << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace portrait
