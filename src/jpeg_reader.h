// Reading the plain kinds of JPEG with libjpeg, scaled down in its inverse DCT, so that the
// decoding child need not start libvips nor decode the picture at full size.
#ifndef PORTRAIT_JPEG_READER_H_
#define PORTRAIT_JPEG_READER_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "image.h"

namespace portrait {

// Whether the bytes open with a JPEG's start-of-image marker.
bool has_jpeg_signature(const std::string& bytes);

// The eighths (1..8) libjpeg scales a width x height JPEG to in its inverse DCT to fit a
// box_width x box_height box: the fewest that scale it by at least as much as fitting it to the
// box does, so that neither side is shorter than the fitted image's.
int jpeg_eighths_for(int width, int height, int box_width, int box_height);

// The box an image of width x height pixels is to fit, in pixels.
struct JpegBox {
  int width = 0, height = 0;
};

// The JPEG decoded at jpeg_eighths_for its box (box(width, height)) of its size, and then
// averaged in boxes of box_factor to that box, when it is of a kind read alike: 8-bit, one or
// three components (grey, YCbCr or RGB), with no colour profile but sRGB's own (see
// icc_profile.h) and an EXIF orientation of 1 or none, of at most max_pixels pixels. Nothing for
// any other JPEG, nor for one in which libjpeg finds a fault or anything to warn of, nor when
// libjpeg cannot be loaded: the libvips path reads those, and says what is wrong.
std::optional<Image> read_plain_jpeg(const std::string& bytes, std::int64_t max_pixels,
                                     const std::function<JpegBox(int, int)>& box);

}  // namespace portrait

#endif  // PORTRAIT_JPEG_READER_H_
