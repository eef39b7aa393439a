// Decoding of netpbm files (PBM, PGM, PPM, plain and raw) into an Image.
#ifndef PORTRAIT_PNM_READER_H_
#define PORTRAIT_PNM_READER_H_

#include <cstdint>
#include <functional>
#include <string>

#include "image.h"

namespace portrait {

// Whether the bytes start with a netpbm magic number P1..P6 followed by whitespace.
bool has_pnm_magic(const std::string& bytes);

// Decodes one netpbm image held in memory; path only names the file in error messages.
// P1/P4 bitmaps (1 = black), P2/P5 greymaps and P3/P6 pixmaps with maxval 1..65535
// (raw samples take two bytes, most significant first, when maxval > 255). '#' comments may
// appear between header fields and, in the plain formats, between samples. Bytes after the
// first image are ignored. Samples are taken as sRGB; every pixel is opaque.
// rgb holds the samples scaled to 8 bits, a grey one repeated. Throws PortraitError for empty,
// truncated or corrupt files, and for images over max_pixels (or over the limits of image.h,
// since the image is decoded whole).
Image read_pnm(const std::string& bytes, const std::string& path,
               std::int64_t max_pixels = kMaxImagePixels);

// The same image averaged in boxes of factor_for(width, height) pixels a side (see BoxShrink), a
// row at a time as it is decoded: what it holds is the file, one row and the shrunk image,
// however large the image. A factor of 1 reads it whole, with read_pnm.
Image read_pnm_shrunk(const std::string& bytes, const std::string& path, std::int64_t max_pixels,
                      const std::function<int(int width, int height)>& factor_for);

}  // namespace portrait

#endif  // PORTRAIT_PNM_READER_H_
