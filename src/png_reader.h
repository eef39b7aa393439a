// Reading the plain kinds of PNG with libpng, so that the decoding child need not start libvips,
// whose hundred libraries take longer to load than a small picture takes to draw.
#ifndef PORTRAIT_PNG_READER_H_
#define PORTRAIT_PNG_READER_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "image.h"

namespace portrait {

// Whether the bytes open with the PNG signature.
bool has_png_signature(const std::string& bytes);

// The PNG averaged in boxes of box_factor(width, height) pixels as it decodes, as the libvips
// path reads it (to within rounding, where it carries sRGB's own profile, which that path
// converts through), when it is of a kind read alike: 8-bit RGB or RGBA, 8-bit grey with or
// without opacity and with no transparent grey, or a palette of any depth, a transparent colour
// made opacity, not interlaced, with no colour profile but sRGB's (see icc_profile.h) and no
// EXIF, of at most max_pixels pixels. Nothing for any other PNG, nor for one in which libpng
// finds a fault or anything to warn of: the libvips path reads those, and says what is wrong.
std::optional<Image> read_plain_png(const std::string& bytes, std::int64_t max_pixels,
                                    const std::function<int(int, int)>& box_factor);

}  // namespace portrait

#endif  // PORTRAIT_PNG_READER_H_
