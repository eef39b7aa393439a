#include "image_formats.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "error.h"
#include "pnm_reader.h"
#include "vips_library.h"

namespace portrait {

namespace {

bool starts_with(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool is_xml_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

}  // namespace

bool looks_like_plain_text(const std::string& bytes) {
  const std::size_t end = std::min(bytes.size(), kSniffedBytes);
  for (std::size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const bool space = c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    if ((c < 0x20 && !space) || c >= 0x7f) return false;
  }
  return true;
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

// Whether the bytes may be HEIF or AVIF: they open with an ISO media file's type box.
bool may_be_heif(const std::string& bytes) {
  return bytes.size() >= 12 && bytes.compare(4, 4, "ftyp") == 0;
}

// The open raster loader that recognises the bytes, or "" for none.
const char* raster_format(const std::string& bytes) {
  const VipsLibrary& vips = may_be_heif(bytes) ? vips_library_with_heif() : vips_library();
  // libvips names the loader whose sniffer recognises the bytes, blocked or not.
  const char* loader = vips.vips_foreign_find_load_buffer(bytes.data(), bytes.size());
  vips.vips_error_clear();
  for (const OpenLoader& open : kOpenLoaders) {
    if (open.format == ImageFormat::kRaster && loader && starts_with(loader, open.class_name)) {
      return open.format_name;
    }
  }
  return "";
}

}  // namespace

ImageFormat image_format(const std::string& bytes) {
  if (has_pnm_magic(bytes)) return ImageFormat::kNetpbm;
  // libvips' own SVG sniffer looks only at the first kilobyte; ours reads past a long prologue.
  if (looks_like_svg(bytes)) return ImageFormat::kSvg;
  // Every raster format left open starts with bytes no plain text has, so text pictures are
  // told apart without starting libvips.
  if (looks_like_plain_text(bytes)) return ImageFormat::kNone;
  return *raster_format(bytes) ? ImageFormat::kRaster : ImageFormat::kNone;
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
