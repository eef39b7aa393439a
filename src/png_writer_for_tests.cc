/*
 * Encodes a picture with libpng into a string, and patches the header or checksum of a finished
 * PNG. write_png lays the samples out as rows of bytes, and encode passes them to libpng, which
 * appends its output to the string through a callback. The patching functions work on a copy of
 * the file and return it; with_png_size ends in with_fixed_chunk_crc, so the changed header still
 * matches its checksum.
 */
#include "png_writer_for_tests.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <stdexcept>
#include <utility>

namespace portrait {

namespace {

// libpng write callback: appends to the output string.
void append_to_string(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// The output is in memory, so nothing needs flushing. Given null instead, libpng would use its
// default flush, which treats the io pointer as a FILE.
void ignore_flush(png_structp) {}

// Packs one row of samples the way libpng expects them after png_set_packing.
void pack_row(const PngPicture& picture, int y, std::vector<png_byte>& row) {
  const int channels = png_channels(picture.colour_type);
  const std::size_t count = static_cast<std::size_t>(picture.width) * channels;
  const std::uint16_t* samples = &picture.samples[static_cast<std::size_t>(y) * count];
  for (std::size_t i = 0; i < count; ++i) {
    if (picture.bit_depth == 16) {
      // PNG stores 16-bit samples most significant byte first: 0x1234 becomes 0x12, 0x34.
      row[2 * i] = static_cast<png_byte>(samples[i] >> 8);
      row[2 * i + 1] = static_cast<png_byte>(samples[i] & 0xff);
    } else {
      row[i] = static_cast<png_byte>(samples[i]);
    }
  }
}

// Runs libpng over prepared rows; false if it reported an error.
bool encode(png_structp png, png_infop info, const PngPicture& picture,
            std::vector<png_bytep>& row_pointers, std::string& out) {
  // libpng reports errors by jumping back here. The string and vectors belong to write_png, so the
  // jump skips no destructors.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, append_to_string, ignore_flush);
  png_set_IHDR(png, info, picture.width, picture.height, picture.bit_depth, picture.colour_type,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!picture.palette.empty()) {
    png_color entries[256];
    const int count = static_cast<int>(picture.palette.size() / 3);
    for (int i = 0; i < count; ++i) {
      entries[i] = {picture.palette[3 * i], picture.palette[3 * i + 1], picture.palette[3 * i + 2]};
    }
    png_set_PLTE(png, info, entries, count);
  }
  if (!picture.palette_alpha.empty()) {
    png_set_tRNS(png, info, picture.palette_alpha.data(),
                 static_cast<int>(picture.palette_alpha.size()), nullptr);
  }
  if (picture.has_transparent_colour) {
    // Both the grey and the RGB fields are filled; libpng writes those that fit the colour type.
    png_color_16 colour{};
    colour.gray = picture.transparent_grey;
    colour.red = picture.transparent_rgb[0];
    colour.green = picture.transparent_rgb[1];
    colour.blue = picture.transparent_rgb[2];
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  png_write_info(png, info);
  // Rows hold one sample a byte even at 1, 2 or 4 bits, and libpng packs them. It takes the bit
  // depth from the header, so this follows png_write_info.
  if (picture.bit_depth < 8) png_set_packing(png);
  // Makes all the Adam7 passes itself when interlacing, which is why it needs every row at once.
  png_write_image(png, row_pointers.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

int png_channels(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

std::string write_png(const PngPicture& picture) {
  const std::size_t row_bytes = static_cast<std::size_t>(picture.width) *
                                png_channels(picture.colour_type) *
                                (picture.bit_depth == 16 ? 2 : 1);
  // Never resized after this, so the row pointers taken below stay valid while libpng reads them.
  std::vector<std::vector<png_byte>> rows(picture.height, std::vector<png_byte>(row_bytes));
  std::vector<png_bytep> row_pointers;
  for (int y = 0; y < picture.height; ++y) {
    pack_row(picture, y, rows[y]);
    row_pointers.push_back(rows[y].data());
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::string out;
  const bool written = info != nullptr && encode(png, info, picture, row_pointers, out);
  // Comes before the throw so that both structs are freed on failure too.
  png_destroy_write_struct(&png, &info);
  if (!written) throw std::runtime_error("libpng could not write the test PNG");
  return out;
}

std::string with_fixed_chunk_crc(std::string png, std::size_t offset) {
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(png[offset + i]);
  // The checksum covers the chunk type and data and follows them.
  const auto* covered = reinterpret_cast<const Bytef*>(png.data() + offset + 4);
  const uLong crc = crc32(0L, covered, 4 + length);
  // Skips the length, type and data: for an IHDR chunk at 8 with 13 bytes of data, the checksum is
  // at 29.
  const std::size_t at = offset + 8 + length;
  for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

std::string with_png_size(std::string png, std::uint32_t width, std::uint32_t height) {
  // The IHDR chunk follows the 8-byte signature; its data starts with width and height.
  for (int i = 0; i < 4; ++i) {
    // Data starts at 16, after the signature (8), length (4) and type (4). Only the header
    // changes, so the pixel data keeps its old size.
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return with_fixed_chunk_crc(std::move(png), 8);
}

}  // namespace portrait
