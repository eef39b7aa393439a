/*
 * Checks the netpbm reader on small files written out as string literals. One table pairs valid
 * files with the size and lightness they must decode to, and the other pairs bad files with a part
 * of the error message they must cause. Both go through read_pnm under the name pic.pnm, the
 * second by way of read_error, which turns the exception into text.
 */
#include "pnm_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "error.h"

namespace portrait {
namespace {

using namespace std::string_literals;

// The message of the PortraitError that reading throws, or "" if it throws none.
std::string read_error(const std::string& bytes) {
  // Other exception types pass through and fail the test. An empty result fails it as well, since
  // the caller looks for the file name at the start.
  try {
    read_pnm(bytes, "pic.pnm");
  } catch (const PortraitError& error) {
    return error.what();
  }
  return "";
}

float rgb8(int red, int green, int blue) {
  return luminance_from_rgb8(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                             static_cast<std::uint8_t>(blue));
}

// Different encodings share the same expected values, so plain, raw, 8-bit and 16-bit files must
// agree on a picture.
TEST(ReadPnm, DecodesEveryVariant) {
  struct Case {
    const char* name;
    std::string bytes;
    int width, height;
    std::vector<float> luminance;
  };
  // A 1 is black, so the row "101" gives lightness 0, 1, 0. In the raw form it is the byte 0xa0,
  // whose top three bits are 101 and whose other bits are padding.
  const std::vector<float> bits = {0, 1, 0, 1, 0, 1};  // a 3x2 bitmap "101 / 010"
  // The 16-bit cases reach the same fractions because 32896 is 128 * 257 and 16448 is 64 * 257,
  // just as 65535 is 255 * 257.
  const std::vector<float> greys = {0, 128 / 255.0f, 1, 1, 64 / 255.0f, 0};
  // The s suffix keeps the zero bytes of raw samples, where a plain literal would end the string.
  // In the last case 500 of 1000 widens to (500 * 65535 + 500) / 1000 = 32768.
  const Case cases[] = {
      {"plain PBM with comments", "P1\n# by hand\n3 2 # size\n1 0 1\n0 1 0\n", 3, 2, bits},
      {"plain PBM without separators", "P1 3 2\n101010", 3, 2, bits},
      {"plain PBM with comments in the raster", "P1 3 2\n10# row one\n1\n010", 3, 2, bits},
      {"raw PBM", "P4\n3 2\n\xa0\x40"s, 3, 2, bits},
      {"raw PBM with a padded two-byte row",
       "P4 10 1\n\x80\x40"s,
       10,
       1,
       {0, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"plain PGM with comments", "P2\n# by hand\n3 2\n# maxval next\n255\n0 128 255\n255 64 0\n",
       3, 2, greys},
      {"plain PGM, comments between samples", "P2 3 2 255\n0 128 # half\n255 255\n64 0", 3, 2,
       greys},
      {"plain PGM, 16-bit maxval", "P2 3 2 65535 0 32896 65535 65535 16448 0", 3, 2, greys},
      {"plain PGM, maxval 1", "P2 2 1 1 0 1", 2, 1, {0, 1}},
      {"plain PGM, maxval 15", "P2 2 1 15 5 15", 2, 1, {5 / 15.0f, 1}},
      {"raw PGM", "P5\n# by hand\n3 2\n255\n\x00\x80\xff\xff\x40\x00"s, 3, 2, greys},
      {"raw PGM, two-byte samples",
       "P5 3 2 65535\n\x00\x00\x80\x80\xff\xff\xff\xff\x40\x40\x00\x00"s, 3, 2, greys},
      {"raw PGM, maxval 1000", "P5 2 1 1000\n\x01\xf4\x03\xe8"s, 2, 1, {0.5f, 1}},
      {"raw PGM, comment ending the header", "P5 2 1 255#c\n\x00\xff"s, 2, 1, {0, 1}},
      {"raw PGM, bytes after the image", "P5 1 1 255\n\x80 and more"s, 1, 1, {128 / 255.0f}},
      {"plain PPM",
       "P3\n# red, blue, grey\n3 1\n255\n255 0 0  0 0 255  9 9 9\n",
       3,
       1,
       {rgb8(255, 0, 0), rgb8(0, 0, 255), 9 / 255.0f}},
      {"raw PPM",
       "P6 3 1 255\n\xff\x00\x00\x00\x00\xff\x09\x09\x09"s,
       3,
       1,
       {rgb8(255, 0, 0), rgb8(0, 0, 255), 9 / 255.0f}},
      {"raw PPM, two-byte samples",
       "P6 2 1 1000\n\x01\xf4\x00\x00\x03\xe8\x03\xe8\x03\xe8\x03\xe8"s,
       2,
       1,
       {luminance_from_rgb16(32768, 0, 65535), 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image image = read_pnm(c.bytes, "pic.pnm");
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    // Stops here on a mismatch, as the loop below indexes both vectors by the expected size.
    ASSERT_EQ(image.luminance.size(), c.luminance.size());
    ASSERT_EQ(image.alpha, std::vector<float>(c.luminance.size(), 1.0f));
    for (std::size_t i = 0; i < c.luminance.size(); ++i) {
      EXPECT_NEAR(image.luminance[i], c.luminance[i], 1e-6) << "pixel " << i;
    }
  }
}

TEST(ReadPnm, RefusesBadFilesWithOneLineThatNamesTheFile) {
  struct Case {
    std::string bytes;
    const char* says;
  };
  // Short files fail at different points. "P2 2 2 255 1 2 3" has 6 bytes left where four samples
  // need at least 7, so it is refused before any pixel is read. "P1 2 2 1 0 1" has enough bytes,
  // counting spaces, and runs out only at the fourth pixel. A raw 9-pixel bitmap row takes two
  // bytes, so two rows need 4 and the 3 given are too few.
  const Case cases[] = {
      {"", "empty"},
      {"P7 1 1 255\n", "not a netpbm file"},
      {"P5", "not a netpbm file"},
      {"P5 ", "width is missing"},
      {"P2 3", "height is missing"},
      {"P2 x 2 255", "width is not a number"},
      {"P2 3x2 255", "width is followed by 'x'"},
      {"P2 0 2 255", "no pixels"},
      {"P5 16385 1 255\n", "limit of 16384"},
      {"P5 16384 16384 255\n", "limit of 16384"},
      {"P2 99999999999999999999999 1 255\n", "limit of 16384"},
      {"P2 1 1 0\n0", "maxval 0 is outside 1..65535"},
      {"P6 1 1 65536\n\0\0\0\0\0\0"s, "maxval over 65535 is outside 1..65535"},
      {"P5 1 1 255", "too few pixel values"},
      {"P5 2 2 255\n\x00\x00\x00"s, "too few pixel values"},
      {"P5 2 1 65535\n\x00\x00\x00"s, "too few pixel values"},
      {"P6 2 1 255\n\x00\x00\x00\x00\x00"s, "too few pixel values"},
      {"P4 9 2\n\x00\x00\x00"s, "too few pixel values"},
      {"P5 16384 4096 255\n\x00"s, "too few pixel values"},
      {"P1 2 2 1 0 1", "too few pixel values"},
      {"P2 2 2 255 1 2 3", "too few pixel values"},
      {"P3 1 2 255 1 2 3 4 5", "too few pixel values"},
      {"P2 1 1 100 101", "sample exceeds maxval 100"},
      {"P5 1 1 100\n\x65", "sample 101 exceeds maxval 100"},
      {"P6 1 1 1000\n\x00\x00\x03\xe9\x00\x00"s, "sample 1001 exceeds maxval 1000"},
      {"P1 2 1 1 2", "PBM pixel is '2'"},
      {"P2 2 1 255 1 x", "sample is not a number"},
      {"P2 2 1 255 1,2", "sample is followed by ','"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string message = read_error(c.bytes);
    // Searching backwards from position 0 can match only at the very start of the message.
    EXPECT_EQ(message.rfind("pic.pnm: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    // The reader joins the problem and its advice with "; ", so this finds messages that lack
    // advice.
    EXPECT_NE(message.find("; "), std::string::npos) << "no advice: " << message;
  }
}

}  // namespace
}  // namespace portrait
