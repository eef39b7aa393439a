/*
 * Checks that an image survives the trip through its stream and that damaged streams are refused
 * with the exact message. Both tests start from the same 3x2 image. The damage test changes copies
 * of one good stream at fixed byte offsets, so a change to the stream's layout means changing
 * those offsets too.
 */
#include "image_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "error.h"

namespace portrait {
namespace {

// A 3x2 image whose samples differ, with or without its colour; with it, a plane of 2x1.
Image small_image(bool with_colour) {
  Image image;
  image.width = 3;
  image.height = 2;
  image.luminance = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  image.alpha = {1.0f, 0.5f, 0.0f, 1.0f, 0.25f, 0.75f};
  if (with_colour) {
    // Three bytes for each of 6 pixels, up to 17 * 14 = 238, so some bytes are above 127.
    for (int i = 0; i < 18; ++i) image.rgb.push_back(static_cast<std::uint8_t>(i * 14));
    image.plane = {2, 1, {0.125f, 0.875f}};
  }
  image.frames = with_colour ? 3 : 1;
  return image;
}

TEST(ImageStream, GivesBackTheImageItWasMadeFrom) {
  // The second round covers a stream with no rgb, no plane and a single frame.
  for (bool with_colour : {true, false}) {
    const Image image = small_image(with_colour);
    const std::string stream = image_to_stream(image);
    // With colour 96 bytes against a bound of 112; without it 70.
    EXPECT_LE(stream.size(), image_stream_bytes(6));
    EXPECT_EQ(stream.size(), image_stream_size(image));
    // The limit equals the image's 6 pixels, which shows that max_pixels itself is still allowed.
    const Image back = image_from_stream(stream, "a.png", 6);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.luminance, image.luminance);
    EXPECT_EQ(back.alpha, image.alpha);
    EXPECT_EQ(back.rgb, image.rgb);
    EXPECT_EQ(back.frames, image.frames);
    EXPECT_EQ(back.plane.width, image.plane.width);
    EXPECT_EQ(back.plane.height, image.plane.height);
    EXPECT_EQ(back.plane.values, image.plane.values);
  }
}

TEST(ImageStream, RefusesADamagedStream) {
  const std::string good = image_to_stream(small_image(true));
  // The index counts floats after the 14-byte header: 0 to 5 are lightness and 6 to 11 opacity, so
  // 2 and 7 below hit one of each.
  auto with_float = [&good](std::size_t index, float value) {
    std::string damaged = good;
    std::memcpy(&damaged[14 + 4 * index], &value, 4);
    return damaged;
  };
  // The plane's width, height and first value, after the image's 6 pixels of 11 bytes.
  const std::size_t plane = 14 + 6 * 11;
  std::string no_width = good, bad_flag = good, old_version = good, no_frames = good;
  std::string wide_plane = good, flat_plane = good;
  // Only the lowest byte changes, turning 2x1 into 7x1, one pixel more than the image has.
  wide_plane[plane] = 7;
  flat_plane[plane + 4] = 0;
  std::string bright_plane = good;
  const float over_one = 1.5f;
  std::memcpy(&bright_plane[plane + 8], &over_one, 4);
  no_width[1] = 0;
  bad_flag[9] = 7;
  old_version[0] = 1;
  no_frames[10] = 0;
  // A limit of 100 leaves the size check out of play; the case with 5 is the one that fails for
  // its pixel count.
  const struct {
    const char* name;
    std::string stream;
    std::int64_t max_pixels;
    std::string says;
  } cases[] = {
      {"empty", "", 100, "cut short"},
      {"header cut", good.substr(0, 13), 100, "cut short"},
      {"pixels cut", good.substr(0, good.size() - 1), 100, "cut short"},
      {"too long", good + "x", 100, "longer than its size"},
      {"no width", no_width, 100, "with a size out of bounds (0x2)"},
      {"more pixels than allowed", good, 5, "with a size out of bounds (3x2)"},
      {"unknown colour flag", bad_flag, 100, "damaged"},
      {"another version", old_version, 100, "in another version of the stream"},
      {"no frames", no_frames, 100, "with a frame count out of bounds"},
      {"lightness over 1", with_float(2, 2.0f), 100, "with a sample outside 0..1"},
      {"opacity not a number", with_float(7, std::nanf("")), 100, "with a sample outside 0..1"},
      {"a plane larger than the image", wide_plane, 100, "with a plane out of bounds (7x1)"},
      {"a plane of no rows", flat_plane, 100, "with a plane out of bounds (2x0)"},
      {"a plane's value over 1", bright_plane, 100, "with a sample outside 0..1"},
  };
  for (const auto& c : cases) {
    try {
      // Reaching the line after this call means that nothing was thrown.
      image_from_stream(c.stream, "a.png", c.max_pixels);
      ADD_FAILURE() << c.name << " was taken";
    } catch (const PortraitError& error) {
      EXPECT_EQ(std::string(error.what()), "a.png: the decoded image came back " + c.says +
                                               "; this is a fault in the builder: report it, "
                                               "with the file")
          << c.name;
    }
  }
}

}  // namespace
}  // namespace portrait
