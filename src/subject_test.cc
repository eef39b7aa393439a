#include "subject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "painted_image_for_tests.h"
#include "working_raster.h"

namespace portrait {
namespace {

constexpr int kWidth = 240, kHeight = 180;

// A sample kept to 0..255.
int sample(int value) { return std::max(0, std::min(255, value)); }

// A leafy surround: greens and browns in blotches and grain, darker and lighter all over, to
// every edge of the photo.
Rgba leaves(int x, int y) {
  const double blotch = std::sin(x / 6.0) * std::cos(y / 5.0) + 0.5 * std::sin((x + y) / 9.0);
  const int shade = static_cast<int>(40 * blotch) + camera_grain(x, y, 14);
  return {sample(70 + shade), sample(105 + shade + camera_grain(x + 5, y, 6)),
          sample(55 + shade / 2)};
}

// An animal's face (an ellipse) with two eyes: orange, lighter than the leaves, with dark eyes;
// or dark brown, darker than them, with light eyes.
Rgba face(int x, int y, double cx, double cy, bool dark) {
  if (inside_ellipse(x, y, cx - 20, cy - 10, 8, 6) ||
      inside_ellipse(x, y, cx + 20, cy - 10, 8, 6)) {
    return dark ? Rgba{sample(230 + camera_grain(x, y, 8)), 225, 200}
                : Rgba{sample(30 + camera_grain(x, y, 8)), 25, 20};
  }
  if (dark) return {sample(55 + camera_grain(x, y, 8)), sample(35 + camera_grain(y, x, 6)), 25};
  return {sample(225 + camera_grain(x, y, 12)), sample(140 + camera_grain(y, x, 10)), 60};
}

// A photo of the face at (cx, cy), radii rx x ry, on the leaves.
Image face_on_leaves(double cx, double cy, double rx, double ry, bool dark = false) {
  return painted_image(kWidth, kHeight, [=](int x, int y) {
    return inside_ellipse(x, y, cx, cy, rx, ry) ? face(x, y, cx, cy, dark) : leaves(x, y);
  });
}

// The map's value over pixel (x, y) of the photo.
float at(const GreyMap& map, int x, int y) {
  const int column = std::min(map.width - 1, x * map.width / kWidth);
  const int row = std::min(map.height - 1, y * map.height / kHeight);
  return map.values[static_cast<std::size_t>(row) * map.width + column];
}

TEST(Subject, FindsTheSubjectOnATexturedSurround) {
  const struct {
    const char* name;
    Image photo;
    struct Place {
      int x, y;
    } subject[2], surroundings[3];
  } cases[] = {
      {"a face in the middle",
       face_on_leaves(120, 90, 50, 45),
       {{120, 90}, {100, 110}},
       {{15, 15}, {225, 165}, {30, 90}}},
      {"a face off the middle, reaching the bottom and the left edges",
       face_on_leaves(60, 140, 70, 60),
       {{60, 140}, {20, 170}},
       {{200, 20}, {225, 160}, {120, 15}}},
  };
  for (const auto& c : cases) {
    const GreyMap subject = photo_subject(working_raster(c.photo, kWidth));
    ASSERT_FALSE(subject.values.empty()) << c.name;
    EXPECT_LE(std::max(subject.width, subject.height), kSubjectMapSide) << c.name;
    for (const auto& p : c.subject) {
      EXPECT_GT(at(subject, p.x, p.y), 0.8f) << c.name << ": the subject at " << p.x << "," << p.y;
    }
    for (const auto& p : c.surroundings) {
      EXPECT_LT(at(subject, p.x, p.y), 0.2f)
          << c.name << ": the surroundings at " << p.x << "," << p.y;
    }
  }
}

TEST(Subject, FindsNothingWhereNothingStandsApart) {
  const struct {
    const char* name;
    Image photo;
  } cases[] = {
      {"leaves only", painted_image(kWidth, kHeight, leaves)},
      {"a flat grey with grain", painted_image(kWidth, kHeight,
                                               [](int x, int y) {
                                                 const int v = sample(128 + camera_grain(x, y, 3));
                                                 return Rgba{v, v, v};
                                               })},
      {"nothing", Image{}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(photo_subject(working_raster(c.photo, kWidth)).values.empty()) << c.name;
  }
}

// The photo's lightness, 0..1, as tones.
GreyMap tones_of(const Image& image) {
  GreyMap tones;
  tones.width = image.width;
  tones.height = image.height;
  tones.values = image.luminance;
  return tones;
}

TEST(Subject, MovesTheSurroundingsAwayFromTheSubjectsToneKeepingTheirTextureAndTheSubject) {
  const struct {
    const char* name;
    bool dark_face;
    double towards_light;  // how the leaves move: +1 lighter, -1 darker
  } cases[] = {
      {"a dark face: the leaves lighter", true, 1},
      {"an orange face, lighter than the leaves: the leaves darker", false, -1},
  };
  for (const auto& c : cases) {
    const Image photo = face_on_leaves(120, 90, 50, 45, c.dark_face);
    const GreyMap before = tones_of(photo);
    GreyMap after = before;
    set_subject_apart(after, photo_subject(working_raster(photo, kWidth)));
    // Over a patch of the leaves: moved on the whole, each tone the same way, and still darker
    // and lighter in places.
    double moved = 0;
    float darkest = 1, lightest = 0;
    int count = 0, wrong_way = 0;
    for (int y = 5; y < 40; ++y) {
      for (int x = 5; x < 60; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
        const double change = (after.values[i] - before.values[i]) * c.towards_light;
        moved += change;
        wrong_way += change < 0;
        darkest = std::min(darkest, after.values[i]);
        lightest = std::max(lightest, after.values[i]);
        ++count;
      }
    }
    EXPECT_GT(moved / count, 0.05) << c.name;
    EXPECT_EQ(wrong_way, 0) << c.name;
    EXPECT_GT(lightest - darkest, 0.1f) << c.name << ": the leaves keep their texture";
    // The face and its eyes keep their tones.
    for (const auto& p : {std::pair{120, 95}, std::pair{100, 80}, std::pair{140, 80}}) {
      const std::size_t i = static_cast<std::size_t>(p.second) * kWidth + p.first;
      EXPECT_NEAR(after.values[i], before.values[i], 0.02f)
          << c.name << ": " << p.first << "," << p.second;
    }
  }
  // Without a subject, no tone moves.
  const GreyMap before = tones_of(face_on_leaves(120, 90, 50, 45));
  GreyMap unmoved = before;
  set_subject_apart(unmoved, GreyMap{});
  EXPECT_EQ(unmoved.values, before.values);
}

// How far a patch of the leaves, away from the face, moved towards light on the whole.
double leaves_moved(const GreyMap& before, const GreyMap& after) {
  double moved = 0;
  int count = 0;
  for (int y = 5; y < 30; ++y) {
    for (int x = 5; x < 40; ++x, ++count) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      moved += after.values[i] - before.values[i];
    }
  }
  return moved / count;
}

// How much lighter set_subject_apart draws a patch of the leaves behind a dark face of radii
// rx x ry, on the whole.
double leaves_lighter_behind(double rx, double ry) {
  const Image photo = face_on_leaves(120, 90, rx, ry, true);
  const GreyMap before = tones_of(photo);
  GreyMap after = before;
  set_subject_apart(after, photo_subject(working_raster(photo, kWidth)));
  return leaves_moved(before, after);
}

TEST(Subject, DrawsTheSurroundingsOfASmallDarkSubjectLessLighter) {
  const double behind_large = leaves_lighter_behind(60, 55);
  const double behind_small = leaves_lighter_behind(24, 22);
  EXPECT_GT(behind_large, 0.05);
  EXPECT_GT(behind_small, 0.0);
  EXPECT_LT(behind_small, 0.7 * behind_large);
}
// How much lighter set_subject_apart draws a patch of the leaves behind a face of radii 60 x 55
// painted `paint(x, y)`, on the whole, and how much the tone at (x, y) moves.
struct Moved {
  double leaves, at;
};
Moved moved_behind(const std::function<Rgba(int, int)>& paint, int x, int y) {
  const Image photo = painted_image(kWidth, kHeight, [&](int px, int py) {
    return inside_ellipse(px, py, 120, 90, 60, 55) ? paint(px, py) : leaves(px, py);
  });
  const GreyMap before = tones_of(photo);
  GreyMap after = before;
  set_subject_apart(after, photo_subject(working_raster(photo, kWidth)));
  const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
  return {leaves_moved(before, after), after.values[i] - before.values[i]};
}

// Behind a subject clearly darker than the leaves (a dark brown face) they move further towards
// light than behind one little darker (a slate-blue face), which stays close to their tone.
TEST(Subject, DrawsTheSurroundingsLighterTheClearerTheSubjectIsDarker) {
  const double dark =
      moved_behind([](int x, int y) { return face(x, y, 120, 90, true); }, 0, 0).leaves;
  const double dim = moved_behind(
                         [](int x, int y) {
                           return Rgba{sample(60 + camera_grain(x, y, 8)), 75, 115};
                         },
                         0, 0)
                         .leaves;
  EXPECT_GT(dark, 0.15);
  EXPECT_GT(dim, 0.0);
  EXPECT_LT(dim, 0.7 * dark);
}

// A light rim at a clearly darker subject's edge (a cup's rim) is drawn darker where it meets
// the surroundings, an outline against them as they move towards light; its middle keeps its
// tone.
TEST(Subject, OutlinesALightRimOfADarkSubjectAgainstLightenedSurroundings) {
  const auto rimmed = [](int x, int y) {
    return inside_ellipse(x, y, 120, 90, 56, 51)
               ? face(x, y, 120, 90, true)
               : Rgba{sample(230 + camera_grain(x, y, 8)), 225, 200};
  };
  // The rim where it meets the leaves on the left, and the face's middle.
  const Moved rim = moved_behind(rimmed, 60, 90);
  EXPECT_GT(rim.leaves, 0.05);
  EXPECT_LT(rim.at, -0.02);
  EXPECT_NEAR(moved_behind(rimmed, 120, 100).at, 0.0, 0.02);
}

}  // namespace
}  // namespace portrait
