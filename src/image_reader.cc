#include "image_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "box_shrink.h"
#include "decode_process.h"
#include "error.h"
#include "image_formats.h"
#include "image_stream.h"
#include "jpeg_reader.h"
#include "png_reader.h"
#include "pnm_reader.h"
#include "vips_library.h"

namespace portrait {

namespace {

const VipsLibrary& vips() { return vips_library(); }

// Owns one reference to a libvips image.
class VipsImageRef {
 public:
  VipsImageRef() = default;
  VipsImageRef(const VipsImageRef&) = delete;
  VipsImageRef& operator=(const VipsImageRef&) = delete;
  ~VipsImageRef() {
    if (image_) vips().g_object_unref(image_);
  }
  VipsImage* get() const { return image_; }
  // Where an operation stores its output; drops the image held before.
  VipsImage** out() {
    if (image_) vips().g_object_unref(image_);
    image_ = nullptr;
    return &image_;
  }

 private:
  VipsImage* image_ = nullptr;
};

// What libvips said went wrong, on one line, and the error cleared for the next call.
std::string vips_reason() {
  std::string reason = vips().vips_error_buffer();
  vips().vips_error_clear();
  reason = reason.substr(0, reason.find('\n'));
  while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back()))) {
    reason.pop_back();
  }
  return reason.empty() ? "no reason given" : reason;
}

// Throws the error for a file libvips could not decode, with libvips' reason.
[[noreturn]] void fail_damaged(const std::string& path, const std::string& format) {
  throw PortraitError(
      printable(path) + ": the " + format + " data cannot be read (" + printable(vips_reason()) +
      "); the file may be damaged, cut short or made to do harm: re-save it, or convert it "
      "to PNG");
}

// Refuses an image of more pixels than allowed, before any of them is decoded.
void check_pixel_count(const std::string& path, const std::string& format, std::int64_t width,
                       std::int64_t height, std::int64_t max_pixels) {
  if (width * height > max_pixels) {
    throw PortraitError(printable(path) + ": the " + format + " claims " + std::to_string(width) +
                        "x" + std::to_string(height) + " pixels, more than the " +
                        std::to_string(max_pixels) +
                        " allowed; scale it down first, or raise --max-pixels");
  }
}

// Throws the error for an image whose colours cannot be turned into sRGB.
[[noreturn]] void fail_colours(const std::string& path, const std::string& format) {
  throw PortraitError(printable(path) + ": the " + format +
                      "'s colours cannot be turned into sRGB (" + printable(vips_reason()) +
                      "); convert it to an RGB or greyscale PNG");
}

// The range a float image's samples are in, from the largest: 0..1, 0..255, 0..65535 or up to
// the largest itself.
double float_range(double largest) {
  if (largest <= 1.0) return 1.0;
  if (largest <= 255.0) return 255.0;
  if (largest <= 65535.0) return 65535.0;
  return largest;
}

// A float image as 8-bit samples scaled by its range, of the colour space libvips reads for it;
// linear-light scRGB in 0..1 is left to the colour conversion. Decoded whole: the largest
// sample is looked for first.
void scale_float(VipsImage* decoded, VipsImageRef& out, const std::string& path,
                 const std::string& format) {
  double largest = 0;
  if (vips().vips_max(decoded, &largest, nullptr) != 0) fail_damaged(path, format);
  const double range = float_range(largest);
  const VipsInterpretation read = vips().vips_image_guess_interpretation(decoded);
  if (range == 1.0 && read == VIPS_INTERPRETATION_scRGB) {
    if (vips().vips_copy(decoded, out.out(), nullptr) != 0) fail_damaged(path, format);
    return;
  }
  VipsImageRef scaled;
  if (vips().vips_linear1(decoded, scaled.out(), 255.0 / range, 0.0, nullptr) != 0 ||
      vips().vips_cast_uchar(scaled.get(), out.out(), nullptr) != 0) {
    fail_damaged(path, format);
  }
  out.get()->Type = vips().vips_image_get_bands(out.get()) < 3 ? VIPS_INTERPRETATION_B_W
                                                               : VIPS_INTERPRETATION_sRGB;
}

// The image in sRGB: through its embedded ICC profile when it has one that converts, else by
// the colour space libvips reads for it.
void to_srgb(VipsImage* decoded, VipsImageRef& out, const std::string& path,
             const std::string& format) {
  if (vips().vips_image_get_typeof(decoded, VIPS_META_ICC_NAME) != 0) {
    if (vips().vips_icc_transform(decoded, out.out(), "srgb", "embedded", TRUE, nullptr) == 0) {
      return;
    }
    vips().vips_error_clear();  // a profile that does not convert: its colours as they are
  }
  if (vips().vips_colourspace(decoded, out.out(), VIPS_INTERPRETATION_sRGB, nullptr) != 0) {
    fail_colours(path, format);
  }
}

// Whether the image's last band is its opacity: one band more than its colour space has.
bool has_alpha_band(VipsImage* image) {
  const VipsInterpretation space = vips().vips_image_guess_interpretation(image);
  const int colours = space == VIPS_INTERPRETATION_B_W || space == VIPS_INTERPRETATION_GREY16 ? 1
                      : space == VIPS_INTERPRETATION_CMYK                                     ? 4
                                                                                              : 3;
  return vips().vips_image_get_bands(image) == colours + 1 && vips().vips_image_hasalpha(image);
}

// The image as 8-bit sRGB, three bands or four with alpha; throws when its colours cannot be.
// Samples are scaled by their range (16-bit ones of no colour space too), and only a band the
// image's colour space makes alpha is taken as alpha: a sixth band of six is not.
void to_srgb_bytes(VipsImage* decoded, VipsImageRef& out, const std::string& path,
                   const std::string& format) {
  VipsImageRef scaled, srgb, bytes;
  const VipsBandFormat sample = vips().vips_image_get_format(decoded);
  if (sample == VIPS_FORMAT_FLOAT || sample == VIPS_FORMAT_DOUBLE) {
    scale_float(decoded, scaled, path, format);
    decoded = scaled.get();
  }
  to_srgb(decoded, srgb, path, format);
  const VipsBandFormat converted = vips().vips_image_get_format(srgb.get());
  const int failed =
      converted == VIPS_FORMAT_USHORT
          ? vips().vips_linear1(srgb.get(), scaled.out(), 1.0 / 257, 0.0, "uchar", TRUE, nullptr)
          : vips().vips_cast_uchar(srgb.get(), scaled.out(), nullptr);
  if (failed != 0 || vips().vips_image_get_bands(scaled.get()) < 3) fail_colours(path, format);
  const bool alpha = has_alpha_band(decoded);
  // Bands that are already the colour and the opacity, in order, are passed on as they are.
  if (vips().vips_image_get_bands(scaled.get()) == (alpha ? 4 : 3)) {
    if (vips().vips_copy(scaled.get(), out.out(), nullptr) != 0) fail_damaged(path, format);
    return;
  }
  if (vips().vips_extract_band(scaled.get(), alpha ? bytes.out() : out.out(), 0, "n", 3, nullptr) !=
      0) {
    fail_damaged(path, format);
  }
  if (!alpha) return;
  VipsImageRef opacity;
  const int last = vips().vips_image_get_bands(scaled.get()) - 1;
  if (vips().vips_extract_band(scaled.get(), opacity.out(), last, nullptr) != 0 ||
      vips().vips_bandjoin2(bytes.get(), opacity.get(), out.out(), nullptr) != 0) {
    fail_damaged(path, format);
  }
}

// Decodes the image top to bottom, a strip at a time, into an Image shrunk by `factor`: never
// more than a strip of full-size pixels in memory.
Image decode_shrunk(VipsImage* decoded, int factor, const std::string& path,
                    const std::string& format) {
  VipsImageRef pixels;
  to_srgb_bytes(decoded, pixels, path, format);
  VipsImage* image = pixels.get();
  const int width = vips().vips_image_get_width(image);
  const int height = vips().vips_image_get_height(image);
  BoxShrink shrink(width, height, vips().vips_image_get_bands(image), factor);
  VipsRegion* region = vips().vips_region_new(image);
  const int strip = std::max(factor, 16);
  for (int top = 0; top < height; top += strip) {
    VipsRect rows = {0, top, width, std::min(strip, height - top)};
    if (vips().vips_region_prepare(region, &rows) != 0) {
      vips().g_object_unref(region);
      fail_damaged(path, format);
    }
    for (int y = rows.top; y < rows.top + rows.height; ++y) {
      // The start of row y (region->valid starts at column 0, as asked).
      const std::size_t offset = static_cast<std::size_t>(y - region->valid.top) * region->bpl;
      shrink.add_row(reinterpret_cast<const std::uint8_t*>(region->data) + offset);
    }
  }
  vips().g_object_unref(region);
  return std::move(shrink).result();
}

// The box the image is to fit, or its own size when options give none.
void target_box(const ReadOptions& options, int width, int height, int& box_width,
                int& box_height) {
  box_width = options.width > 0 ? options.width : width;
  box_height = options.height > 0 ? options.height : height;
  if (options.width > 0 && options.height <= 0) box_height = VIPS_MAX_COORD;
  if (options.height > 0 && options.width <= 0) box_width = VIPS_MAX_COORD;
}

// The image as a viewer shows it under an EXIF orientation tag (2..8), from the image as
// stored; 1 or any other value leaves it as it is.
Image turn_upright(Image stored, int orientation) {
  if (orientation < 2 || orientation > 8) return stored;
  const bool swapped = orientation >= 5;
  const int width = stored.width, height = stored.height;
  Image upright;
  upright.width = swapped ? height : width;
  upright.height = swapped ? width : height;
  upright.frames = stored.frames;
  const std::size_t pixels = stored.luminance.size();
  upright.luminance.resize(pixels);
  upright.alpha.resize(pixels);
  if (!stored.rgb.empty()) upright.rgb.resize(3 * pixels);
  for (int y = 0; y < upright.height; ++y) {
    for (int x = 0; x < upright.width; ++x) {
      // Where the pixel shown at x, y is stored.
      int from_x = x, from_y = y;
      switch (orientation) {
        case 2:
          from_x = width - 1 - x;
          break;
        case 3:
          from_x = width - 1 - x;
          from_y = height - 1 - y;
          break;
        case 4:
          from_y = height - 1 - y;
          break;
        case 5:
          from_x = y;
          from_y = x;
          break;
        case 6:
          from_x = y;
          from_y = height - 1 - x;
          break;
        case 7:
          from_x = width - 1 - y;
          from_y = height - 1 - x;
          break;
        case 8:
          from_x = width - 1 - y;
          from_y = x;
          break;
      }
      const std::size_t to = static_cast<std::size_t>(y) * upright.width + x;
      const std::size_t from = static_cast<std::size_t>(from_y) * width + from_x;
      upright.luminance[to] = stored.luminance[from];
      upright.alpha[to] = stored.alpha[from];
      for (int c = 0; c < 3 && !stored.rgb.empty(); ++c) {
        upright.rgb[3 * to + c] = stored.rgb[3 * from + c];
      }
    }
  }
  return upright;
}

// The image's EXIF orientation, 1..8: libvips' reading of it, or for a PNG, whose eXIf libvips
// parses but does not read the orientation of, the tag as parsed.
int orientation_of(VipsImage* image) {
  if (vips().vips_image_get_typeof(image, VIPS_META_ORIENTATION) != 0) {
    return vips().vips_image_get_orientation(image);
  }
  const char* tag = nullptr;
  if (vips().vips_image_get_typeof(image, "exif-ifd0-Orientation") == 0 ||
      vips().vips_image_get_string(image, "exif-ifd0-Orientation", &tag) != 0 || !tag) {
    vips().vips_error_clear();
    return 1;
  }
  const int orientation = std::atoi(tag);  // "6 (Right-top, Short, 1 components, 2 bytes)"
  return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// The frames or pages the file holds, of which the first is read.
int frame_count(VipsImage* image) { return std::max(1, vips().vips_image_get_n_pages(image)); }

// A raster image: the header checked first, then decoded once, failing on damaged data. JPEG,
// WebP and HEIF/AVIF go through libvips' thumbnail path, which shrinks them as they decode and
// turns them upright; the others cannot shrink while decoding and are averaged in whole boxes
// as they stream, at a fraction of the cost of the thumbnail's resampling, and turned upright
// after. Float images, whose range is found first, are decoded whole.
Image read_raster(const std::string& bytes, const std::string& path, const ReadOptions& options) {
  const std::string format = image_format_name(bytes);
  const bool shrinks_on_load = format == "JPEG" || format == "WebP" || format == "HEIF/AVIF";
  VipsImageRef image;
  *image.out() = vips().vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "access",
                                                   VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                                   VIPS_FAIL_ON_ERROR, nullptr);
  if (!image.get()) fail_damaged(path, format);
  const int width = vips().vips_image_get_width(image.get());
  const int height = vips().vips_image_get_height(image.get());
  check_pixel_count(path, format, width, height, options.max_pixels);
  const int frames = frame_count(image.get());
  const int orientation = orientation_of(image.get());
  // The box is the upright picture's.
  const bool turned = orientation >= 5 && orientation <= 8;
  int box_width = 0, box_height = 0;
  target_box(options, turned ? height : width, turned ? width : height, box_width, box_height);
  if (!shrinks_on_load) {
    const VipsBandFormat sample = vips().vips_image_get_format(image.get());
    if (sample == VIPS_FORMAT_FLOAT || sample == VIPS_FORMAT_DOUBLE) {
      *image.out() = vips().vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "access",
                                                       VIPS_ACCESS_RANDOM, "fail_on",
                                                       VIPS_FAIL_ON_ERROR, nullptr);
      if (!image.get()) fail_damaged(path, format);
    }
    if (turned) std::swap(box_width, box_height);  // the stored picture's
    Image stored =
        decode_shrunk(image.get(), box_factor(width, height, box_width, box_height), path, format);
    stored.frames = frames;
    return turn_upright(std::move(stored), orientation);
  }
  // The thumbnail hands its fail_on to the loader only through the option string (libvips 8.14
  // drops the argument): without it a truncated JPEG decodes to grey with no error.
  VipsImageRef thumbnail;
  if (vips().vips_thumbnail_buffer(const_cast<char*>(bytes.data()), bytes.size(), thumbnail.out(),
                                   box_width, "height", box_height, "size", VIPS_SIZE_DOWN,
                                   "fail_on", VIPS_FAIL_ON_ERROR, "option_string", "fail_on=error",
                                   nullptr) != 0) {
    fail_damaged(path, format);
  }
  Image upright = decode_shrunk(thumbnail.get(), 1, path, format);
  upright.frames = frames;
  return upright;
}

// Throws when the SVG's width or height is more than libvips can size: it reads such a side as
// 1 pixel, and so does the SVG at a thousandth of its size only where the side is really small.
void check_svg_sides(const std::string& bytes, const std::string& path) {
  VipsImageRef small;
  if (vips().vips_svgload_buffer(const_cast<char*>(bytes.data()), bytes.size(), small.out(),
                                 "scale", 0.001, "fail_on", VIPS_FAIL_ON_ERROR, nullptr) != 0) {
    fail_damaged(path, "SVG");
  }
  const long long side = 1000LL * std::max(vips().vips_image_get_width(small.get()),
                                           vips().vips_image_get_height(small.get()));
  if (side > VIPS_MAX_COORD) {
    throw PortraitError(printable(path) + ": the SVG is about " + std::to_string(side) +
                        " pixels across, more than the " + std::to_string(VIPS_MAX_COORD) +
                        " libvips can read; give it a smaller width and height (its viewBox "
                        "keeps the drawing)");
  }
}

// An SVG rasterised by librsvg to fit the box. It loads nothing the SVG refers to: libvips hands
// it the bytes with no base address to resolve a reference against, so an image, a style sheet,
// an XInclude or an external entity named in it is left out (tests/portrait_command_test.cc
// traces the builder to show it opens and connects to nothing), and keeps librsvg's limits on
// the XML.
Image read_svg(const std::string& bytes, const std::string& path, const ReadOptions& options) {
  VipsImageRef header;
  if (vips().vips_svgload_buffer(const_cast<char*>(bytes.data()), bytes.size(), header.out(),
                                 "fail_on", VIPS_FAIL_ON_ERROR, nullptr) != 0) {
    fail_damaged(path, "SVG");
  }
  const int width = vips().vips_image_get_width(header.get());
  const int height = vips().vips_image_get_height(header.get());
  if (width == 1 || height == 1) check_svg_sides(bytes, path);
  int box_width = 0, box_height = 0;
  target_box(options, width, height, box_width, box_height);
  const double scale = std::clamp(
      std::min(static_cast<double>(box_width) / width, static_cast<double>(box_height) / height),
      0.001, 100000.0);
  check_pixel_count(path, "SVG", std::llround(width * scale), std::llround(height * scale),
                    options.max_pixels);
  VipsImageRef rendered;
  if (vips().vips_svgload_buffer(const_cast<char*>(bytes.data()), bytes.size(), rendered.out(),
                                 "scale", scale, "fail_on", VIPS_FAIL_ON_ERROR, nullptr) != 0) {
    fail_damaged(path, "SVG");
  }
  return decode_shrunk(rendered.get(), 1, path, "SVG");
}

// A netpbm image by our own reader (without libvips, in this process), averaged in boxes to fit
// the box as it is decoded.
Image read_netpbm(const std::string& bytes, const std::string& path, const ReadOptions& options) {
  return read_pnm_shrunk(bytes, path, options.max_pixels, [&options](int width, int height) {
    int box_width = 0, box_height = 0;
    target_box(options, width, height, box_width, box_height);
    return box_factor(width, height, box_width, box_height);
  });
}

// Whether the bytes are binary rather than text: a NUL byte among the first kSniffedBytes, as
// grep and git decide it. A text picture with a stray control byte is left to the text reader,
// which says where the byte is.
bool looks_binary(const std::string& bytes) { return bytes.find('\0') < kSniffedBytes; }

// Decodes the image in this process, whatever its format.
Image decode_image(const std::string& bytes, const std::string& path, const ReadOptions& options) {
  const auto factor = [&options](int width, int height) {
    int box_width = 0, box_height = 0;
    target_box(options, width, height, box_width, box_height);
    return box_factor(width, height, box_width, box_height);
  };
  // A plain PNG or JPEG needs no libvips.
  if (std::optional<Image> png = read_plain_png(bytes, options.max_pixels, factor)) {
    return std::move(*png);
  }
  const auto box = [&options](int width, int height) {
    JpegBox fit;
    target_box(options, width, height, fit.width, fit.height);
    return fit;
  };
  if (std::optional<Image> jpeg = read_plain_jpeg(bytes, options.max_pixels, box)) {
    return std::move(*jpeg);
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
  throw PortraitError(path + ": not an image in a format the builder reads (" + kReadableFormats +
                      "), nor a text picture; convert it to PNG");
}

}  // namespace

bool is_image_file(const std::string& bytes) {
  if (bytes.empty() || looks_binary(bytes) || has_pnm_magic(bytes) || looks_like_svg(bytes)) {
    return true;
  }
  if (looks_like_plain_text(bytes)) return false;
  // Only libvips' sniffers can tell the rest, and they run where libvips may be started.
  if (!can_decode_in_child()) return image_format(bytes) != ImageFormat::kNone;
  DecodeLimits limits;
  limits.max_answer_bytes = 1;
  try {
    return run_decode_process(
               [&bytes] { return image_format(bytes) != ImageFormat::kNone ? "1" : "0"; },
               "the picture", "the image", limits) == "1";
  } catch (const PortraitError&) {
    return true;  // read_image says what is wrong, naming the file
  }
}

Image read_image(const std::string& bytes, const std::string& path, const ReadOptions& options) {
  if (bytes.empty()) {
    throw PortraitError(printable(path) + ": the file is empty; give an image (" +
                        kReadableFormats + ") or a text picture");
  }
  // The image and its plane, decoded in this process.
  const auto decoded = [&] {
    Image image = has_pnm_magic(bytes) ? read_netpbm(bytes, path, options)
                                       : decode_image(bytes, path, options);
    if (options.after_decoding && vips_library_started()) {
      image.plane = options.after_decoding(image);
    }
    return image;
  };
  // A netpbm image needs no libvips, nor a child.
  if (has_pnm_magic(bytes)) return read_netpbm(bytes, path, options);
  if (!can_decode_in_child()) return decoded();
  DecodeLimits limits;
  limits.max_answer_bytes = image_stream_bytes(options.max_pixels);
  // The child sends the image's planes from where they lie, without joining them first.
  const std::string stream = run_decode_process(
      [&] {
        auto image = std::make_shared<const Image>(decoded());
        return PiecedAnswer{image_stream_size(*image),
                            [image](const AnswerSink& put) { put_image_stream(*image, put); }};
      },
      path, looks_like_svg(bytes) ? "the SVG" : "the image", limits);
  return image_from_stream(stream, path, options.max_pixels);
}

}  // namespace portrait
