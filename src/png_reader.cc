#include "png_reader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include "error.h"

// libpng reports errors by longjmp. Every function below that calls libpng after setjmp holds
// no object with a destructor, and libpng's own frames hold none, so the jump skips nothing;
// all memory lives in objects owned by read_png, which are released on every path.

namespace portrait {

namespace {

// Deflate cannot expand data by more than 1032:1, so a file whose pixel data would need a
// higher ratio is cut short; the margin covers zlib and chunk headers.
constexpr std::uint64_t kMaxInflateRatio = 1100;

// What the libpng callbacks share with the reader: the input and the first error seen.
struct PngSource {
  const std::string* bytes = nullptr;
  std::size_t offset = 0;
  bool truncated = false;
  char message[200] = {};
};

// Image layout after libpng's transformations, and the size the raw data must have.
struct PngLayout {
  std::uint32_t width = 0, height = 0;
  int channels = 0;
  bool sixteen_bit = false;
  bool interlaced = false;
  std::size_t row_bytes = 0;
  std::uint64_t raw_bytes = 0;
};

// Owns the libpng read and info structures.
struct PngHandles {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngHandles() = default;
  PngHandles(const PngHandles&) = delete;
  PngHandles& operator=(const PngHandles&) = delete;
  ~PngHandles() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

// libpng read callback: copies the next bytes of the in-memory file.
void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->bytes->size() - source->offset < length) {
    source->truncated = true;
    png_error(png, "unexpected end of file");
  }
  std::memcpy(out, source->bytes->data() + source->offset, length);
  source->offset += length;
}

// libpng error callback: keeps the first message and jumps back to the active setjmp.
void record_error(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  if (source->message[0] == '\0') {
    std::strncpy(source->message, message != nullptr ? message : "unknown error",
                 sizeof source->message - 1);
  }
  png_longjmp(png, 1);
}

// libpng warning callback: warnings concern data the reader does not use, so they are dropped.
void ignore_warning(png_structp, png_const_charp) {}

// Reads the chunks up to the pixel data; false if libpng failed.
bool read_header(PngHandles& handles, PngLayout& layout) {
  png_structp png = handles.png;
  png_infop info = handles.info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  layout.width = png_get_image_width(png, info);
  layout.height = png_get_image_height(png, info);
  const int stored_channels = png_get_channels(png, info);
  const int stored_depth = png_get_bit_depth(png, info);
  const std::uint64_t stored_row_bytes =
      (std::uint64_t{layout.width} * stored_channels * stored_depth + 7) / 8;
  layout.raw_bytes = std::uint64_t{layout.height} * (stored_row_bytes + 1);
  layout.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  return true;
}

// Sets up the transformations to 8- or 16-bit grey, grey+alpha, RGB or RGBA; false if libpng
// failed. Called only once the size is known to be acceptable, as it allocates row buffers.
bool start_transformations(PngHandles& handles, PngLayout& layout) {
  png_structp png = handles.png;
  png_infop info = handles.info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_expand(png);  // palette to RGB, low-depth grey to 8 bits, tRNS to an alpha channel
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  layout.channels = png_get_channels(png, info);
  layout.sixteen_bit = png_get_bit_depth(png, info) == 16;
  layout.row_bytes = png_get_rowbytes(png, info);
  return true;
}

// One 16-bit sample of a decoded row, stored most significant byte first.
inline std::uint16_t sample16(const png_byte* at) {
  return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}

// Converts one decoded row (grey, grey+alpha, RGB or RGBA) into lightness and opacity, and for
// colour rows the 8-bit colour into rgb.
void convert_row(const png_byte* row, const PngLayout& layout, float* luminance, float* alpha,
                 std::uint8_t* rgb) {
  const std::size_t width = layout.width;
  const int channels = layout.channels;
  const bool has_alpha = channels == 2 || channels == 4;
  const bool colour = channels >= 3;
  if (colour) {
    const std::size_t sample = layout.sixteen_bit ? 2 : 1;
    for (std::size_t x = 0; x < width; ++x) {
      for (std::size_t k = 0; k < 3; ++k) rgb[3 * x + k] = row[(x * channels + k) * sample];
    }
  }
  if (!layout.sixteen_bit) {
    const std::size_t step = static_cast<std::size_t>(channels);
    if (colour) {
      luminance_from_rgb8_row(row, width, step, luminance);
    } else {
      fractions_of_255_row(row, width, step, luminance);
    }
    if (has_alpha) {
      fractions_of_255_row(row + channels - 1, width, step, alpha);
    } else {
      std::fill(alpha, alpha + width, 1.0f);
    }
    return;
  }
  for (std::size_t x = 0; x < width; ++x) {
    const png_byte* pixel = row + x * channels * 2;
    if (colour) {
      luminance[x] =
          luminance_from_rgb16(sample16(pixel), sample16(pixel + 2), sample16(pixel + 4));
    } else {
      luminance[x] = sample16(pixel) / 65535.0f;
    }
    alpha[x] = has_alpha ? sample16(pixel + (channels - 1) * 2) / 65535.0f : 1.0f;
  }
}

// Where decoded rows go: the image, whose pixel vectors have room reserved for all of them and
// grow by a row at a time, so no pixel is written twice, and one converted row.
struct PixelSink {
  Image* image;
  std::vector<float> luminance, alpha;
  std::vector<std::uint8_t> rgb;  // empty for grey images
  void append() {
    image->luminance.insert(image->luminance.end(), luminance.begin(), luminance.end());
    image->alpha.insert(image->alpha.end(), alpha.begin(), alpha.end());
    image->rgb.insert(image->rgb.end(), rgb.begin(), rgb.end());
  }
};

// Decodes all rows into the image, then the chunks after them; false if libpng failed.
// rows must hold one row, or the whole image when it is interlaced.
bool read_pixels(PngHandles& handles, const PngLayout& layout, std::vector<png_byte>& rows,
                 std::vector<png_bytep>& row_pointers, PixelSink& sink) {
  png_structp png = handles.png;
  if (setjmp(png_jmpbuf(png))) return false;
  if (layout.interlaced) {
    for (std::uint32_t y = 0; y < layout.height; ++y) {
      row_pointers[y] = rows.data() + std::size_t{y} * layout.row_bytes;
    }
    png_read_image(png, row_pointers.data());
    for (std::uint32_t y = 0; y < layout.height; ++y) {
      convert_row(row_pointers[y], layout, sink.luminance.data(), sink.alpha.data(), sink.rgb.data());
      sink.append();
    }
  } else {
    for (std::uint32_t y = 0; y < layout.height; ++y) {
      png_read_row(png, rows.data(), nullptr);
      convert_row(rows.data(), layout, sink.luminance.data(), sink.alpha.data(), sink.rgb.data());
      sink.append();
    }
  }
  png_read_end(png, nullptr);
  return true;
}

// The error to throw after libpng gave up on the file.
PortraitError decoding_error(const PngSource& source, const std::string& path) {
  if (source.truncated) {
    return PortraitError(path + ": the PNG data ends early (truncated file); " +
                         "re-export or copy the image again");
  }
  return PortraitError(path + ": corrupt PNG (libpng: " + source.message +
                       "); re-export the image or convert it with another tool");
}

}  // namespace

bool has_png_signature(const std::string& bytes) {
  return bytes.size() >= 8 &&
         png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

Image read_png(const std::string& bytes, const std::string& path) {
  if (bytes.empty()) throw PortraitError(path + ": the file is empty; give a PNG image");
  if (!has_png_signature(bytes)) {
    throw PortraitError(path + ": not a PNG file (its signature is wrong); give a PNG image");
  }
  PngSource source;
  source.bytes = &bytes;
  PngHandles handles;
  handles.png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, record_error, ignore_warning);
  if (handles.png != nullptr) handles.info = png_create_info_struct(handles.png);
  if (handles.info == nullptr) {
    throw PortraitError(path + ": cannot start the PNG decoder (out of memory); free memory " +
                        "and try again");
  }
  png_set_read_fn(handles.png, &source, read_from_memory);
  // Text, ICC profiles and the like are never used: skip them rather than inflate them.
  static const png_byte kSkippedChunks[] = "iCCP\0iTXt\0tEXt\0zTXt\0sPLT\0eXIf";
  png_set_keep_unknown_chunks(handles.png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                              static_cast<int>(sizeof kSkippedChunks / 5));
  png_set_chunk_malloc_max(handles.png, 8000000);

  PngLayout layout;
  if (!read_header(handles, layout)) throw decoding_error(source, path);
  if (!image_size_allowed(layout.width, layout.height)) {
    throw PortraitError(path + ": the PNG claims " + std::to_string(layout.width) + "x" +
                        std::to_string(layout.height) + " pixels, more than the limit of " +
                        std::to_string(kMaxImageSide) + " per side and " +
                        std::to_string(kMaxImagePixels) + " in all; scale it down first");
  }
  if (layout.raw_bytes > std::uint64_t{bytes.size()} * kMaxInflateRatio) {
    throw PortraitError(path + ": the PNG is too short for the " + std::to_string(layout.width) +
                        "x" + std::to_string(layout.height) +
                        " pixels it claims (truncated file); re-export or copy the image again");
  }
  if (!start_transformations(handles, layout)) throw decoding_error(source, path);

  Image image;
  image.width = static_cast<int>(layout.width);
  image.height = static_cast<int>(layout.height);
  const std::size_t pixel_count = std::size_t{layout.width} * layout.height;
  image.luminance.reserve(pixel_count);
  image.alpha.reserve(pixel_count);
  PixelSink sink{&image, std::vector<float>(layout.width), std::vector<float>(layout.width),
                 std::vector<std::uint8_t>(layout.channels >= 3 ? 3 * std::size_t{layout.width} : 0)};
  if (layout.channels >= 3) image.rgb.reserve(3 * pixel_count);
  std::vector<png_byte> rows(layout.row_bytes * (layout.interlaced ? layout.height : 1));
  std::vector<png_bytep> row_pointers(layout.interlaced ? layout.height : 0);
  if (!read_pixels(handles, layout, rows, row_pointers, sink)) throw decoding_error(source, path);
  return image;
}

}  // namespace portrait
