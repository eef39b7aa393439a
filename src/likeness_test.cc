#include "likeness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "figure.h"
#include "painted_image_for_tests.h"

namespace portrait {
namespace {

// The fixture's pixels per cell across and down: a cell is twice as tall as wide.
constexpr int kAcross = 4, kDown = 8;
constexpr int kColumns = 40, kRows = 16;

// Whether a point, in cells, lies in the fixture's outline: the box of its ink.
bool in_outline(double column, double row) {
  return column >= 2 && column < 32 && row >= 1 && row < 13;
}

// Whether a point, in cells, is ink in the fixture: on paper a square at the top left, a bar at
// the right, which set its outline, and between them a disc whose centre is `disc_column`
// across.
bool fixture_ink(double column, double row, double disc_column = 12) {
  const bool square = column >= 2 && column < 6 && row >= 1 && row < 3;
  const double dx = (column - disc_column) / 5, dy = (row - kRows / 2.0) / 2.5;
  const bool disc = dx * dx + dy * dy <= 1;
  const bool bar = column >= 26 && column < 32 && row >= 4 && row < 13;
  return square || disc || bar;
}

// The fixture painted `scale` times the cells' pixels, ink `ink` on `paper`.
Image fixture_image(Rgba ink = kBlack, Rgba paper = kWhite) {
  return painted_image(kColumns * kAcross, kRows * kDown, [&](int x, int y) {
    return fixture_ink((x + 0.5) / kAcross, (y + 0.5) / kDown) ? ink : paper;
  });
}

// A picture `columns` x `rows` whose cell is code where `ink` says, else blank.
Picture cells(int columns, int rows, const std::function<bool(double column, double row)>& ink) {
  Picture picture;
  for (int r = 0; r < rows; ++r) {
    picture.rows.emplace_back();
    for (int c = 0; c < columns; ++c) {
      picture.rows.back().push_back(ink(c + 0.5, r + 0.5) ? Cell::kCode : Cell::kBlank);
    }
  }
  return picture;
}

struct Case {
  std::string name;
  Picture picture;
  double least, most;  // the likeness expected
};

// Pictures of the fixture, from its own shape to its opposite, most alike first.
std::vector<Case> cases() {
  const auto same = [](double c, double r) { return fixture_ink(c, r); };
  return {
      {"its own shape", cells(kColumns, kRows, same), 0.9, 1.0},
      {"its shape at twice the width",
       cells(2 * kColumns, 2 * kRows, [](double c, double r) { return fixture_ink(c / 2, r / 2); }),
       0.9, 1.0},
      {"its shape in fill",
       [&] {
         Picture fill = cells(kColumns, kRows, same);
         for (auto& row : fill.rows) {
           for (Cell& cell : row) cell = cell == Cell::kCode ? Cell::kFill : cell;
         }
         return fill;
       }(),
       0.85, 1.0},
      {"its disc moved within the frame",
       cells(kColumns, kRows, [](double c, double r) { return fixture_ink(c, r, 20); }), 0.3, 0.8},
      {"a solid block of its outline", cells(kColumns, kRows, in_outline), 0.05, 0.4},
      {"a blank", Picture{}, 0, 0},
      {"its inverse",
       cells(kColumns, kRows,
             [](double c, double r) { return in_outline(c, r) && !fixture_ink(c, r); }),
       0, 0.1},
  };
}

TEST(Likeness, ScoresEachPictureOfTheFixtureAsItLooks) {
  const LikenessTarget target = prepare_likeness(fixture_image());
  for (const Case& c : cases()) {
    const double score = likeness(target, c.picture);
    EXPECT_GE(score, c.least) << c.name;
    EXPECT_LE(score, c.most) << c.name;
  }
}

TEST(Likeness, RanksTheShapeAboveItsMoveAboveABlockAboveNothing) {
  const LikenessTarget target = prepare_likeness(fixture_image());
  const std::vector<Case> all = cases();
  // The own shape, its disc moved, a solid block, a blank: each strictly less alike.
  const std::vector<std::size_t> ranked = {0, 3, 4, 5};
  for (std::size_t i = 1; i < ranked.size(); ++i) {
    EXPECT_GT(likeness(target, all[ranked[i - 1]].picture),
              likeness(target, all[ranked[i]].picture))
        << all[ranked[i - 1]].name << " against " << all[ranked[i]].name;
  }
  EXPECT_LT(likeness(target, all[6].picture), likeness(target, all[4].picture));
}

// The image's ground is paper: on white, on nothing, or dark (taken in negative), the same
// shape in code is alike, and its inverse is not.
TEST(Likeness, TakesTheGroundAsPaperWhateverItsColour) {
  struct Ground {
    std::string name;
    Image image;
    bool negative;
  };
  const std::vector<Ground> grounds = {
      {"black on white", fixture_image(kBlack, kWhite), false},
      {"black on nothing", fixture_image(kBlack, kClear), false},
      {"white on black", fixture_image(kWhite, kBlack), true},
      {"yellow on dark blue", fixture_image({250, 230, 80}, {10, 20, 90}), true},
  };
  const Picture shape =
      cells(kColumns, kRows, [](double c, double r) { return fixture_ink(c, r); });
  const Picture inverse = cells(
      kColumns, kRows, [](double c, double r) { return in_outline(c, r) && !fixture_ink(c, r); });
  for (const Ground& ground : grounds) {
    const LikenessTarget target = prepare_likeness(ground.image);
    EXPECT_EQ(target.negative, ground.negative) << ground.name;
    EXPECT_GT(likeness(target, shape), 0.8) << ground.name;
    EXPECT_LT(likeness(target, inverse), 0.2) << ground.name;
  }
}

// As the builder sees figure and ground, the ground is paper whatever its colour (on nothing,
// the figure is as dark as it looks on white): the same shape in code is alike, a solid block of
// its outline less, and its inverse not at all.
TEST(Likeness, TakesTheFiguresGroundAsPaper) {
  struct Colours {
    std::string name;
    Rgba figure, ground;
  };
  const std::vector<Colours> all = {
      {"black on white", kBlack, kWhite},
      {"black on nothing", kBlack, kClear},
      {"dark green on nothing", {20, 90, 40}, kClear},
      {"white on black", kWhite, kBlack},
      {"skin on saturated blue", {230, 180, 150}, {30, 60, 200}},
      {"dark brown on red", {60, 40, 20}, {200, 30, 30}},
      {"light grey on white", {190, 190, 190}, kWhite},
  };
  const Picture shape =
      cells(kColumns, kRows, [](double c, double r) { return fixture_ink(c, r); });
  const Picture block = cells(kColumns, kRows, in_outline);
  const Picture inverse = cells(
      kColumns, kRows, [](double c, double r) { return in_outline(c, r) && !fixture_ink(c, r); });
  for (const Colours& colours : all) {
    const LikenessTarget target = prepare_likeness(
        prepare_figure(fixture_image(colours.figure, colours.ground), 400, 40, 40));
    const double alike = likeness(target, shape);
    EXPECT_GT(alike, 0.8) << colours.name;
    EXPECT_LT(likeness(target, block), alike - 0.3) << colours.name;
    EXPECT_LT(likeness(target, inverse), 0.2) << colours.name;
  }
}

// A swatch, an image of one colour all over, is figure all over however light: a block of
// code is like it.
TEST(Likeness, TakesASwatchAsFigure) {
  for (const Rgba colour : {kWhite, Rgba{175, 238, 238}, kBlack}) {
    const LikenessTarget target = prepare_likeness(
        prepare_figure(painted_image(64, 64, [&](int, int) { return colour; }), 400, 40, 40));
    EXPECT_GT(likeness(target, cells(16, 8, [](double, double) { return true; })), 0.8)
        << colour.red << "," << colour.green << "," << colour.blue;
  }
}

// An image of nothing but paper is like a blank picture and unlike any ink.
TEST(Likeness, AnImageOfPaperIsLikeOnlyABlank) {
  const LikenessTarget target =
      prepare_likeness(painted_image(64, 64, [](int, int) { return kWhite; }));
  EXPECT_TRUE(target.content.empty());
  EXPECT_EQ(likeness(target, Picture{}), 1);
  EXPECT_EQ(likeness(target, cells(4, 2, [](double, double) { return true; })), 0);
}

// A large image is prepared on a grid of at most about 2^18 samples, keeping its aspect and
// its likeness.
TEST(Likeness, PreparesALargeImageOnACoarserGrid) {
  const Image large = painted_image(kColumns * 40, kRows * 80, [](int x, int y) {
    return fixture_ink((x + 0.5) / 40, (y + 0.5) / 80) ? kBlack : kWhite;
  });
  const LikenessTarget target = prepare_likeness(large);
  EXPECT_LE(static_cast<double>(target.width) * target.height, 1.1 * (1 << 18));
  EXPECT_NEAR(static_cast<double>(target.width) / target.height, 1.0 * large.width / large.height,
              0.05);
  EXPECT_GT(likeness(target,
                     cells(kColumns, kRows, [](double c, double r) { return fixture_ink(c, r); })),
            0.9);
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// Whether a point, in cells, lies in the folder: a square of 32 x 12 cells with paper around.
bool in_folder(double column, double row) {
  return column >= 4 && column < 36 && row >= 2 && row < 14;
}

// Whether a point, in cells, lies in the house inside the folder: a body 12 cells across and a
// roof above it.
bool in_house(double column, double row) {
  const bool body = column >= 14 && column < 26 && row >= 8 && row < 12;
  const bool roof = row >= 4 && row < 8 && std::abs(column - 20) <= (row - 4) * 2;
  return body || roof;
}

// The folder painted in `folder`, its house in `house`, on `ground`.
Image folder_image(Rgba folder, Rgba house, Rgba ground) {
  return painted_image(kColumns * kAcross, kRows * kDown, [&](int x, int y) {
    const double column = (x + 0.5) / kAcross, row = (y + 0.5) / kDown;
    return !in_folder(column, row) ? ground : in_house(column, row) ? house : folder;
  });
}

// The folder in code with its house in `house`.
Picture folder_picture(Cell house) {
  Picture picture = cells(kColumns, kRows, in_folder);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      if (in_house(c + 0.5, r + 0.5)) picture.rows[r][c] = house;
    }
  }
  return picture;
}

// A light house on a darker folder is seen as a viewer sees it, paper-like, whatever the ground:
// the folder drawn with its house blank is more alike than with the house in code (a block) or
// in fill (the same grey from a step away). On a dark ground the paper is dark, and so is the
// house drawn blank.
TEST(Likeness, SeesALightShapeInsideAFigureAsPaper) {
  struct Colours {
    std::string name;
    Rgba folder, house, ground;
  };
  const std::vector<Colours> all = {
      {"a white house on a brown folder on nothing", {150, 100, 50}, {250, 248, 240}, kClear},
      {"a pale house on a blue folder on nothing", {60, 110, 190}, {200, 220, 245}, kClear},
      {"a white house on a tan folder on pale green", {210, 180, 140}, kWhite, {190, 230, 190}},
      {"a white house on a brown folder on white", {120, 80, 40}, kWhite, kWhite},
      {"a dark red house on a pale yellow folder on navy",
       {240, 230, 140},
       {110, 20, 20},
       {20, 20, 80}},
  };
  for (const Colours& colours : all) {
    const Image image = folder_image(colours.folder, colours.house, colours.ground);
    std::vector<std::pair<std::string, LikenessTarget>> targets = {
        {"as its figure", prepare_likeness(prepare_figure(image, 400, 40, 40))}};
    if (colours.ground.alpha == 0) targets.emplace_back("by lightness", prepare_likeness(image));
    for (const auto& [how, target] : targets) {
      const double blank = likeness(target, folder_picture(Cell::kBlank));
      EXPECT_GT(blank, 0.7) << colours.name << ", " << how;
      EXPECT_GT(blank, likeness(target, folder_picture(Cell::kCode)) + 0.1)
          << colours.name << ", " << how;
      EXPECT_GT(blank, likeness(target, folder_picture(Cell::kFill)) + 0.1)
          << colours.name << ", " << how;
    }
  }
}

// On nothing a figure is seen as it looks on white, its light parts paper-like however they
// reach the ground: a magnifier, its pale lens in a dark rim, is like its rim and handle in code
// with the lens blank, more than like its solid silhouette; but a white disc on nothing, as light
// as the paper, is seen by its silhouette, and its shape in code is alike.
TEST(Likeness, SeesALightFigureAsItLooksOnWhite) {
  const auto in_disc = [](double column, double row, double radius) {
    const double dx = (column - 14) / radius, dy = (row - kRows / 2.0) / (radius / 2);
    return dx * dx + dy * dy <= 1;
  };
  const auto in_lens = [&](double c, double r) { return in_disc(c, r, 7); };
  const auto in_rim = [&](double c, double r) { return in_disc(c, r, 10) && !in_lens(c, r); };
  const auto in_handle = [](double c, double r) {
    return c >= 23 && c < 34 && std::abs(r - kRows / 2.0 - (c - 23) * 0.5) < 1.5;
  };
  const Image magnifier = painted_image(kColumns * kAcross, kRows * kDown, [&](int x, int y) {
    const double c = (x + 0.5) / kAcross, r = (y + 0.5) / kDown;
    if (in_lens(c, r)) return Rgba{215, 230, 250};
    return in_rim(c, r) || in_handle(c, r) ? Rgba{70, 70, 80} : kClear;
  });
  const Picture outlined =
      cells(kColumns, kRows, [&](double c, double r) { return in_rim(c, r) || in_handle(c, r); });
  const Picture solid = cells(
      kColumns, kRows, [&](double c, double r) { return in_disc(c, r, 10) || in_handle(c, r); });
  for (const auto& [how, target] : std::vector<std::pair<std::string, LikenessTarget>>{
           {"as its figure", prepare_likeness(prepare_figure(magnifier, 400, 40, 40))},
           {"by lightness", prepare_likeness(magnifier)}}) {
    const double alike = likeness(target, outlined);
    EXPECT_GT(alike, 0.7) << how;
    EXPECT_GT(alike, likeness(target, solid) + 0.1) << how;
  }
  const Image white_disc = painted_image(kColumns * kAcross, kRows * kDown, [&](int x, int y) {
    return in_disc((x + 0.5) / kAcross, (y + 0.5) / kDown, 10) ? kWhite : kClear;
  });
  const Picture disc =
      cells(kColumns, kRows, [&](double c, double r) { return in_disc(c, r, 10); });
  EXPECT_GT(likeness(prepare_likeness(prepare_figure(white_disc, 400, 40, 40)), disc), 0.8);
}

// A photo's subject weighs more than its surroundings: a dark face with light eyes on a
// finely textured mid-tone ground (grass, a wall) above a dark floor, drawn with the face set
// apart on paper, scores above the half-and-half dither of the ground's tone, as busy as the
// face, in which the face merges with its ground, and above the face set apart in the wrong place;
// without a subject map the photo is scored as before, all of it alike, and the dither scores
// higher.
TEST(Likeness, WeighsAPhotosSubjectAboveItsSurroundings) {
  const auto in_face = [](double column, double row) {
    const double dx = (column - 20) / 9, dy = (row - 6.5) / 6.5;
    return dx * dx + dy * dy <= 1;
  };
  const auto in_eye = [](double column, double row) {
    return row >= 5 && row < 7 && ((column >= 15 && column < 18) || (column >= 22 && column < 25));
  };
  const auto in_floor = [](double, double row) { return row >= 13; };
  // The ground: a mid-tone grain finer than the cells, as grass or a wall's texture is.
  const Image photo = painted_image(kColumns * kAcross, kRows * kDown, [&](int x, int y) {
    const double column = (x + 0.5) / kAcross, row = (y + 0.5) / kDown;
    const double lightness = in_face(column, row)    ? (in_eye(column, row) ? 0.9 : 0.1)
                             : in_floor(column, row) ? 0.15
                                                     : 0.5 + camera_grain(x, y, 25) / 100.0;
    const int grey = static_cast<int>(lightness * 255);
    return Rgba{grey, grey, grey};
  });
  const auto face = [&](double c, double r) { return in_face(c, r) && !in_eye(c, r); };
  const Picture set_apart =
      cells(kColumns, kRows, [&](double c, double r) { return face(c, r) || in_floor(c, r); });
  const Picture moved = cells(kColumns, kRows, [&](double c, double r) {
    return (face(c - 8, r) && !in_floor(c, r)) || in_floor(c, r);
  });
  const Picture dither = cells(kColumns, kRows, [&](double c, double r) {
    const int column = static_cast<int>(c), row = static_cast<int>(r);
    return face(c, r) || in_floor(c, r) || (!in_face(c, r) && camera_grain(column, row, 50) < 0);
  });
  LikenessTarget photo_target = prepare_likeness(photo);
  const LikenessTarget all_alike = photo_target;
  // The subject's map, coarser than the cells as the builder's is, softened at its edge.
  photo_target.subject.width = kColumns / 2;
  photo_target.subject.height = kRows / 2;
  for (int y = 0; y < photo_target.subject.height; ++y) {
    for (int x = 0; x < photo_target.subject.width; ++x) {
      const double c = 2 * x + 1, r = 2 * y + 1;
      const int inside =
          in_face(c - 1, r) + in_face(c + 1, r) + in_face(c, r - 1) + in_face(c, r + 1);
      photo_target.subject.values.push_back(inside / 4.0f);
    }
  }
  const double apart = likeness(photo_target, set_apart);
  EXPECT_GT(apart, likeness(photo_target, dither) + 0.02);
  EXPECT_GT(apart, likeness(photo_target, moved) + 0.2);
  EXPECT_LT(likeness(photo_target, Picture{}), 0.1);
  // All alike, the dither keeps the ground's tone and scores higher.
  EXPECT_GT(likeness(all_alike, dither), likeness(all_alike, set_apart));
}

}  // namespace
}  // namespace portrait
