#include "image_formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "image_writer_for_tests.h"

namespace portrait {
namespace {

// A loader left open reads a format the help and the messages name.
TEST(ImageFormats, EveryOpenLoaderIsNamedForUsers) {
  for (const OpenLoader& open : kOpenLoaders) {
    EXPECT_NE(std::strstr(kReadableFormats, open.format_name), nullptr) << open.format_name;
  }
}

// Each raster format is recognised, and named, by the open loader that reads it.
TEST(ImageFormats, NamesEveryRasterFormatByItsOpenLoader) {
  const struct {
    const char* suffix;
    const char* name;
  } cases[] = {
      {".png", "PNG"},  {".jpg", "JPEG"},       {".gif", "GIF"},        {".webp", "WebP"},
      {".tif", "TIFF"}, {".avif", "HEIF/AVIF"}, {".heic", "HEIF/AVIF"},
  };
  TestPixels pixels;
  pixels.width = pixels.height = 4;
  pixels.bands = 3;
  pixels.samples.assign(4 * 4 * 3, 100);
  std::set<std::string> named;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suffix);
    const std::string bytes = encode_image(pixels, c.suffix);
    EXPECT_EQ(image_format(bytes), ImageFormat::kRaster);
    EXPECT_EQ(image_format_name(bytes), c.name);
    named.insert(image_format_name(bytes));
  }
  for (const OpenLoader& open : kOpenLoaders) {
    if (open.format == ImageFormat::kRaster) {
      EXPECT_EQ(named.count(open.format_name), 1u) << open.format_name;
    }
  }
  EXPECT_EQ(image_format_name("<svg/>"), "SVG");
  EXPECT_EQ(image_format_name("P1 1 1 0"), "netpbm image");
  EXPECT_EQ(image_format_name(" ##\n"), "image");
}

// Only the first kSniffedBytes decide whether the bytes are plain text.
TEST(ImageFormats, PlainTextIsToldByTheSniffedStartOnly) {
  const std::string text(kSniffedBytes + 10, '#');
  EXPECT_TRUE(looks_like_plain_text(text));
  EXPECT_TRUE(looks_like_plain_text(""));
  for (const char odd : {'\0', '\x80', '\x1b'}) {
    std::string inside = text, after = text;
    inside[kSniffedBytes - 1] = odd;
    after[kSniffedBytes] = odd;
    EXPECT_FALSE(looks_like_plain_text(inside)) << int(odd);
    EXPECT_TRUE(looks_like_plain_text(after)) << int(odd);
  }
}

}  // namespace
}  // namespace portrait
