#include "png_reader.h"

#include <gtest/gtest.h>

#include "box_shrink.h"
#include "image_reader.h"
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

// Grey pixels (one band, or two with opacity) as sRGB ones, their grey in each colour band;
// colour pixels as they are.
TestPixels as_colour(const TestPixels& pixels) {
  if (pixels.bands > 2) return pixels;
  TestPixels colour = pixels;
  colour.bands = pixels.bands + 2;
  colour.samples.clear();
  for (std::size_t i = 0; i < pixels.samples.size(); i += pixels.bands) {
    colour.samples.insert(colour.samples.end(), 3, pixels.samples[i]);
    if (pixels.bands == 2) colour.samples.push_back(pixels.samples[i + 1]);
  }
  return colour;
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
  grey.samples = {0, 90, 91, 255, 17, 90, 200, 201, 3, 4, 128, 129};
  TestPixels grey_alpha = grey, deep_grey = grey;
  grey_alpha.bands = 2;
  grey_alpha.samples.clear();
  for (std::size_t i = 0; i < grey.samples.size(); ++i) {
    grey_alpha.samples.insert(grey_alpha.samples.end(),
                              {grey.samples[i], static_cast<std::uint8_t>(i * 23)});
  }
  deep_grey.sixteen_bits = true;
  TestPixels deep = four_colours(3), profiled = four_colours(3), srgb = four_colours(3);
  deep.sixteen_bits = true;
  profiled.profile = "p3";
  srgb.profile = "srgb";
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
      {"grey", grey, ".png", true},
      {"grey with opacity", grey_alpha, ".png", true},
      {"grey of 16 bits", deep_grey, ".png", false},
      {"16-bit", deep, ".png", false},
      {"interlaced", four_colours(3), ".png[interlace]", false},
      {"sRGB's own profile", srgb, ".png", true},
      {"another colour profile", profiled, ".png", false},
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
      const Image expected = shrunk(as_colour(c.pixels), factor);
      EXPECT_EQ(read->width, expected.width) << c.name;
      EXPECT_EQ(read->height, expected.height) << c.name;
      EXPECT_EQ(read->rgb, expected.rgb) << c.name << " by " << factor;
      EXPECT_EQ(read->alpha, expected.alpha) << c.name << " by " << factor;
      EXPECT_EQ(read->luminance, expected.luminance) << c.name << " by " << factor;
    }
  }
}

// What the plain reader gives is what libvips gives for the same pixels, read through the
// builder's libvips path for the interlaced PNG of them (which the plain reader leaves).
TEST(PngReader, ReadsAsTheLibvipsPathReadsTheSamePixels) {
  TestPixels grey;
  grey.width = 16;
  grey.height = 12;
  grey.bands = 1;
  for (int i = 0; i < 16 * 12; ++i) grey.samples.push_back(static_cast<std::uint8_t>(i * 37 % 256));
  TestPixels grey_alpha = grey;
  grey_alpha.bands = 2;
  grey_alpha.samples.clear();
  for (std::size_t i = 0; i < grey.samples.size(); ++i) {
    grey_alpha.samples.insert(grey_alpha.samples.end(),
                              {grey.samples[i], static_cast<std::uint8_t>(255 - i % 200)});
  }
  const struct {
    const char* name;
    TestPixels pixels;
  } cases[] = {{"RGB", four_colours(3)}, {"grey", grey}, {"grey with opacity", grey_alpha}};
  for (const auto& c : cases) {
    ASSERT_FALSE(read_plain_png(encode_image(c.pixels, ".png[interlace]"), 1 << 20, [](int, int) {
      return 1;
    })) << c.name;
    for (int factor : {1, 3}) {
      ReadOptions options;
      options.width = (c.pixels.width + factor - 1) / factor;
      const Image plain = read_image(encode_image(c.pixels, ".png"), "plain.png", options);
      const Image by_libvips =
          read_image(encode_image(c.pixels, ".png[interlace]"), "interlaced.png", options);
      EXPECT_EQ(plain.width, by_libvips.width) << c.name;
      EXPECT_EQ(plain.height, by_libvips.height) << c.name;
      EXPECT_EQ(plain.rgb, by_libvips.rgb) << c.name << " by " << factor;
      EXPECT_EQ(plain.alpha, by_libvips.alpha) << c.name << " by " << factor;
      EXPECT_EQ(plain.luminance, by_libvips.luminance) << c.name << " by " << factor;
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
