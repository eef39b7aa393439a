// Encoding small images in memory with libvips' savers, so tests and benchmarks can make a
// fixture in every format the builder reads.
#ifndef PORTRAIT_IMAGE_WRITER_FOR_TESTS_H_
#define PORTRAIT_IMAGE_WRITER_FOR_TESTS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace portrait {

// 8-bit pixels, row-major, `bands` samples each: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA, more
// a multiband image of no colour space.
struct TestPixels {
  int width = 0, height = 0, bands = 1;
  std::vector<std::uint8_t> samples;
  int page_height = 0;        // frames of an animation, stacked: the height of each, or 0 for one
  bool sixteen_bits = false;  // saved with 16-bit samples (scaled from these 8-bit ones)
  bool as_float = false;      // saved with float samples of the same values, 0..255
  int orientation = 1;        // saved turned, with the EXIF orientation tag that turns it back
  std::string profile = {};   // saved converted to this libvips profile ("p3"), embedded
};

// The pixels encoded in the format libvips picks for `suffix`, with its save options, e.g.
// ".png", ".png[interlace]", ".jpg[Q=90]", ".gif", ".webp", ".tif", ".avif"; throws
// std::runtime_error when libvips cannot save it.
std::string encode_image(const TestPixels& pixels, const std::string& suffix);

// A black RGB PNG of 16-bit samples, Adam7-interlaced, written row by row without holding its
// pixels: a few hundred KB that a PNG decoder must hold whole (6 bytes a pixel) to read.
std::string blank_interlaced_png(int width, int height);

}  // namespace portrait

#endif  // PORTRAIT_IMAGE_WRITER_FOR_TESTS_H_
