// Recognising image files and decoding them whatever their format.
#ifndef PORTRAIT_IMAGE_READER_H_
#define PORTRAIT_IMAGE_READER_H_

#include <string>

#include "image.h"

namespace portrait {

// Whether the bytes look like an image the builder reads: a PNG signature or a netpbm magic
// number (P1..P6 and whitespace). Anything else is left to the text-picture reader.
bool is_image_file(const std::string& bytes);

// Decodes a PNG or netpbm file chosen by its first bytes; path only names it in error messages.
// Throws PortraitError for an empty file, an unknown format, or any error of the format's reader.
Image read_image(const std::string& bytes, const std::string& path);

}  // namespace portrait

#endif  // PORTRAIT_IMAGE_READER_H_
