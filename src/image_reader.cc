#include "image_reader.h"

#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "error.h"
#include "image_formats.h"
#include "pnm_reader.h"
#include "svg_references.h"

namespace portrait {

namespace {

// Owns one reference to a libvips image.
class VipsImageRef {
 public:
  VipsImageRef() = default;
  VipsImageRef(const VipsImageRef&) = delete;
  VipsImageRef& operator=(const VipsImageRef&) = delete;
  ~VipsImageRef() {
    if (image_) g_object_unref(image_);
  }
  VipsImage* get() const { return image_; }
  // Where an operation stores its output; drops the image held before.
  VipsImage** out() {
    if (image_) g_object_unref(image_);
    image_ = nullptr;
    return &image_;
  }

 private:
  VipsImage* image_ = nullptr;
};

// What libvips said went wrong, on one line, and the error cleared for the next call.
std::string vips_reason() {
  std::string reason = vips_error_buffer();
  vips_error_clear();
  reason = reason.substr(0, reason.find('\n'));
  while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back()))) {
    reason.pop_back();
  }
  return reason.empty() ? "no reason given" : reason;
}

[[noreturn]] void fail_damaged(const std::string& path, const std::string& format) {
  throw PortraitError(
      path + ": the " + format + " data cannot be read (" + vips_reason() +
      "); the file may be damaged, cut short or made to do harm: re-save it, or convert it "
      "to PNG");
}

void check_pixel_count(const std::string& path, const std::string& format, std::int64_t width,
                       std::int64_t height, std::int64_t max_pixels) {
  if (width * height > max_pixels) {
    throw PortraitError(path + ": the " + format + " claims " + std::to_string(width) + "x" +
                        std::to_string(height) + " pixels, more than the " +
                        std::to_string(max_pixels) +
                        " allowed; scale it down first, or raise --max-pixels");
  }
}

// Copies a decoded image into an Image: 8-bit sRGB, its opacity, and each pixel's lightness.
Image to_image(VipsImage* decoded, const std::string& path, const std::string& format) {
  VipsImageRef srgb, bytes;
  if (vips_colourspace(decoded, srgb.out(), VIPS_INTERPRETATION_sRGB, nullptr) != 0 ||
      vips_cast_uchar(srgb.get(), bytes.out(), nullptr) != 0) {
    throw PortraitError(path + ": the " + format + "'s colours cannot be turned into sRGB (" +
                        vips_reason() + "); convert it to an RGB or greyscale PNG");
  }
  VipsImageRef four;
  VipsImage* pixels = bytes.get();
  if (vips_image_get_bands(pixels) > 4) {
    if (vips_extract_band(pixels, four.out(), 0, "n", 4, nullptr) != 0) fail_damaged(path, format);
    pixels = four.get();
  }
  const int bands = vips_image_get_bands(pixels);
  std::size_t size = 0;
  // Decoding happens here, a strip at a time, through the shrink.
  std::uint8_t* memory = static_cast<std::uint8_t*>(vips_image_write_to_memory(pixels, &size));
  if (!memory) fail_damaged(path, format);
  Image image;
  image.width = vips_image_get_width(pixels);
  image.height = vips_image_get_height(pixels);
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  if (bands < 3 || size != count * bands) {
    g_free(memory);
    throw PortraitError(path + ": the " + format + " decoded to " + std::to_string(bands) +
                        " channels, not RGB; convert it to an RGB or greyscale PNG");
  }
  image.luminance.resize(count);
  luminance_from_rgb8_row(memory, count, bands, image.luminance.data());
  image.alpha.assign(count, 1.0f);
  if (bands == 4) fractions_of_255_row(memory + 3, count, 4, image.alpha.data());
  image.rgb.resize(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(&image.rgb[3 * i], memory + bands * i, 3);
  }
  g_free(memory);
  return image;
}

// The box the image is to fit, or its own size when options give none.
void target_box(const ReadOptions& options, int width, int height, int& box_width,
                int& box_height) {
  box_width = options.width > 0 ? options.width : width;
  box_height = options.height > 0 ? options.height : height;
  if (options.width > 0 && options.height <= 0) box_height = VIPS_MAX_COORD;
  if (options.height > 0 && options.width <= 0) box_width = VIPS_MAX_COORD;
}

// A raster image through libvips' thumbnail path: the header checked first, then decoded and
// shrunk in one pass (JPEG, WebP and HEIF shrink as they decode), failing on damaged data.
Image read_raster(const std::string& bytes, const std::string& path, const ReadOptions& options) {
  const std::string format = image_format_name(bytes);
  VipsImageRef header;
  *header.out() = vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "fail_on",
                                             VIPS_FAIL_ON_ERROR, nullptr);
  if (!header.get()) fail_damaged(path, format);
  const int width = vips_image_get_width(header.get());
  const int height = vips_image_get_height(header.get());
  check_pixel_count(path, format, width, height, options.max_pixels);
  int box_width = 0, box_height = 0;
  target_box(options, width, height, box_width, box_height);
  VipsImageRef thumbnail;
  if (vips_thumbnail_buffer(const_cast<char*>(bytes.data()), bytes.size(), thumbnail.out(),
                            box_width, "height", box_height, "size", VIPS_SIZE_DOWN, "fail_on",
                            VIPS_FAIL_ON_ERROR, nullptr) != 0) {
    fail_damaged(path, format);
  }
  return to_image(thumbnail.get(), path, format);
}

// An SVG rasterised by librsvg to fit the box, after making sure it refers to nothing outside
// itself (libvips reads it from memory, with no base to resolve references against, and keeps
// librsvg's limits on the XML, but a picture with a part missing is no picture to build).
Image read_svg(const std::string& bytes, const std::string& path, const ReadOptions& options) {
  const std::string reference = outside_svg_reference(bytes);
  if (!reference.empty()) {
    throw PortraitError(path + ": the SVG refers to something outside it (" + reference +
                        "); the builder reads nothing but the picture: embed it as a data: URL "
                        "or remove it");
  }
  VipsImageRef header;
  if (vips_svgload_buffer(const_cast<char*>(bytes.data()), bytes.size(), header.out(), "fail_on",
                          VIPS_FAIL_ON_ERROR, nullptr) != 0) {
    fail_damaged(path, "SVG");
  }
  const int width = vips_image_get_width(header.get());
  const int height = vips_image_get_height(header.get());
  int box_width = 0, box_height = 0;
  target_box(options, width, height, box_width, box_height);
  const double scale = std::clamp(
      std::min(static_cast<double>(box_width) / width, static_cast<double>(box_height) / height),
      0.001, 100000.0);
  check_pixel_count(path, "SVG", std::llround(width * scale), std::llround(height * scale),
                    options.max_pixels);
  VipsImageRef rendered;
  if (vips_svgload_buffer(const_cast<char*>(bytes.data()), bytes.size(), rendered.out(), "scale",
                          scale, "fail_on", VIPS_FAIL_ON_ERROR, nullptr) != 0) {
    fail_damaged(path, "SVG");
  }
  return to_image(rendered.get(), path, "SVG");
}

// A netpbm image by our own reader, then shrunk by libvips to fit the box.
Image read_netpbm(const std::string& bytes, const std::string& path, const ReadOptions& options) {
  Image full = read_pnm(bytes, path, options.max_pixels);
  int box_width = 0, box_height = 0;
  target_box(options, full.width, full.height, box_width, box_height);
  if (full.width <= box_width && full.height <= box_height) return full;
  const std::size_t count = static_cast<std::size_t>(full.width) * full.height;
  std::vector<std::uint8_t> rgba(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(&rgba[4 * i], &full.rgb[3 * i], 3);
    rgba[4 * i + 3] = static_cast<std::uint8_t>(std::lround(full.alpha[i] * 255));
  }
  VipsImageRef memory, thumbnail;
  *memory.out() = vips_image_new_from_memory(rgba.data(), rgba.size(), full.width, full.height, 4,
                                             VIPS_FORMAT_UCHAR);
  if (!memory.get() || vips_thumbnail_image(memory.get(), thumbnail.out(), box_width, "height",
                                            box_height, "size", VIPS_SIZE_DOWN, nullptr) != 0) {
    fail_damaged(path, "netpbm");
  }
  return to_image(thumbnail.get(), path, "netpbm image");
}

// Whether the bytes are binary rather than text: a NUL byte among the first 8 KiB, as grep and
// git decide it. A text picture with a stray control byte is left to the text reader, which
// says where the byte is.
bool looks_binary(const std::string& bytes) { return bytes.find('\0') < 8192; }

}  // namespace

bool is_image_file(const std::string& bytes) {
  return bytes.empty() || image_format(bytes) != ImageFormat::kNone || looks_binary(bytes);
}

Image read_image(const std::string& bytes, const std::string& path, const ReadOptions& options) {
  const std::string formats = std::string(" (") + kReadableFormats + ")";
  if (bytes.empty()) {
    throw PortraitError(path + ": the file is empty; give an image" + formats +
                        " or a text picture");
  }
  switch (image_format(bytes)) {
    case ImageFormat::kNetpbm:
      return read_netpbm(bytes, path, options);
    case ImageFormat::kSvg:
      return read_svg(bytes, path, options);
    case ImageFormat::kRaster:
      return read_raster(bytes, path, options);
    case ImageFormat::kNone:
      break;
  }
  throw PortraitError(path + ": not an image in a format the builder reads" + formats +
                      ", nor a text picture; convert it to PNG");
}

}  // namespace portrait
