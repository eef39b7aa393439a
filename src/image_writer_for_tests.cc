/*
 * Makes encoded image files in memory for tests. encode_image takes 8-bit samples through optional
 * libvips steps for profile, depth, float values and orientation, in that order, and saves them in
 * the format the suffix names. blank_interlaced_png writes a PNG by hand with zlib instead,
 * compressing row by row, so the uncompressed picture is never held as a whole.
 */
#include "image_writer_for_tests.h"

#include <vips/vips.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "vips_library.h"

namespace portrait {

namespace {

// Replaces the image with what an operation made of it; throws when it failed.
void replace(VipsImage*& image, VipsImage* made, int failed) {
  g_object_unref(image);
  if (failed) {
    // The text is copied before the clear empties libvips' buffer; without the clear it would turn
    // up again in the next error.
    const std::string why = vips_error_buffer();
    vips_error_clear();
    throw std::runtime_error(why);
  }
  image = made;
}

// The upright image turned as a camera stores it when it writes `orientation`: the turn that
// tag asks a viewer for brings it back.
void store_turned(VipsImage*& image, int orientation) {
  VipsImage* made = nullptr;
  switch (orientation) {
    case 2:
      return replace(image, made, vips_flip(image, &made, VIPS_DIRECTION_HORIZONTAL, nullptr));
    case 3:
      return replace(image, made, vips_rot(image, &made, VIPS_ANGLE_D180, nullptr));
    case 4:
      return replace(image, made, vips_flip(image, &made, VIPS_DIRECTION_VERTICAL, nullptr));
    case 5:  // transposed: its own inverse
      // For an upright picture of height h, the turn takes pixel (x, y) to (h - 1 - y, x) and the
      // mirroring then takes it to (y, x).
      replace(image, made, vips_rot(image, &made, VIPS_ANGLE_D90, nullptr));
      return store_turned(image, 2);
    case 6:
      // A viewer turns orientation 6 by 90 degrees clockwise, so it is stored turned by 270, which
      // adds up to a full circle; 8 is the reverse.
      return replace(image, made, vips_rot(image, &made, VIPS_ANGLE_D270, nullptr));
    case 7:  // transversed: its own inverse
      replace(image, made, vips_rot(image, &made, VIPS_ANGLE_D270, nullptr));
      return store_turned(image, 2);
    case 8:
      return replace(image, made, vips_rot(image, &made, VIPS_ANGLE_D90, nullptr));
    default:
      return;
  }
}

// Attaches EXIF holding the image's orientation, as libvips' JPEG saver writes it, for the
// savers (PNG's among them) that write the EXIF they are given but make none.
void attach_exif(VipsImage* image) {
  void* jpeg = nullptr;
  std::size_t size = 0;
  if (vips_jpegsave_buffer(image, &jpeg, &size, nullptr) != 0) {
    throw std::runtime_error(vips_error_buffer());
  }
  VipsImage* saved = vips_image_new_from_buffer(jpeg, size, "", nullptr);
  const void* exif = nullptr;
  std::size_t exif_size = 0;
  if (!saved || vips_image_get_blob(saved, VIPS_META_EXIF_NAME, &exif, &exif_size) != 0) {
    g_free(jpeg);
    throw std::runtime_error(vips_error_buffer());
  }
  // The blob belongs to the loaded JPEG, so it is copied before that image goes.
  vips_image_set_blob_copy(image, VIPS_META_EXIF_NAME, exif, exif_size);
  // The loaded image reads from the JPEG's memory without a copy of its own, so it is released
  // before that memory is freed.
  g_object_unref(saved);
  g_free(jpeg);
}

}  // namespace

std::string encode_image(const TestPixels& pixels, const std::string& suffix) {
  // Started, with the loaders blocked as the builder blocks them; with HEIF, to write it.
  vips_library_with_heif();
  VipsImage* image =
      vips_image_new_from_memory_copy(pixels.samples.data(), pixels.samples.size(), pixels.width,
                                      pixels.height, pixels.bands, VIPS_FORMAT_UCHAR);
  if (!image) throw std::runtime_error(vips_error_buffer());
  // One or two bands are grey, with alpha as the second; three or four are colour; more have no
  // colour meaning.
  image->Type = pixels.bands > 4   ? VIPS_INTERPRETATION_MULTIBAND
                : pixels.bands < 3 ? VIPS_INTERPRETATION_B_W
                                   : VIPS_INTERPRETATION_sRGB;
  VipsImage* made = nullptr;
  if (!pixels.profile.empty()) {
    // The samples are taken as sRGB and converted to the named profile, so the stored numbers
    // change while the colours stay close.
    replace(image, made,
            vips_icc_transform(image, &made, pixels.profile.c_str(), "input_profile", "srgb",
                               "embedded", FALSE, nullptr));
  }
  if (pixels.sixteen_bits) {
    const VipsInterpretation deep =
        pixels.bands < 3 ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_RGB16;
    // A colour space change scales the values to the 16-bit range; a plain cast would leave 200 as
    // 200, almost black.
    replace(image, made, vips_colourspace(image, &made, deep, nullptr));
  }
  if (pixels.as_float) {
    replace(image, made, vips_cast_float(image, &made, nullptr));
  }
  if (pixels.orientation != 1) {
    store_turned(image, pixels.orientation);
    // Metadata is set on a copy, since libvips may share an operation's result with other users.
    replace(image, made, vips_copy(image, &made, nullptr));
    // Set before attach_exif, whose JPEG save builds the EXIF from this value.
    vips_image_set_int(image, VIPS_META_ORIENTATION, pixels.orientation);
    attach_exif(image);
  }
  // Marks a tall picture as stacked pages: height 6 with page height 2 is three pages to a saver
  // that writes several.
  if (pixels.page_height > 0) vips_image_set_int(image, "page-height", pixels.page_height);
  void* buffer = nullptr;
  std::size_t size = 0;
  const int failed = vips_image_write_to_buffer(image, suffix.c_str(), &buffer, &size, nullptr);
  // Released before the result is looked at, so success and failure both let go of it.
  g_object_unref(image);
  if (failed) {
    const std::string why = vips_error_buffer();
    vips_error_clear();
    throw std::runtime_error("cannot save " + suffix + ": " + why);
  }
  std::string bytes(static_cast<const char*>(buffer), size);
  g_free(buffer);
  return bytes;
}

namespace {

// A PNG chunk: its length, type, data and CRC.
std::string png_chunk(const std::string& type, const std::string& data) {
  auto be32 = [](std::uint32_t value) {
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                       static_cast<char>(value >> 8), static_cast<char>(value)};
  };
  // The CRC covers type and data but not the length, and the length counts the data alone, so IEND
  // has length 0.
  const std::string body = type + data;
  const auto crc =
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return be32(static_cast<std::uint32_t>(data.size())) + body +
         be32(static_cast<std::uint32_t>(crc));
}

}  // namespace

std::string blank_interlaced_png(int width, int height) {
  auto be32 = [](int value) {
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                       static_cast<char>(value >> 8), static_cast<char>(value)};
  };
  z_stream stream = {};
  deflateInit(&stream, 9);
  std::string compressed;
  std::vector<unsigned char> out(1 << 16);
  auto pump = [&](int flush) {
    // A full output buffer may mean that more is waiting, so deflate is called again until it
    // leaves room.
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, flush);
      compressed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  // Each of Adam7's seven passes: its first column and row, and its steps.
  const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  for (const auto& pass : passes) {
    // Rounded up to count a partly filled step: for the second pass, width 10 gives (10 - 4 + 7) /
    // 8 = 1 and width 3 gives 0.
    const int columns = (width - pass[0] + pass[2] - 1) / pass[2];
    const int rows = (height - pass[1] + pass[3] - 1) / pass[3];
    // A pass without columns has no data at all; going on would write a stray filter byte for each
    // of its rows.
    if (columns <= 0) continue;
    // One filter byte, then three 16-bit channels a pixel, all zero, which is black.
    std::vector<unsigned char> row(1 + static_cast<std::size_t>(columns) * 6, 0);  // filter 0
    for (int y = 0; y < rows; ++y) {
      // Set anew for each row, because deflate moves the pointer on as it reads.
      stream.next_in = row.data();
      stream.avail_in = static_cast<uInt>(row.size());
      pump(Z_NO_FLUSH);
    }
  }
  pump(Z_FINISH);
  deflateEnd(&stream);
  // After the size come 16 bits a channel, colour type 2 for RGB, the standard compression and
  // filter methods, and 1 for Adam7 interlacing.
  const std::string header = be32(width) + be32(height) + std::string{16, 2, 0, 0, 1};
  return "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", header) + png_chunk("IDAT", compressed) +
         png_chunk("IEND", "");
}

}  // namespace portrait
