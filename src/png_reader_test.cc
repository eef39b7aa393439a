#include "png_reader.h"

#include <gtest/gtest.h>
#include <png.h>

#include "error.h"
#include "png_writer_for_tests.h"

namespace portrait {
namespace {

// The message of the PortraitError that reading throws, or "" if it throws none.
std::string read_error(const std::string& bytes) {
  try {
    read_png(bytes, "pic.png");
  } catch (const PortraitError& error) {
    return error.what();
  }
  return "";
}

// A 7x5 picture (odd sizes exercise bit packing and every interlace pass) of the given kind,
// whose first pixel is all zero samples and second all maximum ones, the rest a mix.
PngPicture test_picture(int colour_type, int bit_depth) {
  PngPicture picture;
  picture.width = 7;
  picture.height = 5;
  picture.colour_type = colour_type;
  picture.bit_depth = bit_depth;
  const int channels = png_channels(colour_type);
  const long max = (1L << bit_depth) - 1;
  const long palette_size = std::min(max + 1, 200L);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        long value = (x * 37L + y * 101L + c * 53L + x * y * 11L) * 4099L;
        value = y == 0 && x == 0 ? 0 : y == 0 && x == 1 ? max : value % (max + 1);
        if (colour_type == PNG_COLOR_TYPE_PALETTE) value %= palette_size;
        picture.samples.push_back(static_cast<std::uint16_t>(value));
      }
    }
  }
  if (colour_type == PNG_COLOR_TYPE_PALETTE) {
    for (long i = 0; i < palette_size; ++i) {
      picture.palette.push_back(static_cast<std::uint8_t>(i * 53 % 256));
      picture.palette.push_back(static_cast<std::uint8_t>(i * 101 % 256));
      picture.palette.push_back(static_cast<std::uint8_t>(i * 29 % 256));
    }
  }
  return picture;
}

// Gives the picture a tRNS chunk: alpha for the first palette entries, or the colour key of
// its second pixel (all maximum samples).
PngPicture with_transparency(PngPicture picture) {
  const std::uint16_t max = static_cast<std::uint16_t>((1L << picture.bit_depth) - 1);
  if (picture.colour_type == PNG_COLOR_TYPE_PALETTE) {
    const std::size_t entries = std::max<std::size_t>(picture.palette.size() / 3 / 2, 1);
    for (std::size_t i = 0; i < entries; ++i) {
      picture.palette_alpha.push_back(static_cast<std::uint8_t>(i * 67 % 256));
    }
  } else {
    picture.has_transparent_colour = true;
    picture.transparent_grey = max;
    picture.transparent_rgb[0] = picture.transparent_rgb[1] = picture.transparent_rgb[2] = max;
  }
  return picture;
}

PngPicture interlaced(PngPicture picture) {
  picture.interlaced = true;
  return picture;
}

// What the reader should make of one pixel, worked out from the samples that were written.
void expected_pixel(const PngPicture& picture, std::size_t index, float& luminance, float& alpha) {
  const int channels = png_channels(picture.colour_type);
  const std::uint16_t* s = &picture.samples[index * channels];
  const std::uint32_t max = (1U << picture.bit_depth) - 1;
  const auto widen = [max](std::uint32_t value) {
    return static_cast<std::uint16_t>(value * (65535 / max));
  };
  alpha = 1.0f;
  switch (picture.colour_type) {
    case PNG_COLOR_TYPE_PALETTE: {
      const std::uint8_t* rgb = &picture.palette[s[0] * 3u];
      luminance = luminance_from_rgb8(rgb[0], rgb[1], rgb[2]);
      if (s[0] < picture.palette_alpha.size()) alpha = picture.palette_alpha[s[0]] / 255.0f;
      return;
    }
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      luminance = static_cast<float>(s[0]) / max;
      if (channels == 2) alpha = static_cast<float>(s[1]) / max;
      if (picture.has_transparent_colour && s[0] == picture.transparent_grey) alpha = 0;
      return;
    default:
      luminance = picture.bit_depth == 8
                      ? luminance_from_rgb8(static_cast<std::uint8_t>(s[0]),
                                            static_cast<std::uint8_t>(s[1]),
                                            static_cast<std::uint8_t>(s[2]))
                      : luminance_from_rgb16(widen(s[0]), widen(s[1]), widen(s[2]));
      if (channels == 4) alpha = static_cast<float>(s[3]) / max;
      if (picture.has_transparent_colour && s[0] == picture.transparent_rgb[0] &&
          s[1] == picture.transparent_rgb[1] && s[2] == picture.transparent_rgb[2]) {
        alpha = 0;
      }
  }
}

TEST(ReadPng, DecodesEveryColourTypeAndBitDepth) {
  struct Case {
    const char* name;
    PngPicture picture;
  };
  const Case cases[] = {
      {"grey 1-bit", test_picture(PNG_COLOR_TYPE_GRAY, 1)},
      {"grey 2-bit", test_picture(PNG_COLOR_TYPE_GRAY, 2)},
      {"grey 4-bit", test_picture(PNG_COLOR_TYPE_GRAY, 4)},
      {"grey 8-bit", test_picture(PNG_COLOR_TYPE_GRAY, 8)},
      {"grey 16-bit", test_picture(PNG_COLOR_TYPE_GRAY, 16)},
      {"grey 2-bit tRNS", with_transparency(test_picture(PNG_COLOR_TYPE_GRAY, 2))},
      {"grey 16-bit tRNS", with_transparency(test_picture(PNG_COLOR_TYPE_GRAY, 16))},
      {"grey+alpha 8-bit", test_picture(PNG_COLOR_TYPE_GRAY_ALPHA, 8)},
      {"grey+alpha 16-bit", test_picture(PNG_COLOR_TYPE_GRAY_ALPHA, 16)},
      {"RGB 8-bit", test_picture(PNG_COLOR_TYPE_RGB, 8)},
      {"RGB 16-bit", test_picture(PNG_COLOR_TYPE_RGB, 16)},
      {"RGB 8-bit tRNS", with_transparency(test_picture(PNG_COLOR_TYPE_RGB, 8))},
      {"RGBA 8-bit", test_picture(PNG_COLOR_TYPE_RGB_ALPHA, 8)},
      {"RGBA 16-bit", test_picture(PNG_COLOR_TYPE_RGB_ALPHA, 16)},
      {"palette 1-bit", test_picture(PNG_COLOR_TYPE_PALETTE, 1)},
      {"palette 2-bit tRNS", with_transparency(test_picture(PNG_COLOR_TYPE_PALETTE, 2))},
      {"palette 4-bit", test_picture(PNG_COLOR_TYPE_PALETTE, 4)},
      {"palette 8-bit tRNS", with_transparency(test_picture(PNG_COLOR_TYPE_PALETTE, 8))},
      {"interlaced grey 1-bit", interlaced(test_picture(PNG_COLOR_TYPE_GRAY, 1))},
      {"interlaced RGBA 16-bit", interlaced(test_picture(PNG_COLOR_TYPE_RGB_ALPHA, 16))},
      {"interlaced palette 4-bit tRNS",
       interlaced(with_transparency(test_picture(PNG_COLOR_TYPE_PALETTE, 4)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image image = read_png(write_png(c.picture), "pic.png");
    ASSERT_EQ(image.width, c.picture.width);
    ASSERT_EQ(image.height, c.picture.height);
    ASSERT_EQ(image.luminance.size(), 35u);
    ASSERT_EQ(image.alpha.size(), 35u);
    for (std::size_t i = 0; i < image.luminance.size(); ++i) {
      float luminance = 0, alpha = 0;
      expected_pixel(c.picture, i, luminance, alpha);
      EXPECT_NEAR(image.luminance[i], luminance, 1e-6) << "pixel " << i;
      EXPECT_NEAR(image.alpha[i], alpha, 1e-6) << "pixel " << i;
    }
    EXPECT_EQ(image.luminance[0], 0.0f);
    if (c.picture.colour_type != PNG_COLOR_TYPE_PALETTE) {
      EXPECT_EQ(image.luminance[1], 1.0f);
    }
  }
}

TEST(ReadPng, RefusesBadFilesWithOneLineThatNamesTheFile) {
  const std::string good = write_png(test_picture(PNG_COLOR_TYPE_RGB, 8));
  const std::size_t idat = good.find("IDAT") - 4;
  std::string bad_crc = good;
  bad_crc[idat + 10] ^= 0x55;
  std::string bad_depth = good;
  bad_depth[24] = 3;  // IHDR bit depth
  std::string bad_zlib = good;
  bad_zlib[idat + 8] = 0x7f;  // zlib header byte that fails its check
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"empty", "", "empty"},
      {"not a PNG", "GIF89a\x01\x00\x01\x00", "not a PNG"},
      {"signature only", good.substr(0, 8), "truncated"},
      {"cut in the pixel data", good.substr(0, idat + 20), "truncated"},
      {"cut before IEND", good.substr(0, good.size() - 12), "truncated"},
      {"checksum error", bad_crc, "corrupt"},
      {"bit depth 3", with_fixed_chunk_crc(bad_depth, 8), "corrupt"},
      {"broken zlib stream", with_fixed_chunk_crc(bad_zlib, idat), "corrupt"},
      {"zero width", with_png_size(good, 0, 5), "corrupt"},
      {"side over the limit", with_png_size(good, 16385, 1), "limit"},
      {"area over the limit", with_png_size(good, 16384, 4097), "limit"},
      {"huge size in a small file", with_png_size(good, 16384, 4096), "too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = read_error(c.bytes);
    EXPECT_EQ(message.rfind("pic.png: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_NE(message.find("; "), std::string::npos) << "no advice: " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace portrait
