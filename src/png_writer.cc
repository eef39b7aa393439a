#include "png_writer.h"

#include <zlib.h>

#include "error.h"
#include "loaded_library.h"

namespace portrait {

namespace {

// The zlib functions a PNG needs, looked up when zlib is loaded.
struct ZlibLibrary {
  decltype(&::deflateInit2_) deflateInit2_ = nullptr;
  decltype(&::deflate) deflate = nullptr;
  decltype(&::deflateEnd) deflateEnd = nullptr;
  decltype(&::crc32) crc32 = nullptr;
};

// zlib, loaded on the first call.
const ZlibLibrary& zlib_library() {
  static ZlibLibrary zlib;
  static const std::string failure = [] {
    LoadedLibrary library = open_library(PORTRAIT_ZLIB_LIBRARY, "zlib", "zlib1g",
                                         "to render .png, or render .svg or .html");
    bind_function(library, zlib.deflateInit2_, "deflateInit2_");
    bind_function(library, zlib.deflate, "deflate");
    bind_function(library, zlib.deflateEnd, "deflateEnd");
    bind_function(library, zlib.crc32, "crc32");
    return library.failure;
  }();
  if (!failure.empty()) throw PortraitError(failure);
  return zlib;
}

// Appends the number as four bytes, most significant first.
void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xff);
}

// Appends a chunk: its length, type, data and the CRC of type and data.
void put_chunk(std::string& out, const ZlibLibrary& z, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  put_u32(out, static_cast<std::uint32_t>(z.crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                  static_cast<uInt>(body.size()))));
}

// The rows, each behind its filter byte (none: palette indices gain nothing from filters),
// deflated at a low effort, which text of few colours still packs well at.
std::string deflated_rows(const ZlibLibrary& z, const PalettedImage& image) {
  z_stream stream{};
  if (z.deflateInit2_(&stream, 3, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                      static_cast<int>(sizeof(z_stream))) != Z_OK) {
    throw PortraitError("zlib could not start compressing the PNG; free some memory");
  }
  std::string out;
  char buffer[1 << 16];
  const std::size_t width = static_cast<std::size_t>(image.width);
  Bytef no_filter = 0;
  auto pump = [&](int flush) {
    int status;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof buffer;
      status = z.deflate(&stream, flush);
      out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0 && status == Z_OK);
  };
  for (int y = 0; y < image.height; ++y) {
    stream.next_in = &no_filter;
    stream.avail_in = 1;
    pump(Z_NO_FLUSH);
    stream.next_in = const_cast<Bytef*>(image.indices.data() + y * width);
    stream.avail_in = static_cast<uInt>(width);
    pump(Z_NO_FLUSH);
  }
  pump(Z_FINISH);
  z.deflateEnd(&stream);
  return out;
}

}  // namespace

std::string png_of(const PalettedImage& image) {
  const ZlibLibrary& z = zlib_library();
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  put_u32(header, static_cast<std::uint32_t>(image.width));
  put_u32(header, static_cast<std::uint32_t>(image.height));
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, indexed colour, no interlace
  put_chunk(png, z, "IHDR", header);
  std::string palette;
  for (const auto& colour : image.palette) palette.append(colour.begin(), colour.end());
  put_chunk(png, z, "PLTE", palette);
  put_chunk(png, z, "IDAT", deflated_rows(z, image));
  put_chunk(png, z, "IEND", "");
  return png;
}

}  // namespace portrait
