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
  const Picture picture = draw_figure(prepare_figure(folder, 2200), 90);
  const Cell house = cell_at(picture, 0.5, 0.5), body = cell_at(picture, 0.1, 0.5);
  EXPECT_NE(house, body) << draw_picture(picture);
  EXPECT_NE(body, Cell::kBlank);
}

// A ring drawn with a line of one pixel in a large image still shows all the way round.
TEST(Figure, ThinLineArtKeepsItsLines) {
  const Image ring = painted_image(800, 800, [](int x, int y) {
    return std::abs(std::hypot(x - 399.5, y - 399.5) - 350) < 0.6 ? kBlack : kWhite;
  });
  const Picture picture = draw_figure(prepare_figure(ring, 2200), 80);
  ASSERT_EQ(picture.rows.size(), 40u);
  for (const auto& row : picture.rows) {
    EXPECT_GE(std::count(row.begin(), row.end(), Cell::kCode), 2) << draw_picture(picture);
  }
}

// A figure with no middle tones gets some fill deep inside, where the code can spare it.
TEST(Figure, ShowsTheClockInAFigureWithoutMiddleTones) {
  const Image disc = painted_image(200, 200, [](int x, int y) {
    return inside_ellipse(x, y, 100, 100, 98, 98) ? kBlack : kWhite;
  });
  const Picture picture = draw_figure(prepare_figure(disc, 2200), 80);
  const std::size_t fill = count_cells(picture, Cell::kFill);
  const std::size_t cells = 80 * picture.rows.size();
  EXPECT_GE(fill * 50, cells);
  EXPECT_LE(fill * 25, cells);
  EXPECT_EQ(cell_at(picture, 0.5, 0.5), Cell::kFill);
  EXPECT_EQ(cell_at(picture, 0.02, 0.5), Cell::kCode);
  // Where the code has none to spare, there is none.
  const Picture needed = draw_figure(prepare_figure(disc, 5000), 80);
  EXPECT_EQ(count_cells(needed, Cell::kFill), 0u);
}

}  // namespace
}  // namespace portrait
