#include "image_formats.h"

#include <vips/vips.h>

#include <cctype>
#include <cstring>
#include <mutex>

#include "error.h"
#include "pnm_reader.h"

namespace portrait {

namespace {

// The libvips loader classes left open; each stands for its file, buffer and source variants.
// Everything else under VipsForeignLoad is blocked: ImageMagick, PDF, OpenSlide, FITS, Analyze,
// Radiance, OpenEXR, MAT, CSV, raw, JPEG 2000, JPEG XL, vips' own format, and its netpbm loader
// (ours reads netpbm, and is fuzzed).
const struct {
  const char* loader;
  const char* name;
} kRasterLoaders[] = {
    {"VipsForeignLoadPng", "PNG"},   {"VipsForeignLoadJpeg", "JPEG"},
    {"VipsForeignLoadNsgif", "GIF"}, {"VipsForeignLoadWebp", "WebP"},
    {"VipsForeignLoadTiff", "TIFF"}, {"VipsForeignLoadHeif", "HEIF/AVIF"},
};
const char kSvgLoader[] = "VipsForeignLoadSvg";

bool starts_with(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Drops libvips' and its libraries' warnings: what went wrong reaches the user as one line,
// from the error that follows. Criticals, which mean a fault in a library, still go to stderr.
void quiet_log(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data) {
  if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) {
    g_log_default_handler(domain, level, message, data);
  }
}

bool is_xml_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

}  // namespace

void start_image_library() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    g_log_set_default_handler(quiet_log, nullptr);
    if (vips_init("portrait") != 0) return;
    vips_operation_block_set("VipsForeignLoad", TRUE);
    for (const auto& open : kRasterLoaders) vips_operation_block_set(open.loader, FALSE);
    vips_operation_block_set(kSvgLoader, FALSE);
    // Each picture is read once; keeping operations around would only hold memory.
    vips_cache_set_max(0);
    started = true;
  });
  if (!started) {
    const std::string why = vips_error_buffer();
    vips_error_clear();
    throw PortraitError("libvips could not start (" + why.substr(0, why.find('\n')) +
                        "); reinstall libvips");
  }
}

bool looks_like_svg(const std::string& bytes) {
  std::size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
  if (at >= bytes.size() || bytes[at] != '<') return false;
  // An element named svg, or prefix:svg, opened anywhere after the prologue.
  for (std::size_t found = bytes.find("svg", at); found != std::string::npos;
       found = bytes.find("svg", found + 1)) {
    const std::size_t end = found + 3;
    if (end < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[end])) &&
        bytes[end] != '>' && bytes[end] != '/') {
      continue;
    }
    std::size_t start = found;
    if (start > 0 && bytes[start - 1] == ':') {
      --start;
      while (start > 0 && is_xml_name_char(bytes[start - 1])) --start;
    }
    if (start > 0 && bytes[start - 1] == '<') return true;
  }
  return false;
}

namespace {

// The open raster loader that recognises the bytes, or "" for none.
const char* raster_format(const std::string& bytes) {
  start_image_library();
  // libvips names the loader whose sniffer recognises the bytes, blocked or not.
  const char* loader = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
  vips_error_clear();
  for (const auto& open : kRasterLoaders) {
    if (loader && starts_with(loader, open.loader)) return open.name;
  }
  return "";
}

}  // namespace

ImageFormat image_format(const std::string& bytes) {
  if (has_pnm_magic(bytes)) return ImageFormat::kNetpbm;
  if (bytes.empty()) return ImageFormat::kNone;
  if (*raster_format(bytes)) return ImageFormat::kRaster;
  // libvips' own SVG sniffer looks only at the first kilobyte; ours reads past a long prologue.
  return looks_like_svg(bytes) ? ImageFormat::kSvg : ImageFormat::kNone;
}

std::string image_format_name(const std::string& bytes) {
  switch (image_format(bytes)) {
    case ImageFormat::kNetpbm:
      return "netpbm image";
    case ImageFormat::kSvg:
      return "SVG";
    case ImageFormat::kRaster:
      return raster_format(bytes);
    case ImageFormat::kNone:
      break;
  }
  return "image";
}

}  // namespace portrait
