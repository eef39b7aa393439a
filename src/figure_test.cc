#include "figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "holding.h"
#include "painted_image_for_tests.h"

namespace portrait {
namespace {

Cell cell_at(const Picture& picture, double across, double down) {
  const auto& row = picture.rows[static_cast<std::size_t>(down * picture.rows.size())];
  const std::size_t column = static_cast<std::size_t>(across * picture_width(picture));
  return column < row.size() ? row[column] : Cell::kBlank;
}

// A dark wallpaper's glow has no ground: its figure is the whole picture, its light middle the
// lightest part of it, not a shape cut out of the gradient where the ground's tolerance ends;
// and it is light and shade, drawn as a photo, though its colours are few.
TEST(Figure, AGradientIsNoGround) {
  const Image glow = painted_image(64, 64, [](int x, int y) {
    const int v = static_cast<int>(std::lround(200 - 3.5 * std::hypot(x - 31.5, y - 31.5)));
    return Rgba{v, v, v};
  });
  const FigureSampler sampler = prepare_ground(glow, 32, 32, 2.0);
  EXPECT_FALSE(sampler.ground.found);
  EXPECT_TRUE(sampler.ground.gradient);
  EXPECT_EQ(std::count(sampler.ground_pixels.begin(), sampler.ground_pixels.end(), true), 0);
}

// A playing card on nothing, white inside a dark edge three pixels thin, with a dark heart: to
// hold the program at 80 columns its white must be code (the edge and heart are too little),
// so the heart is a hole in a dark card; the kinds chosen for 160 columns, which need a
// quarter of the code share, leave the white blank and draw the edge and heart in code.
TEST(Figure, KindsChosenForAWiderPictureDrawMoreOfItBlank) {
  const Image card = playing_card(3);
  FigureSampler sampler = prepare_ground(card, 80, 160, 2.0);
  find_figure(sampler, 2200, 80, 160);
  ASSERT_FALSE(sampler.wide_kinds.empty());
  const Picture narrow = draw_figure(sampler, 120);
  sampler.kinds = sampler.wide_kinds;
  const Picture wide = draw_figure(sampler, 120);
  // The card's white, between its edge and its heart; the heart's middle.
  EXPECT_NE(cell_at(narrow, 0.5, 0.15), Cell::kBlank) << draw_picture(narrow);
  EXPECT_EQ(cell_at(wide, 0.5, 0.15), Cell::kBlank) << draw_picture(wide);
  EXPECT_NE(cell_at(wide, 0.5, 0.5), Cell::kBlank) << draw_picture(wide);
  // Kinds for the same width are not chosen twice.
  find_figure(sampler, 2200, 80, 80);
  EXPECT_TRUE(sampler.wide_kinds.empty());
}

// The house on the folder stays apart from the folder, and neither is lost on the ground.
TEST(Figure, DrawsRegionsThatMeetInDifferentKinds) {
  const Image folder = painted_image(64, 48, [](int x, int y) {
    if (x < 2 || x >= 62 || y < 4 || y >= 44) return kClear;
    return x >= 24 && x < 40 && y >= 16 && y < 36 ? Rgba{40, 80, 160} : Rgba{150, 190, 230};
  });
  const Picture picture = draw_figure(prepare_figure(folder, 2200, 80, 160), 90);
  const Cell house = cell_at(picture, 0.5, 0.5), body = cell_at(picture, 0.1, 0.5);
  EXPECT_NE(house, body) << draw_picture(picture);
  EXPECT_NE(body, Cell::kBlank);
}

// A ring drawn with a line of one pixel in a large image still shows all the way round.
TEST(Figure, ThinLineArtKeepsItsLines) {
  const Image ring = painted_image(800, 800, [](int x, int y) {
    return std::abs(std::hypot(x - 399.5, y - 399.5) - 350) < 0.6 ? kBlack : kWhite;
  });
  const Picture picture = draw_figure(prepare_figure(ring, 2200, 80, 160), 80);
  ASSERT_EQ(picture.rows.size(), 40u);
  for (const auto& row : picture.rows) {
    EXPECT_GE(std::count(row.begin(), row.end(), Cell::kCode), 2) << draw_picture(picture);
  }
}

// A disc stays round in cells of any shape: the rows it takes, times a cell's height over its
// width, are about its columns, so flatter cells draw it in more rows.
TEST(Figure, KeepsADiscRoundInCellsOfTheAspectGiven) {
  const Image disc = painted_image(400, 400, [](int x, int y) {
    return std::hypot(x - 199.5, y - 199.5) < 180 ? kBlack : kWhite;
  });
  const int columns = 60;
  for (const double cell_aspect : {2.0, 1.5, 1.0, 0.5}) {
    const Picture picture =
        draw_figure(prepare_figure(disc, 500, columns, columns, cell_aspect), columns);
    const double width = static_cast<double>(picture_width(picture));
    EXPECT_NEAR(width, columns, 1) << "aspect " << cell_aspect;
    EXPECT_NEAR(picture.rows.size() * cell_aspect, width, 1.5 * cell_aspect)
        << "aspect " << cell_aspect << "\n"
        << draw_picture(picture);
  }
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// The cells of `kind`-like ink (blank, or code and fill) in the picture's row through `down`,
// in the longest run that holds the cell at `across`.
std::size_t run_through(const Picture& picture, double across, double down) {
  const auto& row = picture.rows[static_cast<std::size_t>(down * picture.rows.size())];
  const std::size_t at = static_cast<std::size_t>(across * picture_width(picture));
  auto blank = [&](std::size_t c) { return c >= row.size() || row[c] == Cell::kBlank; };
  std::size_t left = at, right = at;
  while (left > 0 && blank(left - 1) == blank(at)) --left;
  while (right + 1 < picture_width(picture) && blank(right + 1) == blank(at)) ++right;
  return right - left + 1;
}

// A symbol in a second colour inside a shape (a house on a folder, a mark on a badge) is seen:
// it and the shape around it are of different ink, one blank and the other code, never fill on
// code, which is the same grey from a step away; and it is at least two cells across.
TEST(Figure, ASymbolInsideAShapeIsBlankOrCodeOnBlank) {
  const Rgba folder{150, 190, 230}, house{235, 240, 250}, grey{120, 120, 120}, navy{20, 30, 90},
      orange{235, 120, 40}, yellow{240, 220, 60}, black{10, 10, 10};
  const struct {
    const char* what;
    Rgba ground, shape, symbol;
  } cases[] = {
      {"a light house on a blue folder", kClear, folder, house},
      {"a dark mark on a grey plate", kWhite, grey, navy},
      {"a white sign on an orange badge", kWhite, orange, kWhite},
      {"a black mark on a yellow sign", kClear, yellow, black},
  };
  for (const auto& c : cases) {
    const Image image = painted_image(120, 90, [&](int x, int y) {
      if (x < 4 || x >= 116 || y < 4 || y >= 86) return c.ground;
      return x >= 48 && x < 72 && y >= 30 && y < 60 ? c.symbol : c.shape;
    });
    for (const int columns : {60, 90}) {
      const Picture picture = draw_figure(prepare_figure(image, 2200, 80, 160), columns);
      const Cell symbol = cell_at(picture, 0.5, 0.5), shape = cell_at(picture, 0.15, 0.5);
      EXPECT_NE(symbol == Cell::kBlank, shape == Cell::kBlank)
          << c.what << " at " << columns << "\n"
          << draw_picture(picture);
      EXPECT_NE(symbol, Cell::kFill) << c.what << " at " << columns;
      EXPECT_GE(run_through(picture, 0.5, 0.5), 2u) << c.what << " at " << columns;
    }
  }
}

// Whether the picture's code cells are one path, cells joined across a side or a corner.
bool code_is_connected(const Picture& picture) {
  const std::size_t rows = picture.rows.size(), columns = picture_width(picture);
  auto code = [&](long r, long c) {
    return r >= 0 && c >= 0 && r < static_cast<long>(rows) &&
           c < static_cast<long>(picture.rows[r].size()) && picture.rows[r][c] == Cell::kCode;
  };
  std::vector<std::vector<bool>> seen(rows, std::vector<bool>(columns, false));
  std::vector<std::pair<long, long>> stack;
  std::size_t parts = 0;
  for (long r = 0; r < static_cast<long>(rows); ++r) {
    for (long c = 0; c < static_cast<long>(columns); ++c) {
      if (!code(r, c) || seen[r][c]) continue;
      ++parts;
      stack.assign(1, {r, c});
      seen[r][c] = true;
      while (!stack.empty()) {
        const auto [y, x] = stack.back();
        stack.pop_back();
        for (long dy = -1; dy <= 1; ++dy) {
          for (long dx = -1; dx <= 1; ++dx) {
            if (code(y + dy, x + dx) && !seen[y + dy][x + dx]) {
              seen[y + dy][x + dx] = true;
              stack.push_back({y + dy, x + dx});
            }
          }
        }
      }
    }
  }
  return parts == 1;
}

// A line one pixel wide, at any slope, is a continuous path of cells, never a trail of dots.
TEST(Figure, AThinDiagonalLineIsAConnectedPathOfCells) {
  for (const double slope : {0.2, 0.5, 1.0, 2.0, 5.0}) {
    const Image line = painted_image(800, 800, [&](int x, int y) {
      const double dy = y + 0.5 - 400 - slope * (x + 0.5 - 400);
      const bool near = std::abs(dy) / std::hypot(1.0, slope) < 0.6;
      return near && std::abs(x - 400) < 380 && std::abs(y - 400) < 380 ? kBlack : kWhite;
    });
    for (const int columns : {40, 80, 150}) {
      const Picture picture = draw_figure(prepare_figure(line, 100, 80, 160), columns);
      EXPECT_TRUE(code_is_connected(picture)) << "slope " << slope << " at " << columns << "\n"
                                              << draw_picture(picture);
    }
  }
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// A duck inside its shading keeps its shading where the shading is its outline on the ground:
// neither its body, larger than the rest of it, nor the few dark pixels of its eye, which share
// the outline's tone, are details that the shading must stand apart from by going blank.
TEST(Figure, AShadedBodyKeepsItsOutline) {
  const Rgba outline{110, 70, 20}, shading{220, 165, 20}, body{255, 225, 40}, beak{230, 40, 20};
  const double cx = 45, cy = 44, rx = 40, ry = 32, eye_x = cx + rx * 0.4, eye_y = cy - ry * 0.45;
  const Image duck = painted_image(100, 80, [&](int x, int y) {
    if (x > cx + rx * 0.8 && x < 98 && std::abs(y - cy + 10) < (98 - x) * 0.6) return beak;
    const double r = std::hypot((x - cx) / rx, (y - cy) / ry);
    if (r >= 1) return kClear;
    if (std::abs(x - eye_x) < 1.5 && std::abs(y - eye_y) < 1.5) return outline;
    if (std::abs(x - eye_x) < 5 && std::abs(y - eye_y) < 5) return shading;
    if (r > 1 - 2 / rx && y > cy && x < cx) return outline;
    return r > 1 - 4 / rx ? shading : body;
  });
  for (const int columns : {60, 90}) {
    const Picture picture = draw_figure(prepare_figure(duck, 2200, 80, 160), columns);
    // Below the eye, every row but the last, which only grazes the bottom, is ink from its first
    // cell to its last.
    for (std::size_t r = picture.rows.size() / 2; r + 1 < picture.rows.size(); ++r) {
      const auto& row = picture.rows[r];
      const auto first =
          std::find_if(row.begin(), row.end(), [](Cell cell) { return cell != Cell::kBlank; });
      EXPECT_EQ(std::count(first, row.end(), Cell::kBlank), 0)
          << "row " << r << " at " << columns << "\n"
          << draw_picture(picture);
    }
  }
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// A dark-blue hull inside a black rim, under a grey dome, is ink: the terminal's one ink shows
// the hull apart from the rim by lightness only, and drawn blank it would read as light. The
// light spots on it are what stands apart.
TEST(Figure, ADarkPartOfAnotherHueInsideABlackRimIsInk) {
  const Rgba rim{10, 10, 15}, hull{20, 30, 120}, spot{200, 180, 60}, dome{170, 170, 170};
  const Image saucer = painted_image(80, 60, [&](int x, int y) {
    const double r = std::hypot((x - 40) / 38.0, (y - 38) / 10.0);
    if (r < 1) {
      for (const int spot_x : {16, 40, 64}) {
        if (std::hypot(x - spot_x, y - 37) < 4) return spot;
      }
      return r > 0.85 ? rim : hull;
    }
    return std::hypot((x - 40) / 18.0, (y - 22) / 14.0) < 1 && y < 30 ? dome : kClear;
  });
  for (const int columns : {60, 90}) {
    const Picture picture = draw_figure(prepare_figure(saucer, 2200, 80, 160), columns);
    // Between the first two spots, half way down the hull.
    EXPECT_NE(cell_at(picture, 0.34, 0.75), Cell::kBlank) << columns << "\n"
                                                          << draw_picture(picture);
  }
}

// The code cells most_code_cells allows, found without drawing, are never fewer than the
// picture drawn has, nor than it has with its strokes thickened once or twice for its reach.
TEST(Figure, MostCodeCellsBoundsTheDrawingAndItsThickenedStrokes) {
  const struct {
    const char* what;
    Image image;
  } cases[] = {
      {"a ring of one pixel",
       painted_image(400, 400,
                     [](int x, int y) {
                       return std::abs(std::hypot(x - 199.5, y - 199.5) - 150) < 0.6 ? kBlack
                                                                                     : kWhite;
                     })},
      {"a field of specks",
       painted_image(300, 200,
                     [](int x, int y) { return (x * 7 + y * 13) % 37 == 0 ? kWhite : kBlack; })},
      {"a folder with a house", painted_image(64, 48,
                                              [](int x, int y) {
                                                if (x < 2 || x >= 62 || y < 4 || y >= 44)
                                                  return kClear;
                                                return x >= 24 && x < 40 && y >= 16 && y < 36
                                                           ? Rgba{40, 80, 160}
                                                           : Rgba{150, 190, 230};
                                              })},
  };
  for (const auto& c : cases) {
    const FigureSampler sampler = prepare_figure(c.image, 2200, 80, 160);
    for (const int columns : {7, 30, 61, 100, 160}) {
      Picture drawn = draw_figure(sampler, columns);
      for (int reach = 0; reach <= 2; ++reach) {
        EXPECT_GE(most_code_cells(sampler, columns, reach),
                  static_cast<long>(count_cells(drawn, Cell::kCode)))
            << c.what << " at " << columns << " columns, reach " << reach;
        drawn = thicken_strokes(drawn);
      }
    }
  }
}

}  // namespace
}  // namespace portrait
