#include "photo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "error.h"
#include "ground.h"
#include "levels.h"
#include "painted_image_for_tests.h"
#include "vips_library.h"
#include "working_raster.h"

namespace portrait {
namespace {

// A grey of lightness `level`, with grain.
Rgba grey(int level, int x, int y) {
  auto sample = [](int value) { return std::max(0, std::min(255, value)); };
  const int v = level + camera_grain(x, y, 10);
  return {sample(v + camera_grain(x + 7, y, 4)), sample(v), sample(v + camera_grain(y, x + 3, 4))};
}

// A photo of a face: a lit wall (light, brighter to the top left) to the edges, with a dark post
// at its left edge, and a mid-grey face on it with dark hair above, two dark eyes and a dark
// mouth.
constexpr int kWidth = 240, kHeight = 180;
constexpr double kFaceX = 120, kFaceY = 95, kFaceRx = 50, kFaceRy = 65;
Rgba face_photo(int x, int y) {
  if (x < 6) return grey(20, x, y);  // a dark door post at the left edge
  const int wall = 250 - 70 * x / kWidth - 40 * y / kHeight;
  if (inside_ellipse(x, y, 100, 85, 12, 7) || inside_ellipse(x, y, 140, 85, 12, 7)) {
    return grey(30, x, y);  // the eyes
  }
  if (inside_ellipse(x, y, 120, 128, 20, 6)) return grey(45, x, y);  // the mouth
  if (inside_ellipse(x, y, kFaceX, kFaceY, kFaceRx, kFaceRy)) {
    return grey(y < 55 ? 40 : 150, x, y);  // hair, then skin
  }
  return grey(wall, x, y);
}

Image photo_image() { return painted_image(kWidth, kHeight, face_photo); }

bool photo(const Image& image) {
  const Raster raster = working_raster(image, image.width);
  return is_photo(raster, find_ground(raster));
}

TEST(Photo, TellsAPhotoFromDrawnArt) {
  const struct {
    const char* name;
    Image image;
    bool photo;
  } cases[] = {
      {"a photo of a face on a lit wall", photo_image(), true},
      {"the same without grain: flat colours",
       painted_image(kWidth, kHeight,
                     [](int x, int y) {
                       const Rgba p = face_photo(x, y);
                       return Rgba{p.red / 16 * 16, p.red / 16 * 16, p.red / 16 * 16};
                     }),
       false},
      {"a shaded disc on a flat ground (an icon)",
       painted_image(kWidth, kHeight,
                     [](int x, int y) {
                       if (!inside_ellipse(x, y, 120, 90, 70, 70)) return kWhite;
                       return grey(60 + x / 3, x, y);
                     }),
       false},
      {"flat stripes to the edges",
       painted_image(kWidth, kHeight,
                     [](int x, int) {
                       return x / 20 % 3 == 0   ? Rgba{200, 30, 30}
                              : x / 20 % 3 == 1 ? Rgba{30, 30, 200}
                                                : Rgba{30, 200, 30};
                     }),
       false},
      {"a strip of the photo a few pixels tall", painted_image(kWidth, 8, face_photo), false},
      {"the photo with a translucent corner",
       painted_image(kWidth, kHeight,
                     [](int x, int y) {
                       Rgba p = face_photo(x, y);
                       if (x < 10 && y < 10) p.alpha = 128;
                       return p;
                     }),
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(photo(c.image), c.photo) << c.name;
  // Flat colours are drawn art, unless their border was taken for a ground that fades into
  // them (a wallpaper's glow in a few steps): then they are light and shade.
  const Image flat = cases[1].image;
  const Raster raster = working_raster(flat, flat.width);
  Ground gradient;
  gradient.gradient = true;
  EXPECT_FALSE(is_photo(raster, Ground{}));
  EXPECT_TRUE(is_photo(raster, gradient));
}

// The photo drawn by its tones at this width, as the builder draws it.
Picture drawn_photo(const Image& image, int columns, double code_bias = 0) {
  const Raster raster = working_raster(image, image.width);
  const GreyMap tones =
      photo_tones(raster, photo_local_contrast(raster, find_ground(raster), columns));
  const LightnessSampler sampler = prepare_lightness(tones_image(tones), {});
  Levels levels = compute_levels(sampler, columns);
  levels.low += code_bias * (levels.high - levels.low);
  Picture picture = draw_by_levels(sampler, columns, levels);
  tidy_photo_cells(picture);
  return picture;
}

// The cell drawn over pixel (x, y) of the photo, in a picture of the whole photo.
Cell cell_over(const Picture& picture, int columns, int x, int y) {
  const std::size_t row = static_cast<std::size_t>(y) * picture.rows.size() / kHeight;
  const std::size_t column = static_cast<std::size_t>(x) * columns / kWidth;
  const auto& cells = picture.rows.at(row);
  return column < cells.size() ? cells[column] : Cell::kBlank;
}

TEST(Photo, DrawsTheLightBlankTheDarkCodeAndKeepsAFacesFeatures) {
  // The local contrast is libvips', which this test binary may load.
  try {
    vips_library();
  } catch (const PortraitError&) {
    GTEST_SKIP() << "libvips cannot be loaded";
  }
  const int columns = 80;
  for (double bias : {0.0, 0.5}) {
    const Picture picture = drawn_photo(photo_image(), columns, bias);
    ASSERT_EQ(picture.rows.size(), 30u) << draw_picture(picture);  // drawn to its edges
    const std::string drawn = "\n" + draw_picture(picture);
    const struct {
      const char* where;
      int x, y;
      Cell cell;
    } places[] = {
        {"the lit wall", 30, 90, Cell::kBlank}, {"the shaded wall", 220, 100, Cell::kFill},
        {"the left eye", 100, 85, Cell::kCode}, {"the right eye", 140, 85, Cell::kCode},
        {"the mouth", 120, 128, Cell::kCode},   {"the hair", 120, 40, Cell::kCode},
    };
    for (const auto& p : places) {
      EXPECT_EQ(cell_over(picture, columns, p.x, p.y), p.cell) << p.where << drawn;
    }
    // Between the eyes and below them the skin is not code: the eyes stand apart.
    EXPECT_NE(cell_over(picture, columns, 120, 85), Cell::kCode) << drawn;
    EXPECT_NE(cell_over(picture, columns, 100, 105), Cell::kCode) << drawn;
    // The face is ink, code or fill, where the wall beside it is blank: its outline shows.
    EXPECT_NE(cell_over(picture, columns, 75, 95), Cell::kBlank) << drawn;
    EXPECT_EQ(cell_over(picture, columns, 60, 95), Cell::kBlank) << drawn;
  }
}

// A picture from rows of ' ', '.' and '#'.
Picture picture_of(const std::vector<std::string>& rows) {
  Picture picture;
  for (const std::string& row : rows) {
    std::vector<Cell> cells;
    for (char c : row)
      cells.push_back(c == '#' ? Cell::kCode : c == '.' ? Cell::kFill : Cell::kBlank);
    picture.rows.push_back(cells);
  }
  return picture;
}

TEST(Photo, TidiesCellsIntoRunsTheProgramCanHold) {
  const struct {
    const char* row;
    const char* tidied;
  } cases[] = {
      {"#### ####", "#########"},      // a lone blank between code is code
      {"     #     ", ""},             // a lone code cell between blanks is blank
      {"####...####", "####...####"},  // fill of three between code stays
      {"####..####", "##########"},    // shorter fill between code is code
      {"   ....####", "   ########"},  // fill too short for its edge of code is code
      {"....##....", "##......##"},    // short code in fill is fill, edged with code
      {"  ........  ", "  ##....##"},  // fill beside blanks gets an edge of code there
      {"######......######", "######......######"},
      {"#####  #####", "#####  #####"},  // a blank of two stays
  };
  for (const auto& c : cases) {
    Picture picture = picture_of({c.row});
    tidy_photo_cells(picture);
    EXPECT_EQ(draw_picture(picture), c.tidied[0] ? std::string(c.tidied) + "\n" : "") << c.row;
  }
}

// tidy_photo_cells' steps on one row, each over the whole row in turn: what the one pass must
// equal.
std::vector<Cell> tidied_step_by_step(std::vector<Cell> row) {
  for (std::size_t c = 1; c + 1 < row.size(); ++c) {
    if (row[c - 1] == row[c + 1] && row[c] != row[c - 1]) row[c] = row[c - 1];
  }
  auto runs = [&row]() {
    std::vector<CellRun> found;
    for (std::size_t start = 0, end = 0; start < row.size(); start = end) {
      while (end < row.size() && row[end] == row[start]) ++end;
      found.push_back({row[start], start, end});
    }
    return found;
  };
  for (const CellRun& run : runs()) {
    if (run.kind == Cell::kCode && run.end - run.start < 4) {
      std::fill(row.begin() + run.start, row.begin() + run.end, Cell::kFill);
    }
  }
  for (const CellRun& run : runs()) {
    if (run.kind != Cell::kFill) continue;
    const bool code_before = run.start > 0 && row[run.start - 1] == Cell::kCode;
    const bool code_after = run.end < row.size() && row[run.end] == Cell::kCode;
    const std::size_t from = code_before ? run.start : run.start + 2;
    const std::size_t to = code_after ? run.end : (run.end > 2 ? run.end - 2 : 0);
    if (to < from + 3) {
      std::fill(row.begin() + run.start, row.begin() + run.end, Cell::kCode);
    } else {
      std::fill(row.begin() + run.start, row.begin() + from, Cell::kCode);
      std::fill(row.begin() + to, row.begin() + run.end, Cell::kCode);
    }
  }
  while (!row.empty() && row.back() == Cell::kBlank) row.pop_back();
  return row;
}

TEST(Photo, TidiesEachRowInOnePassAsItsStepsWouldInTurn) {
  // Rows of generated runs: each kind's runs from one cell long to `longest`, in rows from
  // empty to 40 cells.
  const struct {
    const char* name;
    int longest;
  } cases[] = {
      {"lone cells", 1}, {"short runs", 3}, {"runs about the shortest code", 5}, {"long runs", 12}};
  std::uint32_t state = 7;
  auto next = [&state](std::uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  const Cell kinds[] = {Cell::kBlank, Cell::kFill, Cell::kCode};
  std::vector<CellRun> runs;
  for (const auto& c : cases) {
    for (int trial = 0; trial < 400; ++trial) {
      std::vector<Cell> row;
      const std::size_t size = next(41);
      while (row.size() < size) {
        const Cell kind = kinds[next(3)];
        for (std::uint32_t n = 1 + next(c.longest); n > 0 && row.size() < size; --n) {
          row.push_back(kind);
        }
      }
      std::vector<Cell> tidied = row;
      tidy_photo_row(tidied, runs);
      Picture drawn;
      drawn.rows = {row};
      EXPECT_EQ(tidied, tidied_step_by_step(row)) << c.name << ": " << draw_picture(drawn);
    }
  }
}

}  // namespace
}  // namespace portrait
