// Decoding of PNG files into an Image.
#ifndef PORTRAIT_PNG_READER_H_
#define PORTRAIT_PNG_READER_H_

#include <string>

#include "image.h"

namespace portrait {

// Whether the bytes start with the eight-byte PNG signature.
bool has_png_signature(const std::string& bytes);

// Decodes a whole PNG file held in memory; path only names the file in error messages.
// Accepts every colour type and bit depth, palettes with transparency and interlacing.
// Samples are taken as sRGB; gAMA, cHRM and ICC chunks are ignored.
// Throws PortraitError for empty, truncated, corrupt or oversized files.
Image read_png(const std::string& bytes, const std::string& path);

}  // namespace portrait

#endif  // PORTRAIT_PNG_READER_H_
