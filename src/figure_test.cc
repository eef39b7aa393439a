#include "figure.h"

#include <gtest/gtest.h>

#include <cmath>

#include "painted_image_for_tests.h"

namespace portrait {
namespace {

Cell cell_at(const Picture& picture, double across, double down) {
  const auto& row = picture.rows[static_cast<std::size_t>(down * picture.rows.size())];
  const std::size_t column = static_cast<std::size_t>(across * picture_width(picture));
  return column < row.size() ? row[column] : Cell::kBlank;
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
