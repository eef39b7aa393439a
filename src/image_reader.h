// Recognising image files and decoding them, whatever their format, at the size the caller needs.
#ifndef PORTRAIT_IMAGE_READER_H_
#define PORTRAIT_IMAGE_READER_H_

#include <cstdint>
#include <functional>
#include <string>

#include "image.h"

namespace portrait {

// Largest image, in pixels, read unless the caller allows more: checked from the header,
// before any pixel is decoded.
constexpr std::int64_t kDefaultMaxPixels = 100'000'000;

struct ReadOptions {
  // The box, in pixels, the image is shrunk to fit (keeping its aspect) as it is decoded; a
  // raster image is never enlarged, a vector picture is rasterised to fit it. 0 and 0: the
  // image's own size.
  int width = 0, height = 0;
  std::int64_t max_pixels = kDefaultMaxPixels;
  // Run on the decoded image where it was decoded, in the decoding child when there is one,
  // when libvips was started there to decode it (so it may use libvips at no further start):
  // what it gives becomes the image's plane. Unset, or an image decoded without libvips: no
  // plane.
  std::function<GreyMap(const Image&)> after_decoding;
};

// Whether the bytes are for the image reader rather than the text-picture reader: an image in
// a format the builder reads (decided by content, never by name), or bytes that cannot be a
// text picture (empty, or binary with a NUL byte), for which read_image says what is wrong.
bool is_image_file(const std::string& bytes);

// Decodes an image held in memory, shrunk on load to options' box; path only names it in
// error messages. Animated images give their first frame. Throws PortraitError, with one line
// saying what was wrong and what to do, for an empty file, a format the builder does not read,
// an image over options.max_pixels, an SVG wider or taller than libvips can size, and any
// damaged or truncated file. An SVG's references to anything outside it are left out, unread.
Image read_image(const std::string& bytes, const std::string& path,
                 const ReadOptions& options = {});

}  // namespace portrait

#endif  // PORTRAIT_IMAGE_READER_H_
