#include "ground.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "painted_image_for_tests.h"

namespace portrait {
namespace {

// How many of the raster's pixels are ground.
std::size_t ground_pixels(const Image& image, Ground* found = nullptr) {
  const Raster raster = working_raster(image, image.width);
  const Ground ground = find_ground(raster);
  if (found) *found = ground;
  const std::vector<bool> mask = ground_mask(raster, ground);
  return static_cast<std::size_t>(std::count(mask.begin(), mask.end(), true));
}

TEST(Ground, FindsTheGroundByTransparencyOrByTheBordersColour) {
  const Rgba grey{128, 128, 128}, orange{235, 120, 40};
  const struct {
    const char* what;
    Image image;
    bool found, transparent;
    std::size_t ground;  // pixels
  } cases[] = {
      // A 20x20 square on a 40x40 ground: 1200 ground pixels.
      {"a logo on white",
       painted_image(
           40, 40,
           [&](int x, int y) { return x >= 10 && x < 30 && y >= 10 && y < 30 ? orange : kWhite; }),
       true, false, 1200},
      {"a badge on grey",
       painted_image(
           40, 40,
           [&](int x, int y) { return x >= 10 && x < 30 && y >= 10 && y < 30 ? kWhite : grey; }),
       true, false, 1200},
      {"an icon on transparency",
       painted_image(
           40, 40,
           [&](int x, int y) { return x >= 10 && x < 30 && y >= 10 && y < 30 ? kWhite : kClear; }),
       true, true, 1200},
      // Transparent holes in an opaque tile: the holes are the ground, the tile's edge is not.
      {"a tile with transparent joints",
       painted_image(40, 40, [&](int x, int) { return x % 10 == 0 ? kClear : kBlack; }), true, true,
       160},
      // Every border pixel a different grey: no ground, all figure.
      {"a photo to its edges",
       painted_image(40, 40,
                     [](int x, int y) {
                       const int v = (x * 37 + y * 91) % 256;
                       return Rgba{v, v, v};
                     }),
       false, false, 0},
      // One colour throughout is a swatch, all figure, not a blank picture.
      {"one colour", painted_image(40, 40, [&](int, int) { return orange; }), true, false, 0},
      // Grey bands on three sides of the border, under it all but over three fifths of it.
      {"a photo banded on three sides",
       painted_image(40, 40,
                     [&](int x, int y) {
                       if (y == 0 || y == 39 || x == 39) return grey;
                       const int v = (x * 37 + y * 91) % 256;
                       return Rgba{v, v, v};
                     }),
       true, false, 149},
  };
  for (const auto& c : cases) {
    Ground ground;
    EXPECT_EQ(ground_pixels(c.image, &ground), c.ground) << c.what;
    EXPECT_EQ(ground.found, c.found) << c.what;
    EXPECT_EQ(ground.transparent, c.transparent) << c.what;
  }
  // Of an opaque image, the ground found from its border's pixels alone is the whole raster's,
  // kept pixel for pixel or shrunk.
  for (const auto& c : cases) {
    if (c.transparent) continue;
    for (int most_width : {40, 17}) {
      const Raster whole = working_raster(c.image, most_width);
      const Ground expected = find_ground(whole);
      const Ground got = find_ground(
          opaque_working_raster_at(c.image, most_width, border_pixels(whole.width, whole.height)));
      EXPECT_EQ(got.found, expected.found) << c.what << " at " << most_width;
      EXPECT_EQ(got.colour.l, expected.colour.l) << c.what << " at " << most_width;
      EXPECT_EQ(got.colour.a, expected.colour.a) << c.what << " at " << most_width;
      EXPECT_EQ(got.colour.b, expected.colour.b) << c.what << " at " << most_width;
    }
  }
}

// A thin frame round a picture (a splash screen's rule) is not its ground: the colour inside it
// is, and the frame is ground too. A border whose colour goes on inwards is the ground itself, a
// frame too wide is a border, and a frame round many colours (a photo) leaves the frame's colour
// the ground, as before.
TEST(Ground, TakesTheColourInsideAThinFrame) {
  const Rgba rule{135, 135, 185}, blend{190, 190, 220}, panel{240, 240, 255}, ink{30, 30, 60};
  // A 64x64 picture: a `width`-pixel frame (its innermost ring `inner` instead), a panel inside
  // it and a 20x20 dark square in the middle of the panel, or noise for a photo.
  const auto framed = [&](int width, Rgba inner, bool photo) {
    return painted_image(64, 64, [=](int x, int y) {
      const int depth = std::min({x, y, 63 - x, 63 - y});
      if (depth < width - 1) return rule;
      if (depth == width - 1) return inner;
      if (photo) {
        const int v = (x * 37 + y * 91) % 256;
        return Rgba{v, v, v};
      }
      return x >= 22 && x < 42 && y >= 22 && y < 42 ? ink : panel;
    });
  };
  const struct {
    const char* what;
    Image image;
    int frame;
    Rgba ground;         // its colour
    std::size_t figure;  // pixels
  } cases[] = {
      {"a rule a pixel wide", framed(1, rule, false), 1, panel, 400},
      {"a rule two pixels wide", framed(2, rule, false), 2, panel, 400},
      {"a rule a pixel wide, blended at its inner edge", framed(2, blend, false), 2, panel, 400},
      {"no frame: the panel to the edge", framed(0, rule, false), 0, panel, 400},
      {"a band too wide to be a frame (the widest is 2)", framed(3, rule, false), 0, rule, 58 * 58},
      {"a rule round a photo", framed(1, rule, true), 0, rule, 62 * 62},
  };
  for (const auto& c : cases) {
    const Raster raster = working_raster(c.image, 64);
    const Ground ground = find_ground(raster);
    EXPECT_TRUE(ground.found) << c.what;
    EXPECT_EQ(ground.frame, c.frame) << c.what;
    const Raster colour =
        working_raster(painted_image(1, 1, [&](int, int) { return c.ground; }), 1);
    EXPECT_NEAR(ground.colour.l, colour.colour[0].l, 0.5) << c.what;
    const std::vector<bool> mask = ground_mask(raster, ground);
    EXPECT_EQ(static_cast<std::size_t>(std::count(mask.begin(), mask.end(), false)), c.figure)
        << c.what;
  }
}

// A gradient taken for a ground (a glow in a dark wallpaper) fades into the figure the tolerance
// leaves: the ground cut from it meets the figure at no edge. A figure with an edge, sharp or
// blended over a pixel, on a flat ground or a ground of fine grain, does not fade.
TEST(Ground, AGradientFadesIntoItsFigureAFigureWithAnEdgeDoesNot) {
  const auto radius = [](int x, int y) { return std::hypot(x - 31.5, y - 31.5); };
  const auto grey = [](double v) {
    const int level = static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
    return Rgba{level, level, level};
  };
  const struct {
    const char* what;
    Image image;
    bool fades;
  } cases[] = {
      {"a glow fading to dark at the border",
       painted_image(64, 64, [&](int x, int y) { return grey(200 - 3.5 * radius(x, y)); }), true},
      {"a dark disc on a light ground",
       painted_image(64, 64, [&](int x, int y) { return grey(radius(x, y) < 20 ? 30 : 230); }),
       false},
      {"a dark disc whose edge is blended over a pixel",
       painted_image(64, 64,
                     [&](int x, int y) {
                       return grey(30 + 200 * std::clamp(radius(x, y) - 19.5, 0.0, 1.0));
                     }),
       false},
      {"a dark disc on a light ground of fine grain",
       painted_image(64, 64,
                     [&](int x, int y) {
                       return grey(radius(x, y) < 20 ? 30 : 226 + camera_grain(x, y, 4));
                     }),
       false},
  };
  for (const auto& c : cases) {
    const Raster raster = working_raster(c.image, 64);
    const Ground ground = find_ground(raster);
    ASSERT_TRUE(ground.found) << c.what;  // each has a ground of one colour at its border
    EXPECT_EQ(fades_into_figure(raster, ground_mask(raster, ground)), c.fades) << c.what;
  }
}

// The ground reaches through a winding corridor, up, down and back along it, however the
// corridor turns; a pocket of its colour sealed off from it is figure.
TEST(Ground, ReachesAlongAWindingCorridor) {
  for (const bool from_below : {false, true}) {
    const auto paint = [&](int x, int y) {
      const bool pocket_wall =
          x >= 2 && x <= 6 && y >= 2 && y <= 6 && (x == 2 || x == 6 || y == 2 || y == 6);
      if (pocket_wall) return kBlack;
      if (x < 10 || x > 49 || y < 10 || y > 49) return kWhite;
      // The box's walls, with a way in at the top or the bottom of its left wall.
      if (x == 10) return y == (from_below ? 48 : 11) ? kWhite : kBlack;
      if (x == 49 || y == 10 || y == 49) return kBlack;
      // Walls across it, each open at alternate ends, so the corridor winds from side to side.
      if (y % 3 == 1)
        return (y / 3) % 2 == 0 ? (x >= 47 ? kWhite : kBlack) : (x <= 12 ? kWhite : kBlack);
      return kWhite;
    };
    std::size_t white = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) white += paint(x, y).red == 255;
    }
    const std::size_t pocket = 9;
    EXPECT_EQ(ground_pixels(painted_image(60, 60, paint)), white - pocket)
        << (from_below ? "entered from below" : "entered from above");
  }
}

// The white inside a ring on a white ground is figure: the ground is only what the border
// reaches through its colour.
TEST(Ground, GroundColourEnclosedByTheFigureIsFigure) {
  const Image ring = painted_image(60, 60, [](int x, int y) {
    return inside_ellipse(x, y, 30, 30, 25, 25) && !inside_ellipse(x, y, 30, 30, 15, 15)
               ? Rgba{20, 60, 200}
               : kWhite;
  });
  const Raster raster = working_raster(ring, 60);
  const std::vector<bool> mask = ground_mask(raster, find_ground(raster));
  EXPECT_TRUE(mask[0]);              // a corner
  EXPECT_FALSE(mask[30 * 60 + 30]);  // the centre, white like the ground
  EXPECT_FALSE(mask[30 * 60 + 10]);  // the ring
}

// A pixel the border reaches is ground up to kGroundTolerance from the ground's colour, that
// distance itself included, and figure beyond it by the least step a float can take.
TEST(Ground, TakesColoursUpToTheToleranceAsGround) {
  const Lab ground_colour{60, 0, -20};
  const struct {
    float a_off;  // the middle pixel's distance in a from the ground's colour
    bool ground;
  } cases[] = {
      {0, true},   {13.5f, true}, {14, true}, {std::nextafter(14.0f, 15.0f), false},
      {-14, true}, {20, false},
  };
  for (const auto& c : cases) {
    // A row of ground, the pixel, a dark figure pixel and ground, and a row of ground.
    Raster raster;
    raster.width = 4;
    raster.height = 3;
    raster.colour.assign(12, ground_colour);
    raster.alpha.assign(12, 1.0f);
    raster.colour[5].a += c.a_off;
    raster.colour[6] = Lab{0, 0, 0};
    const std::vector<bool> mask = ground_mask(raster, Ground{true, false, ground_colour});
    EXPECT_EQ(mask[5], c.ground) << "a off by " << c.a_off;
    EXPECT_FALSE(mask[6]);
  }
}

}  // namespace
}  // namespace portrait
