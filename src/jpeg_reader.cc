#include "jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "box_shrink.h"
#include "icc_profile.h"
#include "loaded_library.h"

namespace portrait {

namespace {

// The libjpeg functions the reader calls, looked up when libjpeg is loaded in the decoding
// child, so that the builder itself never maps it.
struct JpegLibrary {
  decltype(&::jpeg_std_error) jpeg_std_error = nullptr;
  decltype(&::jpeg_CreateDecompress) jpeg_CreateDecompress = nullptr;
  decltype(&::jpeg_destroy_decompress) jpeg_destroy_decompress = nullptr;
  decltype(&::jpeg_mem_src) jpeg_mem_src = nullptr;
  decltype(&::jpeg_save_markers) jpeg_save_markers = nullptr;
  decltype(&::jpeg_read_header) jpeg_read_header = nullptr;
  decltype(&::jpeg_start_decompress) jpeg_start_decompress = nullptr;
  decltype(&::jpeg_read_scanlines) jpeg_read_scanlines = nullptr;
  decltype(&::jpeg_finish_decompress) jpeg_finish_decompress = nullptr;
};

// libjpeg, loaded on the first call; null when it cannot be (libvips then reads every JPEG).
const JpegLibrary* jpeg_library() {
  static JpegLibrary jpeg;
  static const bool loaded = [] {
    LoadedLibrary library =
        open_library(PORTRAIT_JPEG_LIBRARY, "libjpeg", "libjpeg62-turbo", "to read JPEG files");
    bind_function(library, jpeg.jpeg_std_error, "jpeg_std_error");
    bind_function(library, jpeg.jpeg_CreateDecompress, "jpeg_CreateDecompress");
    bind_function(library, jpeg.jpeg_destroy_decompress, "jpeg_destroy_decompress");
    bind_function(library, jpeg.jpeg_mem_src, "jpeg_mem_src");
    bind_function(library, jpeg.jpeg_save_markers, "jpeg_save_markers");
    bind_function(library, jpeg.jpeg_read_header, "jpeg_read_header");
    bind_function(library, jpeg.jpeg_start_decompress, "jpeg_start_decompress");
    bind_function(library, jpeg.jpeg_read_scanlines, "jpeg_read_scanlines");
    bind_function(library, jpeg.jpeg_finish_decompress, "jpeg_finish_decompress");
    return library.failure.empty();
  }();
  return loaded ? &jpeg : nullptr;
}

// libjpeg's error handler, where a fault jumps back to and whether it has warned.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf fault;
  bool warned = false;
};

void on_error(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->fault, 1);
}

// A warning (data cut short or corrupt) ends the decode at once, as a fault does: libvips reads
// the file again and says what is wrong, and what is left of this decode is not paid for.
void on_message(j_common_ptr info, int level) {
  if (level < 0) {
    JpegErrors& errors = *reinterpret_cast<JpegErrors*>(info->err);
    errors.warned = true;
    std::longjmp(errors.fault, 1);
  }
}

// libjpeg's decompressor, destroyed when done.
struct JpegReader {
  const JpegLibrary& jpeg;
  jpeg_decompress_struct info{};
  bool created = false;
  ~JpegReader() {
    if (created) jpeg.jpeg_destroy_decompress(&info);
  }
};

// The 16- or 32-bit unsigned number at `at` in TIFF data of either byte order.
unsigned tiff_number(const unsigned char* data, std::size_t at, int bytes, bool big_endian) {
  unsigned value = 0;
  for (int i = 0; i < bytes; ++i) {
    const unsigned byte = data[at + (big_endian ? i : bytes - 1 - i)];
    value = (value << 8) | byte;
  }
  return value;
}

// The orientation an APP1 EXIF block gives its image: 1 when it has no orientation tag, 0 when
// the block cannot be parsed.
int exif_orientation(const unsigned char* data, std::size_t size) {
  static const char kExif[] = "Exif\0";
  if (size < 6 || std::memcmp(data, kExif, 6) != 0) return 1;  // not EXIF, e.g. XMP
  data += 6;
  size -= 6;
  if (size < 8) return 0;
  const bool big_endian = data[0] == 'M' && data[1] == 'M';
  if (!big_endian && !(data[0] == 'I' && data[1] == 'I')) return 0;
  if (tiff_number(data, 2, 2, big_endian) != 42) return 0;
  const std::size_t directory = tiff_number(data, 4, 4, big_endian);
  if (directory > size - 2) return 0;
  const std::size_t entries = tiff_number(data, directory, 2, big_endian);
  if (entries > (size - directory - 2) / 12) return 0;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + 12 * i;
    if (tiff_number(data, entry, 2, big_endian) != 0x0112) continue;
    if (tiff_number(data, entry + 2, 2, big_endian) != 3 ||
        tiff_number(data, entry + 4, 4, big_endian) != 1) {
      return 0;
    }
    return static_cast<int>(tiff_number(data, entry + 8, 2, big_endian));
  }
  return 1;
}

// The ICC profile the APP2 markers carry, joined from its numbered pieces; empty when there is
// none, and nothing when its pieces are not each there once.
std::optional<std::string> icc_profile(const jpeg_decompress_struct& info) {
  static const char kIcc[] = "ICC_PROFILE";  // with its NUL, then the piece's number and count
  constexpr std::size_t kPieceHeader = sizeof kIcc + 2;
  std::vector<std::string> pieces;
  std::size_t found = 0;
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 2 || marker->data_length < kPieceHeader ||
        std::memcmp(marker->data, kIcc, sizeof kIcc) != 0) {
      continue;
    }
    const unsigned number = marker->data[sizeof kIcc], count = marker->data[sizeof kIcc + 1];
    if (pieces.empty()) pieces.resize(count);
    if (count != pieces.size() || number < 1 || number > count || !pieces[number - 1].empty()) {
      return std::nullopt;
    }
    pieces[number - 1].assign(reinterpret_cast<const char*>(marker->data) + kPieceHeader,
                              marker->data_length - kPieceHeader);
    ++found;
  }
  if (found != pieces.size()) return std::nullopt;
  std::string profile;
  for (const std::string& piece : pieces) profile += piece;
  return profile;
}

// Whether the markers read with the header leave the picture as libvips would show it without
// turning or converting it: no ICC profile but one of sRGB itself, and an EXIF orientation of 1
// or none.
bool plain_markers(const jpeg_decompress_struct& info) {
  const std::optional<std::string> profile = icc_profile(info);
  if (!profile ||
      (!profile->empty() &&
       !is_srgb_profile(reinterpret_cast<const std::uint8_t*>(profile->data()), profile->size()))) {
    return false;
  }
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
    if (marker->marker == JPEG_APP0 + 1 &&
        exif_orientation(marker->data, marker->data_length) != 1) {
      return false;
    }
  }
  return true;
}

// Makes the decompressor, reading from the bytes; false when libjpeg fails.
bool create(const JpegLibrary& jpeg, JpegReader& reader, JpegErrors& errors,
            const std::string& bytes) {
  if (setjmp(errors.fault)) return false;
  jpeg.jpeg_CreateDecompress(&reader.info, JPEG_LIB_VERSION, sizeof reader.info);
  reader.created = true;
  jpeg.jpeg_mem_src(&reader.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<unsigned long>(bytes.size()));
  return true;
}

// The header of a plain JPEG, set to decode at the scale its box needs as 8-bit RGB; false when
// it is not plain or libjpeg fails. Between setjmp and its calls this frame holds nothing with a
// destructor.
bool read_header(const JpegLibrary& jpeg, jpeg_decompress_struct& info, JpegErrors& errors,
                 std::int64_t max_pixels, const std::function<JpegBox(int, int)>& box) {
  if (setjmp(errors.fault)) return false;
  jpeg.jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
  jpeg.jpeg_save_markers(&info, JPEG_APP0 + 2, 0xffff);
  if (jpeg.jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (static_cast<std::int64_t>(info.image_width) * info.image_height > max_pixels) return false;
  if (info.data_precision != 8 || !plain_markers(info)) return false;
  const bool grey = info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE;
  const bool colour = info.num_components == 3 &&
                      (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB);
  if (!grey && !colour) return false;
  info.out_color_space = JCS_RGB;
  const int width = static_cast<int>(info.image_width);
  const int height = static_cast<int>(info.image_height);
  const JpegBox fit = box(width, height);
  info.scale_num = static_cast<unsigned>(jpeg_eighths_for(width, height, fit.width, fit.height));
  info.scale_denom = 8;
  jpeg.jpeg_start_decompress(&info);
  return info.output_components == 3;
}

// Reads every row into the shrink, then what follows them; false when libjpeg fails.
bool read_rows(const JpegLibrary& jpeg, jpeg_decompress_struct& info, JpegErrors& errors,
               std::uint8_t* row, BoxShrink& shrink) {
  if (setjmp(errors.fault)) return false;
  JSAMPROW rows[1] = {row};
  while (info.output_scanline < info.output_height) {
    if (jpeg.jpeg_read_scanlines(&info, rows, 1) != 1) return false;
    shrink.add_row(row);
  }
  jpeg.jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

bool has_jpeg_signature(const std::string& bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
         static_cast<unsigned char>(bytes[1]) == 0xd8 &&
         static_cast<unsigned char>(bytes[2]) == 0xff;
}

int jpeg_eighths_for(int width, int height, int box_width, int box_height) {
  // At least the scale that fits the image to the box, min(box_width / width, box_height /
  // height), reckoned without rounding so that neither side comes out short.
  for (int eighths = 1; eighths < 8; ++eighths) {
    if (static_cast<std::int64_t>(eighths) * width >= 8LL * box_width ||
        static_cast<std::int64_t>(eighths) * height >= 8LL * box_height) {
      return eighths;
    }
  }
  return 8;
}

std::optional<Image> read_plain_jpeg(const std::string& bytes, std::int64_t max_pixels,
                                     const std::function<JpegBox(int, int)>& box) {
  if (!has_jpeg_signature(bytes)) return std::nullopt;
  const JpegLibrary* jpeg = jpeg_library();
  if (!jpeg) return std::nullopt;
  JpegErrors errors;
  JpegReader reader{*jpeg};
  reader.info.err = jpeg->jpeg_std_error(&errors.manager);
  errors.manager.error_exit = on_error;
  errors.manager.emit_message = on_message;
  if (!create(*jpeg, reader, errors, bytes)) return std::nullopt;
  if (!read_header(*jpeg, reader.info, errors, max_pixels, box) || errors.warned) {
    return std::nullopt;
  }
  const int width = static_cast<int>(reader.info.output_width);
  const int height = static_cast<int>(reader.info.output_height);
  const JpegBox fit = box(width, height);
  BoxShrink shrink(width, height, 3, box_factor(width, height, fit.width, fit.height));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  if (!read_rows(*jpeg, reader.info, errors, row.data(), shrink) || errors.warned) {
    return std::nullopt;
  }
  return std::move(shrink).result();
}

}  // namespace portrait
