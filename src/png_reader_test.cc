#include "png_reader.h"

#include <gtest/gtest.h>

#include "box_shrink.h"
#include "image_writer_for_tests.h"

namespace portrait {
namespace {

// A 13x9 picture of four flat colours, one of them half see-through and one wholly: few enough
// colours for a palette to keep exactly. With three bands, the opacity is left out.
TestPixels four_colours(int bands) {
  static const std::uint8_t kColours[4][4] = {
      {200, 30, 40, 255}, {10, 120, 250, 128}, {250, 250, 250, 0}, {0, 0, 0, 255}};
  TestPixels pixels;
  pixels.width = 13;
  pixels.height = 9;
  pixels.bands = bands;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const std::uint8_t* colour = kColours[(x / 3 + y / 2) % 4];
      pixels.samples.insert(pixels.samples.end(), colour, colour + bands);
    }
  }
  return pixels;
}

// The pixels averaged in boxes of `factor`, as the reader must give them.
Image shrunk(const TestPixels& pixels, int factor) {
  BoxShrink shrink(pixels.width, pixels.height, pixels.bands, factor);
  for (int y = 0; y < pixels.height; ++y) {
    shrink.add_row(&pixels.samples[static_cast<std::size_t>(y) * pixels.width * pixels.bands]);
  }
  return std::move(shrink).result();
}

// The plain kinds are read, each pixel as saved; the others are left to libvips.
TEST(PngReader, ReadsThePlainKindsAndLeavesTheOthers) {
  TestPixels grey;
  grey.width = 4;
  grey.height = 3;
  grey.samples.assign(12, 90);
  TestPixels deep = four_colours(3), profiled = four_colours(3);
  deep.sixteen_bits = true;
  profiled.profile = "p3";
  const struct {
    const char* name;
    TestPixels pixels;
    const char* suffix;
    bool plain;
  } cases[] = {
      {"RGB", four_colours(3), ".png", true},
      {"RGBA", four_colours(4), ".png", true},
      {"palette with transparency", four_colours(4), ".png[palette,dither=0]", true},
      {"2-bit palette", four_colours(3), ".png[palette,bitdepth=2,dither=0]", true},
      {"grey", grey, ".png", false},
      {"16-bit", deep, ".png", false},
      {"interlaced", four_colours(3), ".png[interlace]", false},
      {"colour profile", profiled, ".png", false},
  };
  for (const auto& c : cases) {
    for (int factor : {1, 2, 4}) {
      const std::optional<Image> read =
          read_plain_png(encode_image(c.pixels, c.suffix), 1 << 20, [&](int width, int height) {
            EXPECT_EQ(width, c.pixels.width) << c.name;
            EXPECT_EQ(height, c.pixels.height) << c.name;
            return factor;
          });
      ASSERT_EQ(read.has_value(), c.plain) << c.name;
      if (!read) continue;
      const Image expected = shrunk(c.pixels, factor);
      EXPECT_EQ(read->width, expected.width) << c.name;
      EXPECT_EQ(read->height, expected.height) << c.name;
      EXPECT_EQ(read->rgb, expected.rgb) << c.name << " by " << factor;
      EXPECT_EQ(read->alpha, expected.alpha) << c.name << " by " << factor;
      EXPECT_EQ(read->luminance, expected.luminance) << c.name << " by " << factor;
    }
  }
}

// A PNG with a fault anywhere, or with more pixels than allowed, is left to libvips, which says
// what is wrong with it.
TEST(PngReader, LeavesADamagedOrTooLargePngToLibvips) {
  const std::string good = encode_image(four_colours(4), ".png");
  auto read = [](const std::string& bytes, std::int64_t max_pixels) {
    return read_plain_png(bytes, max_pixels, [](int, int) { return 1; });
  };
  ASSERT_TRUE(read(good, 13 * 9));
  std::string flipped = good;
  const std::size_t data = good.find("IDAT") + 8;
  flipped[data] = static_cast<char>(flipped[data] ^ 0x55);
  const struct {
    const char* name;
    std::string bytes;
    std::int64_t max_pixels;
  } cases[] = {
      {"cut short in its pixels", good.substr(0, data + 4), 1 << 20},
      {"cut short before its end", good.substr(0, good.size() - 12), 1 << 20},
      {"a byte of its pixels changed", flipped, 1 << 20},
      {"no signature", good.substr(1), 1 << 20},
      {"more pixels than allowed", good, 13 * 9 - 1},
  };
  for (const auto& c : cases) EXPECT_FALSE(read(c.bytes, c.max_pixels)) << c.name;
  EXPECT_TRUE(has_png_signature(good));
  EXPECT_FALSE(has_png_signature(good.substr(0, 7)));
}

}  // namespace
}  // namespace portrait
