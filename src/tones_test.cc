#include "tones.h"

#include <gtest/gtest.h>

#include "painted_image_for_tests.h"

namespace portrait {
namespace {

struct Toned {
  Ground ground;
  Tones tones;
  std::vector<Cell> kinds;
};

Toned tone(const Image& image, double code_share = 0.1) {
  Toned t;
  const Raster raster = working_raster(image, image.width);
  t.ground = find_ground(raster);
  t.tones = find_tones(raster, ground_mask(raster, t.ground));
  t.kinds = choose_kinds(t.tones, t.ground, code_share, image.width * image.height, 1);
  return t;
}

// The kind of cell the tone under pixel (x, y) is drawn in.
Cell kind_at(const Toned& t, int width, int x, int y) {
  const std::uint8_t label = t.tones.labels[static_cast<std::size_t>(y) * width + x];
  return label == kGroundLabel ? Cell::kBlank : t.kinds[label - 1];
}

// Regions a viewer tells apart get different kinds of cell where they meet, and a region on
// the ground is never blank, whatever its lightness.
TEST(Tones, RegionsThatMeetGetDifferentKinds) {
  const Rgba light_blue{150, 190, 230}, dark_blue{40, 80, 160}, red{200, 40, 40},
      green{40, 130, 40}, orange{235, 120, 40};
  const struct {
    const char* what;
    Image image;
    int outer_x, outer_y, inner_x, inner_y;  // a pixel of each region
  } cases[] = {
      // A light-blue folder with a darker-blue house on it, on a transparent ground.
      {"house on a folder", painted_image(80, 60, [&](int x, int y) {
         if (x < 4 || x >= 76 || y < 6 || y >= 56) return kClear;
         return x >= 30 && x < 50 && y >= 20 && y < 44 ? dark_blue : light_blue;
       }), 10, 10, 40, 30},
      // A red gear on a green diamond: the lightness of the two is close, the colour is not.
      {"gear on a diamond", painted_image(80, 80, [&](int x, int y) {
         if (std::abs(x - 40) + std::abs(y - 40) > 38) return kWhite;
         return inside_ellipse(x, y, 40, 40, 14, 14) ? red : green;
       }), 40, 10, 40, 40},
      // White letters on an orange badge on white: the white inside is figure, told apart.
      {"letters on a badge", painted_image(80, 40, [&](int x, int y) {
         if (x < 4 || x >= 76 || y < 4 || y >= 36) return kWhite;
         return y >= 14 && y < 26 && x % 12 >= 2 && x % 12 < 8 ? kWhite : orange;
       }), 6, 6, 15, 20},
  };
  for (const auto& c : cases) {
    const Toned t = tone(c.image);
    const int width = c.image.width;
    EXPECT_EQ(t.tones.tones.size(), 2u) << c.what;
    EXPECT_NE(kind_at(t, width, c.outer_x, c.outer_y), kind_at(t, width, c.inner_x, c.inner_y))
        << c.what;
    EXPECT_NE(kind_at(t, width, c.outer_x, c.outer_y), Cell::kBlank) << c.what;
  }
}

// An orange crab on white is all middle tone by lightness; it is still the figure, in code.
TEST(Tones, AFigureOfOneMiddleToneIsCode) {
  const Image crab = painted_image(60, 40, [](int x, int y) {
    return inside_ellipse(x, y, 30, 20, 22, 14) ? Rgba{235, 120, 40} : kWhite;
  });
  const Toned t = tone(crab);
  ASSERT_EQ(t.tones.tones.size(), 1u);
  EXPECT_EQ(t.kinds[0], Cell::kCode);
}

// Dark is code and light blank or fill, as the picture has it, unless the dark is too small to
// hold the program even at twice the width: then the larger light region is code and the dark
// drawn apart from it, in fill.
TEST(Tones, CodeFollowsTheDarkUnlessItIsTooSmall) {
  const Image ringed = painted_image(80, 80, [](int x, int y) {
    if (!inside_ellipse(x, y, 40, 40, 38, 38)) return kWhite;
    return inside_ellipse(x, y, 40, 40, 34, 34) ? Rgba{170, 170, 170} : Rgba{20, 20, 20};
  });
  const Toned little_needed = tone(ringed, 0.1);
  ASSERT_EQ(little_needed.tones.tones.size(), 2u);
  EXPECT_EQ(little_needed.kinds[0], Cell::kCode);  // the dark ring
  EXPECT_NE(little_needed.kinds[1], Cell::kCode);  // the grey disc: fill, or cut out
  const Toned much_needed = tone(ringed, 0.8);
  EXPECT_EQ(much_needed.kinds[1], Cell::kCode);
  EXPECT_EQ(much_needed.kinds[0], Cell::kFill);
}

TEST(Tones, LightFigureOnDarkGroundIsCode) {
  const Image moon = painted_image(60, 60, [](int x, int y) {
    return inside_ellipse(x, y, 30, 30, 25, 25) ? Rgba{240, 240, 200} : Rgba{10, 10, 30};
  });
  const Toned t = tone(moon);
  ASSERT_TRUE(t.ground.found);
  ASSERT_EQ(t.tones.tones.size(), 1u);
  EXPECT_EQ(t.kinds[0], Cell::kCode);
  EXPECT_EQ(kind_at(t, 60, 2, 2), Cell::kBlank);
}

}  // namespace
}  // namespace portrait
