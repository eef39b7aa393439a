// The image formats the builder reads, recognised by their content, and the image library
// set up so that it reads those and no others.
#ifndef PORTRAIT_IMAGE_FORMATS_H_
#define PORTRAIT_IMAGE_FORMATS_H_

#include <cstddef>
#include <string>

namespace portrait {

enum class ImageFormat {
  kNone,    // not an image format the builder reads
  kNetpbm,  // PBM, PGM, PPM: read by our own reader
  kSvg,     // a vector picture, rasterised by libvips (librsvg) at the size asked
  kRaster,  // PNG, JPEG, GIF, WebP, TIFF, HEIF/AVIF: decoded and shrunk by libvips
};

// A libvips loader the builder leaves open, by the name of its class (which stands for its
// file, buffer and source variants), with what it reads.
struct OpenLoader {
  const char* class_name;
  const char* format_name;  // for messages
  ImageFormat format;       // kRaster, or kSvg for the one vector loader
};

// The loaders left open; vips_library() blocks every other one under VipsForeignLoad:
// ImageMagick, PDF, OpenSlide, FITS, Analyze, Radiance, OpenEXR, MAT, CSV, raw, JPEG 2000,
// JPEG XL, vips' own format, and vips' netpbm loader (ours reads netpbm, and is fuzzed).
inline constexpr OpenLoader kOpenLoaders[] = {
    {"VipsForeignLoadPng", "PNG", ImageFormat::kRaster},
    {"VipsForeignLoadJpeg", "JPEG", ImageFormat::kRaster},
    {"VipsForeignLoadNsgif", "GIF", ImageFormat::kRaster},
    {"VipsForeignLoadWebp", "WebP", ImageFormat::kRaster},
    {"VipsForeignLoadTiff", "TIFF", ImageFormat::kRaster},
    {"VipsForeignLoadHeif", "HEIF/AVIF", ImageFormat::kRaster},
    {"VipsForeignLoadSvg", "SVG", ImageFormat::kSvg},
};

// The formats named for users, in messages and help.
constexpr const char* kReadableFormats = "PNG, JPEG, GIF, WebP, TIFF, SVG, HEIF/AVIF, PBM/PGM/PPM";

// The format of the bytes, decided by their content alone. Outside kNetpbm and kSvg, a format
// counts only when one of the loaders left open recognises it; plain text is never given to
// libvips' sniffers (no raster format starts that way), so a text picture does not start it.
ImageFormat image_format(const std::string& bytes);

// The name of the bytes' format for messages: "PNG", "JPEG", ..., "SVG", "netpbm" or "image".
std::string image_format_name(const std::string& bytes);

// How much of the start of a file is looked at to tell text from binary: 8 KiB, as grep and git
// look.
constexpr std::size_t kSniffedBytes = 8192;

// Whether the first kSniffedBytes hold nothing but printable ASCII and whitespace (or are empty).
bool looks_like_plain_text(const std::string& bytes);

// Whether the bytes are an SVG document: XML (after an optional byte-order mark and blanks) that
// opens an <svg> element, however long its prologue.
bool looks_like_svg(const std::string& bytes);

}  // namespace portrait

#endif  // PORTRAIT_IMAGE_FORMATS_H_
