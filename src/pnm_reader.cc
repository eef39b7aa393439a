#include "pnm_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "box_shrink.h"
#include "error.h"

namespace portrait {

namespace {

// The three netpbm kinds, each with a plain (text) and a raw (binary) encoding.
enum class PnmKind { kBitmap, kGreymap, kPixmap };

// What the header says about the raster that follows it.
struct PnmHeader {
  PnmKind kind = PnmKind::kBitmap;
  bool plain = false;
  std::int64_t width = 0, height = 0;
  std::int64_t maxval = 1;
};

// Name of the format for messages, e.g. "PGM".
const char* format_name(PnmKind kind) {
  switch (kind) {
    case PnmKind::kBitmap:
      return "PBM";
    case PnmKind::kGreymap:
      return "PGM";
    case PnmKind::kPixmap:
      return "PPM";
  }
  return "netpbm";
}

bool is_pnm_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Walks through the file, turning every problem into a PortraitError that names the file.
class PnmScanner {
 public:
  PnmScanner(const std::string& bytes, const std::string& path) : bytes_(bytes), path_(path) {}

  // Throws the error for this file: what was wrong, then what to do.
  [[noreturn]] void fail(const std::string& what, const char* advice) const {
    throw PortraitError(path_ + ": " + what + "; " + advice);
  }

  // Skips whitespace and '#' comments running to the end of the line.
  void skip_space_and_comments() {
    while (pos_ < bytes_.size()) {
      if (is_pnm_space(bytes_[pos_])) {
        ++pos_;
      } else if (bytes_[pos_] == '#') {
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r') ++pos_;
      } else {
        break;
      }
    }
  }

  // Reads an unsigned decimal number after optional space and comments; what names it in errors.
  // Numbers above limit are reported as out of range without reading further digits' worth.
  std::int64_t read_number(const std::string& what, std::int64_t limit) {
    skip_space_and_comments();
    if (pos_ >= bytes_.size()) fail(what + " is missing (truncated file)", kReexport);
    if (!is_digit(bytes_[pos_])) {
      fail(what + " is not a number (found " + describe(bytes_[pos_]) + ")", kReexport);
    }
    std::int64_t value = 0;
    bool too_big = false;
    while (pos_ < bytes_.size() && is_digit(bytes_[pos_])) {
      if (!too_big) value = value * 10 + (bytes_[pos_] - '0');
      if (value > limit) too_big = true;
      ++pos_;
    }
    if (pos_ < bytes_.size() && !is_pnm_space(bytes_[pos_]) && bytes_[pos_] != '#') {
      fail(what + " is followed by " + describe(bytes_[pos_]), kReexport);
    }
    return too_big ? limit + 1 : value;
  }

  // Reads one plain PBM digit, which need not be separated from the next.
  bool read_bit() {
    skip_space_and_comments();
    if (pos_ >= bytes_.size()) fail_short();
    const char c = bytes_[pos_++];
    if (c != '0' && c != '1') fail("PBM pixel is " + describe(c) + ", not 0 or 1", kReexport);
    return c == '1';
  }

  // Reads one plain PGM/PPM sample and checks it against maxval.
  std::int64_t read_sample(const PnmHeader& header) {
    skip_space_and_comments();
    if (pos_ >= bytes_.size()) fail_short();
    const std::int64_t value = read_number("sample", header.maxval);
    if (value > header.maxval) {
      fail(std::string(format_name(header.kind)) + " sample exceeds maxval " +
               std::to_string(header.maxval),
           kReexport);
    }
    return value;
  }

  // Consumes the single whitespace byte that ends a raw header; a comment right after the last
  // number counts as that byte, as in netpbm's own tools.
  void end_raw_header() {
    if (pos_ < bytes_.size() && bytes_[pos_] == '#') {
      while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r') ++pos_;
    }
    if (pos_ >= bytes_.size()) fail_short();
    ++pos_;  // read_number left pos_ on whitespace
  }

  // Fails unless the rest of the file holds at least count bytes.
  void require_bytes(std::uint64_t count) const {
    if (bytes_.size() - pos_ < count) fail_short();
  }

  [[noreturn]] void fail_short() const {
    fail(std::string("too few pixel values (truncated file)"), kReexport);
  }

  std::size_t position() const { return pos_; }
  void advance(std::size_t count) { pos_ += count; }
  std::size_t remaining() const { return bytes_.size() - pos_; }
  const std::uint8_t* bytes_here() const {
    return reinterpret_cast<const std::uint8_t*>(bytes_.data()) + pos_;
  }
  unsigned char byte_at(std::size_t index) const {
    return static_cast<unsigned char>(bytes_[pos_ + index]);
  }

  static constexpr const char* kReexport = "re-export the image or convert it to PNG";

 private:
  // A character for messages, printable or as a code.
  static std::string describe(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x21 && code < 0x7f) return std::string("'") + c + "'";
    return "byte " + std::to_string(code);
  }

  const std::string& bytes_;
  const std::string& path_;
  std::size_t pos_ = 0;
};

// Reads the magic number, size and maxval.
PnmHeader read_header(PnmScanner& scanner, const std::string& bytes, std::int64_t max_pixels) {
  PnmHeader header;
  const char digit = bytes[1];
  header.plain = digit <= '3';
  header.kind = digit == '1' || digit == '4'   ? PnmKind::kBitmap
                : digit == '2' || digit == '5' ? PnmKind::kGreymap
                                               : PnmKind::kPixmap;
  scanner.advance(2);
  const std::string name = format_name(header.kind);
  header.width = scanner.read_number(name + " width", kMaxImageSide);
  header.height = scanner.read_number(name + " height", kMaxImageSide);
  const std::int64_t most = std::min(max_pixels, kMaxImagePixels);
  if (!image_size_allowed(header.width, header.height) || header.width * header.height > most) {
    auto shown = [](std::int64_t side) {
      return side > kMaxImageSide ? "over " + std::to_string(kMaxImageSide) : std::to_string(side);
    };
    if (header.width == 0 || header.height == 0) {
      scanner.fail(
          name + " has no pixels (" + shown(header.width) + "x" + shown(header.height) + ")",
          PnmScanner::kReexport);
    }
    scanner.fail(name + " claims " + shown(header.width) + "x" + shown(header.height) +
                     " pixels, more than the limit of " + std::to_string(kMaxImageSide) +
                     " per side and " + std::to_string(most) + " in all",
                 most < kMaxImagePixels ? "scale it down first, or raise --max-pixels"
                                        : "scale it down first");
  }
  if (header.kind != PnmKind::kBitmap) {
    header.maxval = scanner.read_number(name + " maxval", 65535);
    if (header.maxval < 1 || header.maxval > 65535) {
      scanner.fail(
          name + " maxval " +
              (header.maxval > 65535 ? std::string("over 65535") : std::to_string(header.maxval)) +
              " is outside 1..65535",
          PnmScanner::kReexport);
    }
  }
  if (!header.plain) scanner.end_raw_header();
  return header;
}

// Fewest bytes that can hold the raster, checked before allocating: exact for the raw formats,
// and for the plain ones a digit per PBM pixel or a digit and a separator per sample.
std::uint64_t smallest_raster_bytes(const PnmHeader& header) {
  const auto pixels = static_cast<std::uint64_t>(header.width * header.height);
  const std::uint64_t channels = header.kind == PnmKind::kPixmap ? 3 : 1;
  if (header.kind == PnmKind::kBitmap) {
    return header.plain ? pixels
                        : static_cast<std::uint64_t>((header.width + 7) / 8 * header.height);
  }
  if (header.plain) return pixels * channels * 2 - 1;
  return pixels * channels * (header.maxval > 255 ? 2 : 1);
}

// Lightness of a grey or colour pixel given as samples in 0..maxval.
float pixel_luminance(const std::int64_t* samples, int channels, std::int64_t maxval) {
  if (channels == 1 || (samples[0] == samples[1] && samples[1] == samples[2])) {
    return static_cast<float>(static_cast<double>(samples[0]) / maxval);
  }
  if (maxval == 255) {
    return luminance_from_rgb8(static_cast<std::uint8_t>(samples[0]),
                               static_cast<std::uint8_t>(samples[1]),
                               static_cast<std::uint8_t>(samples[2]));
  }
  auto widen = [maxval](std::int64_t value) {
    return static_cast<std::uint16_t>((value * 65535 + maxval / 2) / maxval);
  };
  return luminance_from_rgb16(widen(samples[0]), widen(samples[1]), widen(samples[2]));
}

// The 8-bit colour of a pixel from its samples in 0..maxval; a grey sample stands for all three.
void set_rgb(std::uint8_t* rgb, const std::int64_t* samples, int channels, std::int64_t maxval) {
  for (int c = 0; c < 3; ++c) {
    const std::int64_t sample = samples[channels == 3 ? c : 0];
    rgb[c] = static_cast<std::uint8_t>((sample * 255 + maxval / 2) / maxval);
  }
}

// Reads the next row of a PBM raster, plain or raw: its colour and, unless luminance is null,
// its lightness.
void read_bitmap_row(PnmScanner& scanner, const PnmHeader& header, float* luminance,
                     std::uint8_t* rgb) {
  const std::size_t width = static_cast<std::size_t>(header.width);
  const std::size_t row_bytes = (width + 7) / 8;
  for (std::size_t x = 0; x < width; ++x) {
    const bool black =
        header.plain ? scanner.read_bit() : (scanner.byte_at(x / 8) >> (7 - x % 8)) & 1;
    if (luminance) luminance[x] = black ? 0.0f : 1.0f;
    std::memset(&rgb[3 * x], black ? 0 : 255, 3);
  }
  if (!header.plain) scanner.advance(row_bytes);
}

// Reads the next row of a PGM or PPM raster, plain or raw, as read_bitmap_row does.
void read_samples_row(PnmScanner& scanner, const PnmHeader& header, float* luminance,
                      std::uint8_t* rgb) {
  const int channels = header.kind == PnmKind::kPixmap ? 3 : 1;
  const std::size_t width = static_cast<std::size_t>(header.width);
  const std::int64_t maxval = header.maxval;
  std::int64_t samples[3] = {0, 0, 0};
  if (header.plain) {
    for (std::size_t x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) samples[c] = scanner.read_sample(header);
      if (luminance) luminance[x] = pixel_luminance(samples, channels, maxval);
      set_rgb(&rgb[3 * x], samples, channels, maxval);
    }
    return;
  }
  if (maxval == 255) {  // no byte can exceed it, and the same conversions do it a row at a time
    if (channels == 3) {
      if (luminance) luminance_from_rgb8_row(scanner.bytes_here(), width, 3, luminance);
      std::memcpy(rgb, scanner.bytes_here(), width * 3);
    } else {
      if (luminance) fractions_of_255_row(scanner.bytes_here(), width, 1, luminance);
      for (std::size_t x = 0; x < width; ++x) std::memset(&rgb[3 * x], scanner.byte_at(x), 3);
    }
    scanner.advance(width * channels);
    return;
  }
  const std::size_t sample_bytes = maxval > 255 ? 2 : 1;
  std::size_t at = 0;
  for (std::size_t x = 0; x < width; ++x) {
    for (int c = 0; c < channels; ++c) {
      samples[c] = sample_bytes == 2 ? scanner.byte_at(at) << 8 | scanner.byte_at(at + 1)
                                     : scanner.byte_at(at);
      at += sample_bytes;
      if (samples[c] > maxval) {
        scanner.fail(std::string(format_name(header.kind)) + " sample " +
                         std::to_string(samples[c]) + " exceeds maxval " + std::to_string(maxval),
                     PnmScanner::kReexport);
      }
    }
    if (luminance) luminance[x] = pixel_luminance(samples, channels, maxval);
    set_rgb(&rgb[3 * x], samples, channels, maxval);
  }
  scanner.advance(at);
}

// Reads the next row of any raster.
void read_row(PnmScanner& scanner, const PnmHeader& header, float* luminance, std::uint8_t* rgb) {
  if (header.kind == PnmKind::kBitmap) {
    read_bitmap_row(scanner, header, luminance, rgb);
  } else {
    read_samples_row(scanner, header, luminance, rgb);
  }
}

// The header read and the raster's size checked against the bytes left, before anything is
// allocated.
PnmHeader start_raster(PnmScanner& scanner, const std::string& bytes, std::int64_t max_pixels) {
  if (bytes.empty()) scanner.fail("the file is empty", "give a PNG or netpbm image");
  if (!has_pnm_magic(bytes)) {
    scanner.fail("not a netpbm file (no P1..P6 magic number)", "give a PBM, PGM or PPM image");
  }
  const PnmHeader header = read_header(scanner, bytes, max_pixels);
  scanner.require_bytes(smallest_raster_bytes(header));
  return header;
}

}  // namespace

bool has_pnm_magic(const std::string& bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6' &&
         is_pnm_space(bytes[2]);
}

Image read_pnm(const std::string& bytes, const std::string& path, std::int64_t max_pixels) {
  PnmScanner scanner(bytes, path);
  const PnmHeader header = start_raster(scanner, bytes, max_pixels);
  Image image;
  image.width = static_cast<int>(header.width);
  image.height = static_cast<int>(header.height);
  const std::size_t width = static_cast<std::size_t>(header.width);
  const std::size_t pixels = width * static_cast<std::size_t>(header.height);
  image.luminance.resize(pixels);
  image.alpha.assign(pixels, 1.0f);
  image.rgb.resize(pixels * 3);
  for (std::size_t y = 0; y < static_cast<std::size_t>(header.height); ++y) {
    read_row(scanner, header, &image.luminance[y * width], &image.rgb[3 * y * width]);
  }
  return image;
}

Image read_pnm_shrunk(const std::string& bytes, const std::string& path, std::int64_t max_pixels,
                      const std::function<int(int width, int height)>& factor_for) {
  PnmScanner scanner(bytes, path);
  PnmHeader header = start_raster(scanner, bytes, max_pixels);
  const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
  const int factor = factor_for(width, height);
  if (factor <= 1) return read_pnm(bytes, path, max_pixels);
  BoxShrink shrink(width, height, 3, factor);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    read_row(scanner, header, nullptr, rgb.data());
    shrink.add_row(rgb.data());
  }
  return std::move(shrink).result();
}

}  // namespace portrait
