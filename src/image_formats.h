// The image formats the builder reads, recognised by their content, and the image library
// set up so that it reads those and no others.
#ifndef PORTRAIT_IMAGE_FORMATS_H_
#define PORTRAIT_IMAGE_FORMATS_H_

#include <string>

namespace portrait {

enum class ImageFormat {
  kNone,    // not an image format the builder reads
  kNetpbm,  // PBM, PGM, PPM: read by our own reader
  kSvg,     // a vector picture, rasterised by libvips (librsvg) at the size asked
  kRaster,  // PNG, JPEG, GIF, WebP, TIFF, HEIF/AVIF: decoded and shrunk by libvips
};

// The formats named for users, in messages and help.
constexpr const char* kReadableFormats = "PNG, JPEG, GIF, WebP, TIFF, SVG, HEIF/AVIF, PBM/PGM/PPM";

// The format of the bytes, decided by their content alone. Outside kNetpbm and kSvg, a format
// counts only when one of the loaders left open recognises it; plain text is never given to
// libvips' sniffers (no raster format starts that way), so a text picture does not start it.
ImageFormat image_format(const std::string& bytes);

// The name of the bytes' format for messages: "PNG", "JPEG", ..., "SVG", "netpbm" or "image".
std::string image_format_name(const std::string& bytes);

// Whether the first 8 KiB hold nothing but printable ASCII and whitespace (or are empty).
bool looks_like_plain_text(const std::string& bytes);

// Whether the bytes are an SVG document: XML (after an optional byte-order mark and blanks) that
// opens an <svg> element, however long its prologue.
bool looks_like_svg(const std::string& bytes);

}  // namespace portrait

#endif  // PORTRAIT_IMAGE_FORMATS_H_
