#include "image_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "error.h"
#include "image_to_picture.h"
#include "png_writer_for_tests.h"

namespace portrait {
namespace {

using namespace std::string_literals;

std::string read_test_file(const std::string& name) {
  std::ifstream file(std::string(PORTRAIT_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// An 8-bit greyscale PNG of one row.
std::string grey_png(std::vector<std::uint16_t> samples) {
  PngPicture picture;
  picture.width = static_cast<int>(samples.size());
  picture.height = 1;
  picture.samples = std::move(samples);
  return write_png(picture);
}

// The message of the PortraitError that reading throws, or "" if it throws none.
std::string read_error(const std::string& bytes, const std::string& path) {
  try {
    read_image(bytes, path);
  } catch (const PortraitError& error) {
    return error.what();
  }
  return "";
}

TEST(IsImageFile, KnowsPngAndNetpbmMagicNumbers) {
  const std::string png = grey_png({0});
  struct Case {
    std::string bytes;
    bool image;
  };
  const Case cases[] = {
      {png, true},
      {"P1\n1 1\n0", true},
      {"P2 1 1 1 0", true},
      {"P3\t", true},
      {"P4\r", true},
      {"P5 ", true},
      {"P6\n", true},
      {"P7\n", false},
      {"P1", false},
      {"Plain text\n", false},
      {"#### ##\n", false},
      {"", false},
      {png.substr(0, 7), false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_image_file(c.bytes), c.image) << c.bytes;
}

TEST(ReadImage, DispatchesOnTheMagicNumber) {
  const std::string png = grey_png({0, 255});
  EXPECT_EQ(read_image(png, "a.png").luminance, (std::vector<float>{0, 1}));
  EXPECT_EQ(read_image("P2 2 1 255 0 255", "a.pgm").luminance, (std::vector<float>{0, 1}));
  EXPECT_EQ(read_image("P1 2 1 1 0", "a.pbm").luminance, (std::vector<float>{0, 1}));
}

TEST(ReadImage, RefusesEmptyAndUnknownFiles) {
  EXPECT_EQ(read_error("", "empty.png"),
            "empty.png: the file is empty; give a PNG or netpbm image");
  EXPECT_EQ(read_error("GIF89a\x01\x00\x01\x00"s, "photo.gif"),
            "photo.gif: not a PNG or netpbm image (known: PNG, PBM, PGM, PPM); convert it to PNG");
  EXPECT_EQ(read_error(grey_png({0}).substr(0, 30), "cut.png").rfind("cut.png: the PNG data", 0),
            0u);
}

// Largest difference between the luminance of two images of the same size.
float largest_difference(const Image& a, const Image& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  float largest = 0;
  for (std::size_t i = 0; i < a.luminance.size() && i < b.luminance.size(); ++i) {
    largest = std::max(largest, std::abs(a.luminance[i] - b.luminance[i]));
  }
  return largest;
}

TEST(ReadImage, AgreesWithNetpbmOnARealColourImage) {
  const Image png = read_image(read_test_file("pngtest.png"), "pngtest.png");
  const Image ppm = read_image(read_test_file("pngtest.ppm"), "pngtest.ppm");
  ASSERT_EQ(png.width, 91);
  ASSERT_EQ(png.height, 69);
  // netpbm kept the 5 significant bits the PNG declares, so allow half a 5-bit step.
  EXPECT_LT(largest_difference(png, ppm), 0.5f / 31);
  EXPECT_LT(*std::min_element(png.alpha.begin(), png.alpha.end()), 1.0f);
  EXPECT_EQ(*std::min_element(ppm.alpha.begin(), ppm.alpha.end()), 1.0f);
}

TEST(ReadImage, AgreesWithNetpbmOnARealGreyImage) {
  const Image png = read_image(read_test_file("cmake-small-logo.png"), "logo.png");
  const Image pgm = read_image(read_test_file("cmake-small-logo.pgm"), "logo.pgm");
  const Image plain = read_image(read_test_file("cmake-small-logo-plain.pgm"), "logo-plain.pgm");
  const Image pbm = read_image(read_test_file("cmake-small-logo.pbm"), "logo.pbm");
  ASSERT_EQ(png.width, 44);
  ASSERT_EQ(png.height, 44);
  EXPECT_EQ(largest_difference(png, pgm), 0.0f);
  EXPECT_EQ(largest_difference(png, plain), 0.0f);
  ASSERT_EQ(pbm.luminance.size(), png.luminance.size());
  for (std::size_t i = 0; i < png.luminance.size(); ++i) {
    EXPECT_EQ(pbm.luminance[i], png.luminance[i] < 0.5f ? 0.0f : 1.0f) << "pixel " << i;
  }
}

TEST(ReadImage, DrawsARealIconWithAllThreeKindsOfCell) {
  const Image image = read_image(read_test_file("pngtest.png"), "pngtest.png");
  const Picture picture = image_to_picture(image, 40, CellOptions{});
  // The transparent margins go, so the picture is a little narrower and shorter than 40 x 15.
  EXPECT_GE(picture_width(picture), 35u);
  EXPECT_LE(picture_width(picture), 40u);
  EXPECT_GE(picture.rows.size(), 12u);
  EXPECT_LE(picture.rows.size(), 16u);
  EXPECT_GT(count_cells(picture, Cell::kCode), 40u);
  EXPECT_GT(count_cells(picture, Cell::kFill), 40u);
  EXPECT_GT(count_cells(picture, Cell::kBlank), 40u);
}

TEST(ReadImage, DrawsTheThinLinesOfARealIconAsCode) {
  // A grey box with a cross, antialiased lines two or three pixels wide on a transparent ground:
  // averaged with the ground, its cells are far lighter than its pixels.
  const Image image = read_image(read_test_file("cmake-small-logo.png"), "logo.png");
  for (int columns : {8, 12, 22, 44, 80}) {
    const Picture picture = image_to_picture(image, columns, CellOptions{});
    EXPECT_GE(count_cells(picture, Cell::kCode), 4u) << columns << " columns";
    EXPECT_GE(count_cells(picture, Cell::kBlank), static_cast<std::size_t>(columns))
        << columns << " columns";
  }
}

}  // namespace
}  // namespace portrait
