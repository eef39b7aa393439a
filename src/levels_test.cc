#include "levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "cell_shape.h"
#include "error.h"
#include "text_picture.h"

namespace portrait {
namespace {

// An image of one lightness and opacity.
Image canvas(int width, int height, float luminance, float alpha = 1) {
  Image image;
  image.width = width;
  image.height = height;
  image.luminance.assign(static_cast<std::size_t>(width) * height, luminance);
  image.alpha.assign(image.luminance.size(), alpha);
  return image;
}

// Paints the rectangle [left, right) x [top, bottom).
void paint(Image& image, int left, int top, int right, int bottom, float luminance,
           float alpha = 1) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      image.luminance[static_cast<std::size_t>(y) * image.width + x] = luminance;
      image.alpha[static_cast<std::size_t>(y) * image.width + x] = alpha;
    }
  }
}

float rgb8(int red, int green, int blue) {
  return luminance_from_rgb8(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                             static_cast<std::uint8_t>(blue));
}

CellOptions with_levels(double low, double high, bool invert = false) {
  CellOptions options;
  options.has_levels = true;
  options.low = low;
  options.high = high;
  options.invert = invert;
  return options;
}

CellOptions inverted() {
  CellOptions options;
  options.invert = true;
  return options;
}

std::string draw(const Image& image, int columns, const CellOptions& options) {
  return draw_picture(draw_by_levels(image, columns, options));
}

// The message of the PortraitError that converting throws, or "" if it throws none.
std::string conversion_error(const Image& image, int columns, const CellOptions& options) {
  try {
    draw_by_levels(image, columns, options);
  } catch (const PortraitError& error) {
    return error.what();
  }
  return "";
}

TEST(DrawByLevels, LightBlueIconOnTransparentGroundGetsAllThreeKinds) {
  const float body = rgb8(80, 140, 255), band = rgb8(150, 190, 255), shine = rgb8(220, 235, 255);
  ASSERT_GT(body, 0.5f);  // no pixel is darker than mid-grey
  Image icon = canvas(32, 32, 0.0f, 0.0f);
  paint(icon, 4, 4, 28, 28, body);
  paint(icon, 4, 12, 28, 20, band);
  paint(icon, 12, 12, 20, 20, shine);
  // Cut to the 24x24 icon, 12 columns make 6 rows of cells 2 pixels wide and 4 tall.
  EXPECT_EQ(draw(icon, 12, CellOptions{}),
            "############\n"
            "############\n"
            "....    ....\n"
            "....    ....\n"
            "############\n"
            "############\n");
}

TEST(DrawByLevels, InvertMakesLightPixelsCode) {
  Image art = canvas(8, 4, 0.0f);  // black ground with a white bar in the middle
  paint(art, 2, 0, 6, 4, 1.0f);
  EXPECT_EQ(draw(art, 8, CellOptions{}), "##    ##\n##    ##\n");
  // Inverted, the black ground is the margin and goes; the 4x4 bar is left.
  EXPECT_EQ(draw(art, 4, inverted()), "####\n####\n");
  // Unless nothing is dark: then the black ground is middle, and stays.
  EXPECT_EQ(draw(art, 8, with_levels(0, 0.5, true)), "..####..\n..####..\n");
}

TEST(DrawByLevels, TransparencyIsBackgroundEitherWay) {
  struct Case {
    float luminance, alpha;
    bool invert;
    const char* drawing;
  };
  const Case cases[] = {
      {0.0f, 1.0f, false, "#\n"}, {0.5f, 1.0f, false, ".\n"}, {1.0f, 1.0f, false, ""},
      {0.0f, 0.0f, false, ""},    {0.0f, 0.5f, false, ".\n"}, {0.0f, 0.2f, false, ""},
      {0.0f, 1.0f, true, ""},     {0.5f, 1.0f, true, ".\n"},  {1.0f, 1.0f, true, "#\n"},
      {1.0f, 0.0f, true, ""},     {1.0f, 0.5f, true, ".\n"},  {1.0f, 0.2f, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.luminance << " alpha " << c.alpha << (c.invert ? " inverted" : ""));
    EXPECT_EQ(draw(canvas(1, 1, c.luminance, c.alpha), 1, with_levels(0.25, 0.75, c.invert)),
              c.drawing);
  }
}

TEST(DrawByLevels, ExplicitLevelsReplaceTheComputedOnes) {
  // A ramp from 0.05 to 0.95 between two black columns, which keep the margins in place.
  Image ramp = canvas(12, 2, 0.0f);
  for (int x = 1; x <= 10; ++x) paint(ramp, x, 0, x + 1, 2, 0.1f * x - 0.05f);
  EXPECT_EQ(draw(ramp, 12, with_levels(0.3, 0.6)), "####...    #\n");
  EXPECT_EQ(draw(ramp, 12, with_levels(0.5, 0.5)), "######     #\n");
  EXPECT_EQ(draw(ramp, 12, with_levels(0.0, 1.0)), "............\n");
  // The overload with levels uses them whatever the options say.
  EXPECT_EQ(draw_picture(draw_by_levels(ramp, 12, with_levels(0.5, 0.5), Levels{0.3, 0.6})),
            "####...    #\n");
}

TEST(DrawByLevels, RefusesBadArguments) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Image image = canvas(4, 4, 0.0f);
  Image mismatched = image;
  mismatched.alpha.pop_back();
  Image negative;
  negative.width = -3;
  negative.height = 2;
  struct Case {
    const char* name;
    Image image;
    int columns;
    CellOptions options;
    const char* says;
  };
  const Case cases[] = {
      {"low above high", image, 4, with_levels(0.6, 0.4), "0 <= low <= high <= 1"},
      {"negative low", image, 4, with_levels(-0.1, 0.5), "0 <= low <= high <= 1"},
      {"high above one", image, 4, with_levels(0.5, 1.1), "0 <= low <= high <= 1"},
      {"low not a number", image, 4, with_levels(nan, 0.5), "0 <= low <= high <= 1"},
      {"no columns", image, 0, CellOptions{}, "at least 1 column"},
      {"far too tall", canvas(1, 16384, 0.0f), 300, CellOptions{}, "give fewer columns"},
      {"pixels missing", mismatched, 4, CellOptions{}, "does not match"},
      {"negative width", negative, 4, CellOptions{}, "does not match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(conversion_error(c.image, c.columns, c.options).find(c.says), std::string::npos)
        << conversion_error(c.image, c.columns, c.options);
  }
}

TEST(DrawByLevels, CutsBackgroundMarginsBeforeScaling) {
  Image white = canvas(100, 50, 1.0f);
  paint(white, 60, 10, 64, 14, 0.0f);
  EXPECT_EQ(draw(white, 4, CellOptions{}), "####\n####\n");
  Image clear = canvas(100, 50, 0.3f, 0.0f);
  paint(clear, 60, 10, 64, 14, 0.0f);
  EXPECT_EQ(draw(clear, 4, CellOptions{}), "####\n####\n");
  EXPECT_EQ(draw(canvas(30, 30, 1.0f), 10, CellOptions{}), "");
  EXPECT_EQ(draw(canvas(30, 30, 0.0f, 0.0f), 10, CellOptions{}), "");
}

TEST(DrawByLevels, KeepsTheAspectOfCellsTwiceAsTallAsWide) {
  struct Case {
    int width, height, columns;
    std::size_t rows;
  };
  const Case cases[] = {
      {40, 20, 20, 5}, {20, 40, 20, 20}, {16, 16, 80, 40}, {7, 3, 7, 2},
      {3, 1, 2, 1},    {100, 1, 10, 1},  {1, 100, 1, 50},
  };
  for (const Case& c : cases) {
    const Picture picture = draw_by_levels(canvas(c.width, c.height, 0.0f), c.columns, {});
    EXPECT_EQ(picture.rows.size(), c.rows) << c.width << "x" << c.height << " at " << c.columns;
    EXPECT_EQ(picture_width(picture), static_cast<std::size_t>(c.columns));
  }
}

TEST(DrawByLevels, DrawsRowsForTheCellAspectItIsGiven) {
  struct Case {
    int width, height, columns;
    double cell_aspect;
    std::size_t rows;
  };
  const Case cases[] = {
      {16, 16, 80, 1.0, 80}, {16, 16, 80, 0.5, 160}, {40, 20, 20, 1.0, 10},
      {20, 40, 20, 4.0, 10}, {7, 3, 7, 1.5, 2},      {100, 1, 10, 0.5, 1},
  };
  for (const Case& c : cases) {
    CellOptions options;
    options.cell_aspect = c.cell_aspect;
    const Picture picture = draw_by_levels(canvas(c.width, c.height, 0.0f), c.columns, options);
    EXPECT_EQ(picture.rows.size(), c.rows) << c.width << "x" << c.height << " at " << c.columns
                                           << " columns, aspect " << c.cell_aspect;
    EXPECT_EQ(picture_width(picture), static_cast<std::size_t>(c.columns));
  }
}

// A text picture made an image is drawn back cell for cell at its own width and the levels
// made for it: the image's pixels have the cells' aspect.
TEST(DrawByLevels, GivesATextPicturesImageBackCellForCell) {
  for (const char* drawing : {"#\n", "#.#\n# .\n", "##  #\n#...#\n.  ##\n", "#\n.\n#\n#\n"}) {
    const Picture picture = parse_text_picture(drawing, "p.txt");
    const int columns = static_cast<int>(picture_width(picture));
    EXPECT_EQ(draw_picture(draw_by_levels(picture_to_image(picture), columns,
                                          with_levels(kPictureImageLow, kPictureImageHigh))),
              drawing);
  }
}

// Drawing of cells given as a function of row and column, without trailing blanks.
template <typename CellAt>
std::string expected_drawing(int rows, int columns, CellAt cell_at) {
  std::string drawing;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < columns; ++c) line += cell_at(r, c);
    line.erase(line.find_last_not_of(' ') + 1);
    drawing += line + '\n';
  }
  return drawing;
}

TEST(DrawByLevels, ScalesASmallIconUp) {
  // 16x16 icon of 4x4 blocks, black, grey and white in turn; at 80 columns a block is 20
  // columns by 10 rows.
  const float greys[] = {0.0f, 0.5f, 1.0f};
  Image icon = canvas(16, 16, 0.0f);
  for (int by = 0; by < 4; ++by) {
    for (int bx = 0; bx < 4; ++bx)
      paint(icon, 4 * bx, 4 * by, 4 * bx + 4, 4 * by + 4, greys[(bx + by) % 3]);
  }
  EXPECT_EQ(draw(icon, 80, CellOptions{}),
            expected_drawing(40, 80, [](int r, int c) { return "#. "[(c / 20 + r / 10) % 3]; }));
}

TEST(DrawByLevels, ScalesALargeImageDownByAveragingAreas) {
  // Left half a checkerboard of single pixels, which averages to mid-grey; right half black
  // above and white below.
  Image photo = canvas(4096, 4096, 1.0f);
  for (int y = 0; y < 4096; ++y) {
    for (int x = 0; x < 2048; x += 2) {
      photo.luminance[static_cast<std::size_t>(y) * 4096 + x + y % 2] = 0.0f;
    }
  }
  paint(photo, 2048, 0, 4096, 2048, 0.0f);
  EXPECT_EQ(draw(photo, 80, with_levels(0.25, 0.75)), expected_drawing(40, 80, [](int r, int c) {
              return c < 40 ? '.' : r < 20 ? '#' : ' ';
            }));
}

// What draw_by_levels does, computed the slow way: the bounds of the pixels that show, then
// each cell's average from the overlap of every pixel with it, then the trimmed drawing.
std::string drawn_pixel_by_pixel(const Image& image, int columns, const Levels& levels,
                                 bool invert) {
  const float background = invert ? 0.0f : 1.0f;
  auto lightness = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y) * image.width + x;
    return image.alpha[i] * image.luminance[i] + (1 - image.alpha[i]) * background;
  };
  auto shows = [&](double value) { return invert ? !(value < levels.low) : value < levels.high; };
  int left = image.width, top = image.height, right = 0, bottom = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!shows(lightness(x, y))) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  if (right <= left) return "";
  const double width = right - left, height = bottom - top;
  const long rows = std::max(1L, std::lround(columns * height / width / kCellAspect));
  std::vector<std::string> lines;
  for (long r = 0; r < rows; ++r) {
    std::string line;
    const double y0 = top + r * height / rows, y1 = top + (r + 1) * height / rows;
    for (int c = 0; c < columns; ++c) {
      const double x0 = left + c * width / columns, x1 = left + (c + 1) * width / columns;
      double sum = 0;
      for (int y = static_cast<int>(y0); y < y1; ++y) {
        for (int x = static_cast<int>(x0); x < x1; ++x) {
          const double overlap = (std::min(x1, x + 1.0) - std::max(x0, 1.0 * x)) *
                                 (std::min(y1, y + 1.0) - std::max(y0, 1.0 * y));
          sum += overlap * lightness(x, y);
        }
      }
      const double average = sum / ((x1 - x0) * (y1 - y0));
      const bool dark = average < levels.low, light = !(average < levels.high);
      line += !dark && !light ? '.' : (invert ? light : dark) ? '#' : ' ';
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string drawing;
  for (const std::string& line : lines) {
    if (!drawing.empty() || !line.empty()) drawing += line + '\n';
  }
  return drawing;
}

// Pseudo-random lightness and opacity between transparent columns at the left, a faint row at
// the top and a black column at the right, so that the margins depend on the levels.
Image noise_with_margins() {
  Image image = canvas(29, 17, 0.0f);
  std::uint32_t noise = 7;
  for (std::size_t i = 0; i < image.luminance.size(); ++i) {
    noise = noise * 1664525u + 1013904223u;
    image.luminance[i] = static_cast<float>(noise >> 20) / 4096;
    image.alpha[i] = (noise & 3) == 0 ? static_cast<float>(noise >> 8 & 255) / 255 : 1.0f;
  }
  paint(image, 0, 0, 3, 17, 0.0f, 0.0f);
  paint(image, 3, 0, 28, 1, 0.9f);
  paint(image, 28, 0, 29, 17, 0.0f);
  return image;
}

TEST(DrawByLevels, APreparedImageDrawsEveryWidthAsAreaAveragesOfItsPixels) {
  const Image image = noise_with_margins();
  struct Case {
    Levels levels;
    bool invert;
  };
  const Case cases[] = {
      {{0.3, 0.6}, false}, {{0.5, 0.95}, false}, {{0.2, 0.7}, true}, {{0.0, 0.4}, true}};
  for (const Case& c : cases) {
    CellOptions options;
    options.invert = c.invert;
    const LightnessSampler sampler = prepare_lightness(image, options);
    for (int columns : {1, 3, 7, 10, 29, 45, 80}) {
      SCOPED_TRACE(testing::Message() << "levels " << c.levels.low << "," << c.levels.high
                                      << (c.invert ? " inverted" : "") << " at " << columns);
      EXPECT_EQ(draw_picture(draw_by_levels(sampler, columns, c.levels)),
                drawn_pixel_by_pixel(image, columns, c.levels, c.invert));
    }
  }
}

TEST(DrawByLevels, APreparedImageDrawsAsIfFreshWhateverItDrewBefore) {
  // One sampler asked in turn for levels and pictures at one width and another, at levels whose
  // margins differ (the faint top row, here all the way across, shows only with the upper level
  // above it) or do not: each answer is a fresh sampler's.
  Image image = noise_with_margins();
  paint(image, 0, 0, 29, 1, 0.9f);
  struct Step {
    int columns;
    bool adapted;  // compute_levels rather than a draw at `levels`
    Levels levels;
  };
  const Step steps[] = {
      {10, true, {}},          {10, false, {0.3, 0.6}}, {10, false, {0.5, 0.95}},
      {10, false, {0.3, 0.6}}, {7, false, {0.3, 0.6}},  {10, false, {0.4, 0.6}},
      {10, true, {}},          {7, true, {}},           {29, false, {0.1, 0.99}},
      {29, false, {0.1, 0.6}}, {29, true, {}},          {10, false, {0.5, 0.95}},
  };
  const LightnessSampler sampler = prepare_lightness(image, CellOptions{});
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.columns << " columns, "
                                    << (step.adapted ? std::string("adapted levels")
                                                     : std::to_string(step.levels.low) + "," +
                                                           std::to_string(step.levels.high)));
    const LightnessSampler fresh = prepare_lightness(image, CellOptions{});
    if (step.adapted) {
      const Levels asked = compute_levels(sampler, step.columns);
      const Levels expected = compute_levels(fresh, step.columns);
      EXPECT_EQ(asked.low, expected.low);
      EXPECT_EQ(asked.high, expected.high);
    } else {
      EXPECT_EQ(draw_picture(draw_by_levels(sampler, step.columns, step.levels)),
                draw_picture(draw_by_levels(fresh, step.columns, step.levels)));
    }
  }
}

TEST(ComputeLevels, SplitsTheCellsIntoThreeClasses) {
  auto bins = [](double lower, double upper) { return (lower + upper) / 2 / 255; };
  struct Case {
    const char* name;
    std::vector<float> pixels;  // one row: 8-bit lightness of opaque pixels, -1 for transparent
    bool invert;
    double low, high;
  };
  const float clear = -1;
  const Case cases[] = {
      {"nothing opaque", {clear, clear}, false, 1.0 / 3, 2.0 / 3},
      {"nothing but white", {255, clear, 255}, false, 1.0 / 3, 2.0 / 3},
      {"only black", {0, 0}, false, bins(0, 255), bins(0, 255)},
      {"only nearly white", {254.8f, clear}, false, 0.5, 0.5},
      {"one grey on a clear ground", {100, 100, clear}, false, bins(100, 255), bins(100, 255)},
      {"black and white", {0, 255, 255}, false, bins(0, 255), bins(0, 255)},
      {"two blues on a clear ground", {140, 190, clear}, false, bins(140, 190), bins(190, 255)},
      {"two blues filling the image", {140, 190}, false, bins(140, 190), bins(140, 190)},
      {"three values", {0, 128, 255}, false, bins(0, 128), bins(128, 255)},
      {"clear between dark pixels is light",
       {0, clear, 0, 128},
       false,
       bins(0, 128),
       bins(128, 255)},
      {"three clusters", {10, 20, 120, 130, 240, 250}, false, bins(20, 120), bins(130, 240)},
      {"light clusters on a clear ground",
       {clear, 150, 160, 190, 200, 230, 240, clear},
       false,
       bins(160, 190),
       bins(200, 230)},
      {"inverted: only white", {255, clear}, true, bins(0, 255), bins(0, 255)},
      {"inverted: only nearly black", {0.2f, 0}, true, 0.5, 0.5},
      {"inverted: one grey on a clear ground", {clear, 100}, true, bins(0, 100), bins(0, 100)},
      {"inverted: two greys on a clear ground", {60, 190, clear}, true, bins(0, 60), bins(60, 190)},
      {"inverted: two greys filling the image", {60, 190}, true, bins(60, 190), bins(60, 190)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image = canvas(static_cast<int>(c.pixels.size()), 1, 0.0f, 0.0f);
    int first = image.width, last = -1;  // of the pixels that are not background
    for (std::size_t i = 0; i < c.pixels.size(); ++i) {
      if (c.pixels[i] == clear) continue;
      image.luminance[i] = c.pixels[i] / 255;
      image.alpha[i] = 1.0f;
      if (c.pixels[i] == (c.invert ? 0 : 255)) continue;
      first = std::min(first, static_cast<int>(i));
      last = static_cast<int>(i);
    }
    CellOptions options;
    options.invert = c.invert;
    // As wide as the pixels that count, each cell is one pixel.
    const Levels levels =
        compute_levels(prepare_lightness(image, options), std::max(1, last - first + 1));
    EXPECT_NEAR(levels.low, c.low, 1e-9);
    EXPECT_NEAR(levels.high, c.high, 1e-9);
  }
}

// An antialiased square outline one and a half pixels wide in mid grey on a transparent ground,
// as line art is drawn: on their own its pixels are too light to be code, but as cells averaged
// with the ground they are lighter still.
Image thin_square(int side, float grey) {
  Image image = canvas(side, side, 0.0f, 0.0f);
  const int near = side / 8, far = side - 1 - side / 8;
  paint(image, near, near, far + 1, far + 1, grey, 0.5f);
  paint(image, near + 1, near + 1, far, far, 0.0f, 0.0f);
  paint(image, near, near, far + 1, near + 1, grey);
  paint(image, near, far, far + 1, far + 1, grey);
  paint(image, near, near, near + 1, far + 1, grey);
  paint(image, far, near, far + 1, far + 1, grey);
  return image;
}

TEST(ComputeLevels, ThinLinesOnATransparentGroundBecomeCode) {
  const Image square = thin_square(48, 0.7f);
  for (int columns : {6, 9, 16, 24, 40}) {
    SCOPED_TRACE(testing::Message() << columns << " columns");
    const Picture picture = draw_by_levels(square, columns, CellOptions{});
    ASSERT_GE(picture.rows.size(), 3u);
    EXPECT_GT(count_cells(picture, Cell::kCode), 0u);
    // The outermost cells hold the lines and show; inside them is the ground, which is blank.
    const std::size_t rows = picture.rows.size();
    for (std::size_t r = 0; r < rows; ++r) {
      std::vector<Cell> cells = picture.rows[r];
      cells.resize(static_cast<std::size_t>(columns), Cell::kBlank);
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const bool line = r == 0 || r + 1 == rows || c == 0 || c + 1 == cells.size();
        EXPECT_EQ(cells[c] != Cell::kBlank, line) << "row " << r << ", column " << c;
      }
    }
  }
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// The three-class split found by scoring every pair of boundaries: what otsu_three_classes
// must equal, however it passes over the pairs.
Levels exhaustive_three_classes(const LevelHistogram& histogram) {
  const int bins = kLevelBins;
  std::vector<double> count(bins + 1, 0), sum(bins + 1, 0);
  for (int i = 0; i < bins; ++i) {
    count[i + 1] = count[i] + histogram[i];
    sum[i + 1] = sum[i] + histogram[i] * i;
  }
  auto term = [&](int from, int to) {
    const double n = count[to] - count[from], s = sum[to] - sum[from];
    return s * s / n;
  };
  double best = -1;
  int best_a = 1, best_b = 2;
  for (int a = 1; a < bins - 1; ++a) {
    if (count[a] == 0 || histogram[a - 1] == 0) continue;
    for (int b = a + 1; b < bins; ++b) {
      if (count[bins] - count[b] <= 0 || histogram[b - 1] == 0 || count[b] - count[a] <= 0)
        continue;
      const double score = term(0, a) + term(a, b) + term(b, bins);
      if (score > best) {
        best = score;
        best_a = a;
        best_b = b;
      }
    }
  }
  auto next_occupied = [&histogram](int from) {
    while (histogram[from] == 0) ++from;
    return from;
  };
  auto between = [](int lower, int upper) { return (lower + upper) / 2.0 / (kLevelBins - 1); };
  return {between(best_a - 1, next_occupied(best_a)), between(best_b - 1, next_occupied(best_b))};
}

TEST(OtsuThreeClasses, EqualsTheSplitFoundByScoringEveryPair) {
  // Each case makes cell lightness values (0..1) from a seeded generator; they are counted in
  // bins as compute_levels counts them.
  struct Case {
    const char* name;
    double (*value)(std::uint32_t& state, int index);
    int cells;
  };
  auto next = [](std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  };
  static auto random = next;
  const Case cases[] = {
      {"photo-like: any tone", [](std::uint32_t& s, int) { return random(s); }, 6000},
      {"photo-like: mostly mid tones",
       [](std::uint32_t& s, int) { return (random(s) + random(s) + random(s)) / 3; }, 9000},
      {"dark and light halves of a gradient",
       [](std::uint32_t& s, int) {
         return random(s) < 0.5 ? random(s) * 0.3 : 0.7 + random(s) * 0.3;
       },
       4000},
      {"every tone equally often (a flat histogram)",
       [](std::uint32_t&, int i) { return (i % 256) / 255.0; }, 256 * 7},
      {"four tones equally often (splits that tie)",
       [](std::uint32_t&, int i) { return (i % 4) / 3.0; }, 400},
      {"two tones mirrored about the middle (splits that tie)",
       [](std::uint32_t&, int i) { return i % 3 == 0 ? 0.5 : (i % 3 == 1 ? 0.1 : 0.9); }, 300},
      {"two tones and a dot of a third",
       [](std::uint32_t&, int i) { return i == 7 ? 0.5 : (i % 2 ? 0.2 : 0.8); }, 1000},
      {"a flat picture with a dot of each of two other tones",
       [](std::uint32_t&, int i) { return i == 3 ? 0.0 : (i == 9 ? 1.0 : 0.6); }, 5000},
      {"three neighbouring bins", [](std::uint32_t&, int i) { return (100 + i % 3) / 255.0; }, 30},
      {"a few cells, far apart", [](std::uint32_t& s, int) { return random(s); }, 5},
  };
  for (const Case& c : cases) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      LevelHistogram histogram{};
      std::uint32_t state = seed;
      for (int i = 0; i < c.cells; ++i) {
        histogram[static_cast<int>(c.value(state, i) * (kLevelBins - 1) + 0.5)] += 1;
      }
      if (std::count_if(histogram.begin(), histogram.end(), [](double n) { return n > 0; }) < 3)
        continue;  // fewer than three tones are split by rule, not by scores
      const Levels fast = otsu_three_classes(histogram);
      const Levels exhaustive = exhaustive_three_classes(histogram);
      EXPECT_EQ(fast.low, exhaustive.low);
      EXPECT_EQ(fast.high, exhaustive.high);
    }
  }
}

}  // namespace
}  // namespace portrait
