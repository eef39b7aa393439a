#include "jpeg_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "image_writer_for_tests.h"

namespace portrait {
namespace {

// A 64x48 picture of four flat colours in quadrants, grey or RGB: flat enough for a JPEG to keep
// close at any scale.
TestPixels quadrants(int bands) {
  static const std::uint8_t kColours[4][3] = {
      {200, 30, 40}, {10, 120, 250}, {240, 240, 230}, {20, 20, 20}};
  TestPixels pixels;
  pixels.width = 64;
  pixels.height = 48;
  pixels.bands = bands;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const std::uint8_t* colour = kColours[(x >= 32) + 2 * (y >= 24)];
      if (bands == 1) {
        pixels.samples.push_back(colour[0]);
      } else {
        pixels.samples.insert(pixels.samples.end(), colour, colour + 3);
      }
    }
  }
  return pixels;
}

// The picture's colour at (x, y) of it shown at out_width x out_height, when the pixel there
// lies well inside one quadrant; -1 where it may mix two.
int quadrant_sample(const TestPixels& pixels, int out_width, int out_height, int x, int y, int c) {
  const double across = static_cast<double>(pixels.width) / out_width;
  const double down = static_cast<double>(pixels.height) / out_height;
  const double from_x = (x + 0.5) * across, from_y = (y + 0.5) * down;
  if (std::abs(from_x - 32) < 2 * across + 4 || std::abs(from_y - 24) < 2 * down + 4) return -1;
  const std::size_t at = static_cast<std::size_t>(from_y) * pixels.width + from_x;
  return pixels.samples[at * pixels.bands + (pixels.bands == 1 ? 0 : c)];
}

// libjpeg scales by the fewest eighths that scale by at least as much as fitting to the box
// does, and never enlarges.
TEST(JpegReader, ScalesByTheFewestEighthsTheBoxAllows) {
  const struct {
    int width, height, box_width, box_height, eighths;
  } cases[] = {
      {64, 48, 64, 48, 8},         {64, 48, 100, 100, 8},       {64, 48, 32, 1000, 4},
      {64, 48, 24, 1000, 3},       {64, 48, 1000, 12, 2},       {64, 48, 4, 1000, 1},
      {63, 48, 8, 1000, 2},        {65, 48, 8, 1000, 1},        {2056, 3088, 1280, 5120, 5},
      {4272, 2848, 1280, 5120, 3}, {3088, 2056, 1280, 5120, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jpeg_eighths_for(c.width, c.height, c.box_width, c.box_height), c.eighths)
        << c.width << "x" << c.height << " to " << c.box_width << "x" << c.box_height;
  }
}

// The plain kinds are read at each box, sized as libjpeg's scale and the box shrink after it
// make them and close to the picture saved; the others are left to libvips.
TEST(JpegReader, ReadsThePlainKindsAndLeavesTheOthers) {
  TestPixels profiled = quadrants(3), srgb = quadrants(3), turned = quadrants(3);
  profiled.profile = "p3";
  srgb.profile = "srgb";
  turned.orientation = 6;
  const struct {
    const char* name;
    TestPixels pixels;
    const char* suffix;
    bool plain;
  } cases[] = {
      {"baseline RGB", quadrants(3), ".jpg[Q=95]", true},
      {"progressive RGB", quadrants(3), ".jpg[Q=95,interlace]", true},
      {"no chroma subsampling", quadrants(3), ".jpg[Q=95,subsample-mode=off]", true},
      {"grey", quadrants(1), ".jpg[Q=95]", true},
      {"sRGB's own profile", srgb, ".jpg[Q=95]", true},
      {"another colour profile", profiled, ".jpg[Q=95]", false},
      {"turned by EXIF", turned, ".jpg[Q=95]", false},
  };
  // Each box and the size read for it: scaled by eighths, then averaged in whole boxes.
  const struct {
    JpegBox box;
    int width, height;
  } boxes[] = {
      {{64, 48}, 64, 48},   {{0, 0}, 64, 48},     {{32, 1000}, 32, 24},
      {{24, 1000}, 24, 18}, {{1000, 12}, 16, 12}, {{4, 1000}, 4, 3},
  };
  for (const auto& c : cases) {
    const std::string bytes = encode_image(c.pixels, c.suffix);
    for (const auto& b : boxes) {
      const std::optional<Image> read = read_plain_jpeg(bytes, 1 << 20, [&](int width, int height) {
        return b.box.width > 0 ? b.box : JpegBox{width, height};
      });
      ASSERT_EQ(read.has_value(), c.plain) << c.name;
      if (!read) continue;
      const std::string where = std::string(c.name) + " in " + std::to_string(b.box.width) + "x" +
                                std::to_string(b.box.height);
      ASSERT_EQ(read->width, b.width) << where;
      ASSERT_EQ(read->height, b.height) << where;
      ASSERT_EQ(read->rgb.size(), 3u * b.width * b.height) << where;
      for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
          for (int ch = 0; ch < 3; ++ch) {
            const int expected = quadrant_sample(c.pixels, b.width, b.height, x, y, ch);
            if (expected < 0) continue;
            const int got = read->rgb[3 * (static_cast<std::size_t>(y) * b.width + x) + ch];
            EXPECT_NEAR(got, expected, 12) << where << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

// A JPEG with a fault anywhere, or with more pixels than allowed, is left to libvips, which
// says what is wrong with it.
TEST(JpegReader, LeavesADamagedOrTooLargeJpegToLibvips) {
  const std::string good = encode_image(quadrants(3), ".jpg[Q=95]");
  auto read = [](const std::string& bytes, std::int64_t max_pixels) {
    return read_plain_jpeg(bytes, max_pixels, [](int width, int height) {
      return JpegBox{width, height};
    });
  };
  ASSERT_TRUE(read(good, 64 * 48));
  // The start of frame: its height and width follow the marker, length and precision.
  const std::size_t frame = good.find("\xff\xc0");
  ASSERT_NE(frame, std::string::npos);
  std::string no_width = good, twelve_bits = good;
  no_width[frame + 7] = no_width[frame + 8] = 0;
  twelve_bits[frame + 4] = 12;
  const std::size_t scan = good.find("\xff\xda");
  ASSERT_NE(scan, std::string::npos);
  std::string marker_in_scan = good;
  marker_in_scan[scan + 20] = static_cast<char>(0xff);
  marker_in_scan[scan + 21] = static_cast<char>(0xd0 + 3);
  // sRGB's profile, read when whole, with its one piece (an APP2 marker) given twice.
  TestPixels srgb = quadrants(3);
  srgb.profile = "srgb";
  const std::string profiled = encode_image(srgb, ".jpg[Q=95]");
  ASSERT_TRUE(read(profiled, 64 * 48));
  const std::size_t piece = profiled.find("\xff\xe2");
  ASSERT_NE(piece, std::string::npos);
  const std::size_t piece_length = 2 + (static_cast<unsigned char>(profiled[piece + 2]) << 8 |
                                        static_cast<unsigned char>(profiled[piece + 3]));
  const std::string piece_twice =
      profiled.substr(0, piece) + profiled.substr(piece, piece_length) + profiled.substr(piece);
  const struct {
    const char* name;
    std::string bytes;
    std::int64_t max_pixels;
  } cases[] = {
      {"cut short in its pixels", good.substr(0, scan + 40), 1 << 20},
      {"cut short before its end", good.substr(0, good.size() - 2), 1 << 20},
      {"cut short in its header", good.substr(0, frame + 6), 1 << 20},
      {"no width", no_width, 1 << 20},
      {"12-bit samples", twelve_bits, 1 << 20},
      {"a stray marker in its pixels", marker_in_scan, 1 << 20},
      {"a piece of its colour profile twice", piece_twice, 1 << 20},
      {"no signature", good.substr(2), 1 << 20},
      {"more pixels than allowed", good, 64 * 48 - 1},
  };
  for (const auto& c : cases) EXPECT_FALSE(read(c.bytes, c.max_pixels)) << c.name;
  EXPECT_TRUE(has_jpeg_signature(good));
  EXPECT_FALSE(has_jpeg_signature(good.substr(0, 2)));
}

}  // namespace
}  // namespace portrait
