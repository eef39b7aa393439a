#include "png_reader.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "box_shrink.h"
#include "icc_profile.h"

namespace portrait {

namespace {

// The PNG's bytes as libpng reads them, and whether it has warned.
struct PngSource {
  const std::string& bytes;
  std::size_t at = 0;
  bool warned = false;
};

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
  PngSource& source = *static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source.bytes.size() - source.at) png_error(png, "cut short");
  std::memcpy(out, source.bytes.data() + source.at, count);
  source.at += count;
}

void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void on_warning(png_structp png, png_const_charp) {
  static_cast<PngSource*>(png_get_error_ptr(png))->warned = true;
}

// libpng's reader and its information, freed when done.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Whether the PNG has no ICC profile, or one of sRGB itself.
bool srgb_or_no_profile(png_structp png, png_infop info) {
  if (!png_get_valid(png, info, PNG_INFO_iCCP)) return true;
  png_charp name = nullptr;
  png_bytep profile = nullptr;
  png_uint_32 size = 0;
  int compression = 0;
  return png_get_iCCP(png, info, &name, &compression, &profile, &size) == PNG_INFO_iCCP &&
         is_srgb_profile(profile, size);
}

// The header of a plain PNG, set to expand to 8-bit RGB or RGBA; false when it is not plain or
// libpng fails. Between setjmp and its calls this frame holds nothing with a destructor.
bool read_header(png_structp png, png_infop info, std::int64_t max_pixels, int& width, int& height,
                 int& bands) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const png_uint_32 columns = png_get_image_width(png, info);
  const png_uint_32 rows = png_get_image_height(png, info);
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return false;
  if (png_get_valid(png, info, PNG_INFO_eXIf) || !srgb_or_no_profile(png, info)) return false;
  if (static_cast<std::int64_t>(columns) * rows > max_pixels) return false;
  const bool transparent_colour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_set_palette_to_rgb(png);
    bands = 3;
  } else if (type == PNG_COLOR_TYPE_RGB && depth == 8) {
    bands = 3;
  } else if (type == PNG_COLOR_TYPE_RGB_ALPHA && depth == 8 && !transparent_colour) {
    bands = 4;
  } else if ((type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) && depth == 8 &&
             !transparent_colour) {
    // Its grey repeated in each colour band, as libvips turns grey into sRGB.
    png_set_gray_to_rgb(png);
    bands = type == PNG_COLOR_TYPE_GRAY ? 3 : 4;
  } else {
    return false;
  }
  if (transparent_colour) {
    png_set_tRNS_to_alpha(png);
    bands = 4;
  }
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(columns) * bands) return false;
  width = static_cast<int>(columns);
  height = static_cast<int>(rows);
  return true;
}

// Reads every row into the shrink, then the chunks after them; false when libpng fails.
bool read_rows(png_structp png, png_infop info, std::uint8_t* row, int height, BoxShrink& shrink) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = 0; y < height; ++y) {
    png_read_row(png, row, nullptr);
    shrink.add_row(row);
  }
  png_read_end(png, info);
  return true;
}

}  // namespace

bool has_png_signature(const std::string& bytes) {
  return bytes.size() >= 8 &&
         png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

std::optional<Image> read_plain_png(const std::string& bytes, std::int64_t max_pixels,
                                    const std::function<int(int, int)>& box_factor) {
  if (!has_png_signature(bytes)) return std::nullopt;
  PngSource source{bytes};
  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning);
  if (!reader.png) return std::nullopt;
  reader.info = png_create_info_struct(reader.png);
  if (!reader.info) return std::nullopt;
  png_set_read_fn(reader.png, &source, read_bytes);
  int width = 0, height = 0, bands = 0;
  if (!read_header(reader.png, reader.info, max_pixels, width, height, bands) || source.warned) {
    return std::nullopt;
  }
  BoxShrink shrink(width, height, bands, box_factor(width, height));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * bands);
  if (!read_rows(reader.png, reader.info, row.data(), height, shrink) || source.warned) {
    return std::nullopt;
  }
  return std::move(shrink).result();
}

}  // namespace portrait
