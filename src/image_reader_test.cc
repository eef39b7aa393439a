#include "image_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "error.h"
#include "image_formats.h"
#include "image_writer_for_tests.h"
#include "levels.h"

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

// A 16x8 RGBA picture: its left half opaque dark red, its right half a transparent white.
TestPixels two_halves() {
  TestPixels pixels;
  pixels.width = 16;
  pixels.height = 8;
  pixels.bands = 4;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const bool left = x < pixels.width / 2;
      const std::uint8_t pixel[4] = {
          static_cast<std::uint8_t>(left ? 160 : 255), static_cast<std::uint8_t>(left ? 20 : 255),
          static_cast<std::uint8_t>(left ? 20 : 255), static_cast<std::uint8_t>(left ? 255 : 0)};
      pixels.samples.insert(pixels.samples.end(), pixel, pixel + 4);
    }
  }
  return pixels;
}

// The same picture as an SVG, 16x8 units.
const char kTwoHalvesSvg[] =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" "
    "height=\"8\"><rect width=\"8\" height=\"8\" fill=\"rgb(160,20,20)\"/></svg>\n";

// A grey picture of width x height: black, but white in its right half.
std::string grey_png(int width, int height, const std::string& suffix = ".png") {
  TestPixels pixels;
  pixels.width = width;
  pixels.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.samples.push_back(x < width / 2 ? 0 : 255);
  }
  return encode_image(pixels, suffix);
}

// The message of the PortraitError that reading throws, or "" if it throws none.
std::string read_error(const std::string& bytes, const std::string& path,
                       const ReadOptions& options = {}) {
  try {
    read_image(bytes, path, options);
  } catch (const PortraitError& error) {
    return error.what();
  }
  return "";
}

// Checks the pixel at x, y against an expected colour and opacity, within a tolerance in 0..255;
// the colour of a transparent pixel is whatever its format keeps, and goes unchecked.
void expect_pixel(const Image& image, int x, int y, std::vector<int> rgb, float alpha,
                  int tolerance) {
  const std::size_t i = static_cast<std::size_t>(y) * image.width + x;
  for (int c = 0; c < 3 && alpha > 0; ++c) {
    EXPECT_NEAR(image.rgb[3 * i + c], rgb[c], tolerance) << "channel " << c << " at " << x;
  }
  EXPECT_NEAR(image.alpha[i], alpha, tolerance / 255.0 + 1e-6) << "alpha at " << x;
}

TEST(ReadImage, ReadsEveryFormatByItsContent) {
  struct Case {
    const char* suffix;  // how the fixture is saved
    int tolerance;       // lossy formats change colours a little
    bool alpha;          // whether the format keeps the transparent half
    bool sixteen_bits = false;
  };
  const Case cases[] = {
      {".png", 0, true},
      {".png[interlace]", 0, true},
      {".png[palette]", 8, true},
      {".png", 0, true, true},
      {".jpg[Q=95]", 24, false},
      {".gif", 16, true},
      {".webp[lossless]", 0, true},
      {".webp[Q=90]", 24, true},
      {".tif", 0, true},
      {".tif[compression=lzw]", 0, true},
      {".avif[lossless]", 8, true},
      {".heic[Q=90]", 24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    TestPixels pixels = two_halves();
    pixels.sixteen_bits = c.sixteen_bits;
    if (!c.alpha) {  // a white right half, opaque, for formats without transparency
      for (std::size_t i = 3; i < pixels.samples.size(); i += 4) pixels.samples[i] = 255;
    }
    const std::string bytes = encode_image(pixels, c.suffix);
    EXPECT_TRUE(is_image_file(bytes));
    // The name says nothing: the content decides.
    const Image image = read_image(bytes, "picture.txt");
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    ASSERT_EQ(image.rgb.size(), 16u * 8 * 3);
    ASSERT_EQ(image.luminance.size(), 16u * 8);
    ASSERT_EQ(image.alpha.size(), 16u * 8);
    expect_pixel(image, 1, 4, {160, 20, 20}, 1, c.tolerance);
    expect_pixel(image, 14, 4, {255, 255, 255}, c.alpha ? 0 : 1, c.tolerance);
    EXPECT_NEAR(image.luminance[4 * 16 + 1], luminance_from_rgb8(160, 20, 20), 0.1);
  }
}

TEST(ReadImage, ReadsSvgAndNetpbmByTheirContent) {
  const Image svg = read_image(kTwoHalvesSvg, "drawing.png");
  ASSERT_EQ(svg.width, 16);
  ASSERT_EQ(svg.height, 8);
  expect_pixel(svg, 1, 4, {160, 20, 20}, 1, 1);
  expect_pixel(svg, 14, 4, {0, 0, 0}, 0, 0);

  const Image ppm = read_image("P3 2 1 255  160 20 20  255 255 255", "colours.txt");
  EXPECT_EQ(ppm.rgb, (std::vector<std::uint8_t>{160, 20, 20, 255, 255, 255}));
  const Image pgm = read_image("P2 2 1 65535 0 32896", "greys");
  EXPECT_EQ(pgm.rgb, (std::vector<std::uint8_t>{0, 0, 0, 128, 128, 128}));
  EXPECT_EQ(read_image("P1 2 1 1 0", "a.pbm").rgb,
            (std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255}));
}

TEST(ReadImage, GivesTheFirstFrameOfAnAnimation) {
  // Two 8x8 frames stacked, black then white; libvips saves them as an animated GIF.
  TestPixels frames;
  frames.width = 8;
  frames.height = 16;
  for (int i = 0; i < 8 * 16; ++i) frames.samples.push_back(i < 64 ? 0 : 255);
  frames.page_height = 8;
  const Image image = read_image(encode_image(frames, ".gif"), "anim.gif");
  EXPECT_EQ(image.width, 8);
  EXPECT_EQ(image.height, 8);
  EXPECT_EQ(*std::max_element(image.luminance.begin(), image.luminance.end()), 0.0f);
}

float largest_difference(const Image& a, const Image& b);

// A 12x6 RGB picture no turn or mirror leaves the same: a red top left quarter, a blue column
// at the right, grey elsewhere.
TestPixels lopsided() {
  TestPixels pixels;
  pixels.width = 12;
  pixels.height = 6;
  pixels.bands = 3;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const bool red = x < 6 && y < 3, blue = x >= 10;
      const std::uint8_t pixel[3] = {static_cast<std::uint8_t>(red    ? 220
                                                               : blue ? 20
                                                                      : 128),
                                     static_cast<std::uint8_t>(red || blue ? 20 : 128),
                                     static_cast<std::uint8_t>(blue  ? 220
                                                               : red ? 20
                                                                     : 128)};
      pixels.samples.insert(pixels.samples.end(), pixel, pixel + 3);
    }
  }
  return pixels;
}

// Largest difference between two images' colours, in 0..255, sizes checked first.
int largest_colour_difference(const Image& a, const Image& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  int largest = 0;
  for (std::size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) {
    largest = std::max(largest, std::abs(a.rgb[i] - b.rgb[i]));
  }
  return a.rgb.size() == b.rgb.size() ? largest : 255;
}

TEST(ReadImage, TurnsAPictureUprightByItsOrientationTag) {
  struct Case {
    const char* suffix;
    int orientation;
    int tolerance;
  };
  const Case cases[] = {
      {".jpg[Q=95]", 6, 24},
      {".jpg[Q=95]", 3, 24},
      {".png", 6, 0},
      {".png", 8, 0},
      {".png", 2, 0},
      {".png", 5, 0},
      {".png", 7, 0},
      {".png", 4, 0},
      {".webp[lossless]", 6, 0},
      {".webp[lossless]", 8, 0},
      {".tif", 6, 0},
      {".tif", 3, 0},
      {".tif", 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.suffix) + " orientation " + std::to_string(c.orientation));
    const Image upright = read_image(encode_image(lopsided(), c.suffix), "upright");
    TestPixels turned = lopsided();
    turned.orientation = c.orientation;
    const Image image = read_image(encode_image(turned, c.suffix), "turned");
    EXPECT_LE(largest_colour_difference(image, upright), c.tolerance);
    EXPECT_LE(largest_difference(image, upright), c.tolerance / 255.0f + 1e-6f);
  }
  // Shrunk to a box, the box is the upright picture's.
  TestPixels wide;
  wide.width = 400;
  wide.height = 100;
  wide.samples.assign(400 * 100, 200);
  wide.orientation = 6;
  ReadOptions box;
  box.width = 100;
  box.height = 400;
  const Image shrunk = read_image(encode_image(wide, ".png"), "wide.png", box);
  EXPECT_EQ(shrunk.width, 100);
  EXPECT_EQ(shrunk.height, 25);
}

TEST(ReadImage, ConvertsAnEmbeddedColourProfileToSrgb) {
  // The same colours saved in a wide-gamut space, its profile embedded: read back as sRGB, not
  // as the wide space's numbers (which for this red are some 30 less).
  for (const char* suffix : {".png", ".jpg[Q=98]", ".tif", ".webp[lossless]"}) {
    SCOPED_TRACE(suffix);
    TestPixels wide = lopsided();
    wide.profile = "p3";
    const Image image = read_image(encode_image(wide, suffix), "p3");
    const Image plain = read_image(encode_image(lopsided(), suffix), "srgb");
    EXPECT_LE(largest_colour_difference(image, plain), 12);
  }
}

TEST(ReadImage, ScalesSamplesByTheirRangeAndTakesOnlyAlphaAsAlpha) {
  struct Case {
    const char* name;
    TestPixels pixels;
  };
  TestPixels six_bands;  // a band of 0 beside five of the picture's grey
  six_bands.width = 8;
  six_bands.height = 4;
  six_bands.bands = 6;
  for (int i = 0; i < 8 * 4; ++i) {
    for (int band = 0; band < 6; ++band) six_bands.samples.push_back(band == 3 ? 0 : 100);
  }
  TestPixels as_float = lopsided(), sixteen = lopsided(), grey_float = lopsided();
  as_float.as_float = true;
  sixteen.sixteen_bits = true;
  grey_float.bands = 1;
  grey_float.samples.resize(12 * 6);
  grey_float.as_float = true;
  const Case cases[] = {{"6 bands", six_bands},
                        {"float 0..255", as_float},
                        {"16 bits", sixteen},
                        {"grey float 0..255", grey_float}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPixels eight_bits = c.pixels;
    eight_bits.as_float = eight_bits.sixteen_bits = false;
    const Image image = read_image(encode_image(c.pixels, ".tif"), "deep.tif");
    ASSERT_EQ(image.alpha.size(), image.luminance.size());
    EXPECT_EQ(*std::min_element(image.alpha.begin(), image.alpha.end()), 1.0f);
    if (c.pixels.bands > 4) {
      EXPECT_EQ(image.rgb[0], 100);
    } else {
      EXPECT_LE(largest_colour_difference(
                    image, read_image(encode_image(eight_bits, ".tif"), "plain.tif")),
                1);
    }
  }
}

TEST(ReadImage, GivesTheFirstPageAndSaysHowManyThereAre) {
  // Three 8x8 pages stacked, black then white then black.
  TestPixels pages;
  pages.width = 8;
  pages.height = 24;
  for (int i = 0; i < 8 * 24; ++i) pages.samples.push_back(i >= 64 && i < 128 ? 255 : 0);
  pages.page_height = 8;
  for (const char* suffix : {".tif", ".gif", ".webp[lossless]"}) {
    SCOPED_TRACE(suffix);
    const Image image = read_image(encode_image(pages, suffix), "pages");
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 8);
    EXPECT_EQ(image.frames, 3);
    EXPECT_EQ(*std::max_element(image.luminance.begin(), image.luminance.end()), 0.0f);
  }
  EXPECT_EQ(read_image(grey_png(8, 8), "one.png").frames, 1);
}

TEST(ReadImage, ShrinksToTheBoxAskedButNeverEnlargesARaster) {
  struct Case {
    std::string bytes;
    int box_width, box_height;
    int width, height;
  };
  const Case cases[] = {
      {grey_png(400, 200), 100, 400, 100, 50},
      {grey_png(400, 200), 100, 20, 40, 20},             // the height binds
      {grey_png(600, 400, ".jpg"), 150, 600, 150, 100},  // shrunk as it decodes
      {grey_png(40, 20), 100, 400, 40, 20},              // never enlarged
      {"P5 400 200 255\n" + std::string(80000, '\x80'), 100, 400, 100, 50},
      {grey_png(400, 200), 0, 0, 400, 200},  // no box: its own size
  };
  for (const Case& c : cases) {
    ReadOptions options;
    options.width = c.box_width;
    options.height = c.box_height;
    const Image image = read_image(c.bytes, "big", options);
    EXPECT_EQ(image.width, c.width) << c.box_width << "x" << c.box_height;
    EXPECT_EQ(image.height, c.height) << c.box_width << "x" << c.box_height;
    EXPECT_EQ(image.rgb.size(), 3u * image.width * image.height);
  }
  // Shrinking averages: the black and white halves stay black and white, apart from the seam.
  ReadOptions options;
  options.width = 100;
  options.height = 400;
  const Image image = read_image(grey_png(400, 200), "halves.png", options);
  EXPECT_LT(image.luminance[10 * 100 + 10], 0.01f);
  EXPECT_GT(image.luminance[10 * 100 + 90], 0.99f);
}

TEST(ReadImage, RasterisesAVectorPictureAtTheSizeAsked) {
  // One unit-wide vertical line at x = 4 in a 10x10 picture, drawn 20 times larger: a crisp
  // line 20 pixels wide, as drawn at that size, not a blurred enlargement.
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
      "<rect x=\"4\" width=\"1\" height=\"10\"/></svg>";
  ReadOptions options;
  options.width = 200;
  options.height = 800;
  const Image image = read_image(svg, "line.svg", options);
  ASSERT_EQ(image.width, 200);
  ASSERT_EQ(image.height, 200);
  const std::size_t row = 100 * 200;
  EXPECT_EQ(image.alpha[row + 79], 0.0f);
  EXPECT_EQ(image.alpha[row + 80], 1.0f);
  EXPECT_EQ(image.alpha[row + 99], 1.0f);
  EXPECT_EQ(image.alpha[row + 100], 0.0f);
}

// A PNG of a size its header claims: the signature, the header chunk with a correct checksum,
// and no pixel data.
std::string png_header_claiming(std::uint32_t width, std::uint32_t height) {
  std::string chunk = "IHDR";
  for (std::uint32_t side : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(side >> shift);
  }
  chunk += "\x08\x02\x00\x00\x00"s;  // 8-bit RGB
  std::uint32_t crc = 0xffffffff;
  for (unsigned char byte : chunk) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xedb88320 & (0 - (crc & 1)));
  }
  crc ^= 0xffffffff;
  std::string png = "\x89PNG\r\n\x1a\n\x00\x00\x00\x0d"s + chunk;
  for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>(crc >> shift);
  return png + "\x00\x00\x00\x00IDAT"s;
}

TEST(ReadImage, RefusesHostileAndBrokenFilesInOneLine) {
  std::string nested = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a \"aaaaaaaaaa\">\n";
  for (char name = 'b'; name <= 'k'; ++name) {
    nested += "<!ENTITY "s + name + " \"";
    for (int i = 0; i < 10; ++i) nested += "&"s + static_cast<char>(name - 1) + ";";
    nested += "\">\n";
  }
  nested +=
      "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
      "<text>&k;</text></svg>\n";
  ReadOptions small;
  small.max_pixels = 10000;
  ReadOptions box;  // shrunk on load, as the builder reads
  box.width = 64;
  box.height = 256;
  const auto cut_in_half = [](const std::string& bytes) {
    return bytes.substr(0, bytes.size() / 2);
  };
  struct Case {
    std::string bytes;
    std::string message_start;  // after "path: "
    std::string advice;         // what the message says to do
    ReadOptions options;
  };
  const Case cases[] = {
      {"", "the file is empty", "give an image", {}},
      {png_header_claiming(100000, 100000),
       "the PNG claims 100000x100000 pixels",
       "raise --max-pixels",
       {}},
      {"P6 100000 100000 255\n\x01\x02"s, "PPM claims over 16384x", "scale it down", {}},
      {grey_png(200, 100), "the PNG claims 200x100 pixels, more than the 10000 allowed",
       "raise --max-pixels", small},
      {"GIF89a\x10\x00\x10\x00\xf0junkjunkjunk"s, "the GIF data cannot be read", "re-save it", {}},
      {"\xff\xd8\xff\xd9"s, "the JPEG data cannot be read", "re-save it", {}},
      {grey_png(64, 64).substr(0, 50), "the PNG data cannot be read", "re-save it", {}},
      {grey_png(64, 64, ".jpg").substr(0, 200), "the JPEG data cannot be read", "re-save it", {}},
      {cut_in_half(grey_png(512, 512, ".jpg")), "the JPEG data cannot be read", "re-save it", {}},
      {cut_in_half(grey_png(512, 512, ".jpg")), "the JPEG data cannot be read", "re-save it", box},
      {cut_in_half(grey_png(512, 512, ".webp")), "the WebP data cannot be read", "re-save it", box},
      {nested, "the SVG data cannot be read", "re-save it", {}},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000000\" height=\"10\">"
       "<rect width=\"10000000\" height=\"10\"/></svg>",
       "the SVG is about 20000000 pixels across, more than the 10000000 libvips can read",
       "give it a smaller width and height",
       {}},
      {"BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00"s,  // a BMP, no format of ours
       "not an image in a format the builder reads",
       "convert it to PNG",
       {}},
  };
  for (const Case& c : cases) {
    const std::string message = read_error(c.bytes, "dir/hostile.img", c.options);
    SCOPED_TRACE(message);
    EXPECT_TRUE(is_image_file(c.bytes));
    EXPECT_EQ(message.rfind("dir/hostile.img: " + c.message_start, 0), 0u);
    EXPECT_NE(message.find(c.advice), std::string::npos);
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

TEST(ReadImage, LoadsNoGeneralPurposeDelegateIntoTheProcess) {
  read_image(grey_png(4, 4), "small.png");
  read_image(encode_image(two_halves(), ".avif"), "small.avif");
  std::ifstream maps("/proc/self/maps");
  std::ostringstream mapped;
  mapped << maps.rdbuf();
  for (const char* library :
       {"vips-magick", "libMagick", "vips-poppler", "libpoppler", "vips-openslide", "vips-jxl"}) {
    EXPECT_EQ(mapped.str().find(library), std::string::npos) << library;
  }
  EXPECT_NE(mapped.str().find("vips-heif"), std::string::npos);
}

TEST(IsImageFile, LeavesTextPicturesToTheTextReader) {
  for (const std::string& text : {"  ####\n ######\n"s, "<html>\n  ###\n</html>\n"s,
                                  "Plain text\twith a tab\r\n"s, "P7\n"s, "caf\xc3\xa9\n"s}) {
    EXPECT_FALSE(is_image_file(text)) << text;
  }
}

// A NUL byte in the start the text test looks at makes the bytes an image file's (for read_image
// to refuse); one after it leaves them to the text reader, like any other text.
TEST(IsImageFile, LooksForANulByteWhereTheTextTestLooks) {
  std::string inside(kSniffedBytes + 10, '#'), after = inside;
  inside[kSniffedBytes - 1] = '\0';
  after[kSniffedBytes] = '\0';
  EXPECT_TRUE(is_image_file(inside));
  EXPECT_FALSE(is_image_file(after));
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
  EXPECT_LT(largest_difference(png, pgm), 1e-6f);
  EXPECT_LT(largest_difference(png, plain), 1e-6f);
  EXPECT_EQ(png.rgb, pgm.rgb);
  ASSERT_EQ(pbm.luminance.size(), png.luminance.size());
  for (std::size_t i = 0; i < png.luminance.size(); ++i) {
    EXPECT_EQ(pbm.luminance[i], png.luminance[i] < 0.5f ? 0.0f : 1.0f) << "pixel " << i;
  }
}

TEST(ReadImage, DrawsARealIconWithAllThreeKindsOfCell) {
  const Image image = read_image(read_test_file("pngtest.png"), "pngtest.png");
  const Picture picture = draw_by_levels(image, 40, CellOptions{});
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
    const Picture picture = draw_by_levels(image, columns, CellOptions{});
    EXPECT_GE(count_cells(picture, Cell::kCode), 4u) << columns << " columns";
    EXPECT_GE(count_cells(picture, Cell::kBlank), static_cast<std::size_t>(columns))
        << columns << " columns";
  }
}

}  // namespace
}  // namespace portrait
