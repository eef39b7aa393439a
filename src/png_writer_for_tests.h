// Writing small PNG files in memory, so tests and benchmarks can make every kind of PNG.
#ifndef PORTRAIT_PNG_WRITER_FOR_TESTS_H_
#define PORTRAIT_PNG_WRITER_FOR_TESTS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace portrait {

// What to write. samples holds width * height * channels values in 0..2^bit_depth-1, row-major;
// channels follow from colour_type (PNG_COLOR_TYPE_*), and a palette image holds indices.
struct PngPicture {
  int width = 0, height = 0;
  int colour_type = 0;
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<std::uint16_t> samples;
  std::vector<std::uint8_t> palette;        // r, g, b per entry
  std::vector<std::uint8_t> palette_alpha;  // tRNS alpha per palette entry
  bool has_transparent_colour = false;      // tRNS colour key for grey and RGB images
  std::uint16_t transparent_grey = 0;
  std::uint16_t transparent_rgb[3] = {0, 0, 0};
};

// Samples per pixel of a PNG colour type.
int png_channels(int colour_type);

// Encodes the picture as a PNG file; throws std::runtime_error if libpng refuses it.
std::string write_png(const PngPicture& picture);

// Recomputes the checksum of the chunk whose length field starts at offset, after a test
// changed its contents.
std::string with_fixed_chunk_crc(std::string png, std::size_t offset);

// Replaces the width and height in the IHDR chunk of a PNG file and fixes its checksum.
std::string with_png_size(std::string png, std::uint32_t width, std::uint32_t height);

}  // namespace portrait

#endif  // PORTRAIT_PNG_WRITER_FOR_TESTS_H_
