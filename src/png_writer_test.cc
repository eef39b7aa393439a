#include "png_writer.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <random>

#include "vips_library.h"

namespace portrait {
namespace {

// The PNG decoded by libvips: its width, height, bands and samples.
struct Decoded {
  int width = 0, height = 0, bands = 0;
  std::vector<std::uint8_t> samples;
};
Decoded decoded(const std::string& png) {
  vips_library();
  Decoded out;
  VipsImage* image = vips_image_new_from_buffer(png.data(), png.size(), "", nullptr);
  EXPECT_NE(image, nullptr) << vips_error_buffer();
  if (!image) return out;
  out.width = vips_image_get_width(image);
  out.height = vips_image_get_height(image);
  out.bands = vips_image_get_bands(image);
  std::size_t size = 0;
  void* memory = vips_image_write_to_memory(image, &size);
  const auto* bytes = static_cast<const std::uint8_t*>(memory);
  out.samples.assign(bytes, bytes + size);
  g_free(memory);
  g_object_unref(image);
  return out;
}

// Every pixel decodes to its palette colour, whatever the size and however well it packs: one
// pixel, a few rows of a small palette, and noise of a full palette, whose compressed rows fill
// more than one of the writer's buffers.
TEST(PngWriter, EveryPixelDecodesToItsPaletteColour) {
  std::mt19937 random(17);
  const struct { int width, height, colours; } cases[] = {{1, 1, 1}, {7, 3, 3}, {300, 300, 256}};
  for (const auto& c : cases) {
    PalettedImage image;
    image.width = c.width;
    image.height = c.height;
    for (int i = 0; i < c.colours; ++i) {
      image.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i * 7)});
    }
    for (int i = 0; i < c.width * c.height; ++i) {
      image.indices.push_back(static_cast<std::uint8_t>(random() % c.colours));
    }
    const Decoded got = decoded(png_of(image));
    ASSERT_EQ(got.width, c.width);
    ASSERT_EQ(got.height, c.height);
    ASSERT_EQ(got.bands, 3);
    ASSERT_EQ(got.samples.size(), image.indices.size() * 3);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < image.indices.size(); ++i) {
      const auto& colour = image.palette[image.indices[i]];
      for (int band = 0; band < 3; ++band) wrong += got.samples[i * 3 + band] != colour[band];
    }
    EXPECT_EQ(wrong, 0u) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace portrait
