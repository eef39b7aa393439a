// A PNG file of an image of few colours: one byte a pixel indexing a palette, compressed by
// zlib, which is loaded the first time a PNG is written.
#ifndef PORTRAIT_PNG_WRITER_H_
#define PORTRAIT_PNG_WRITER_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace portrait {

// An image of palette indices, row by row, and its palette's colours (at most 256).
struct PalettedImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> indices;                 // width * height of them
  std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue
};

// The PNG file of the image (8-bit indexed colour, not interlaced). Throws PortraitError,
// saying what to install, when zlib cannot be loaded.
std::string png_of(const PalettedImage& image);

}  // namespace portrait

#endif  // PORTRAIT_PNG_WRITER_H_
