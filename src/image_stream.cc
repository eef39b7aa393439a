/*
 * Turns an Image into one flat run of bytes and back again. The writing side passes on a fixed
 * header, the luminance, alpha and rgb data and a trailing optional plane as separate pieces,
 * which image_to_stream only collects into a string. The reading side checks the stream's length
 * and the sizes it names before it copies samples, then checks the float samples themselves.
 * Integers are written byte by byte, but floats go in the machine's own layout, so both ends must
 * share it.
 */
#include "image_stream.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "error.h"

namespace portrait {

namespace {

// The stream's version, then width, height (4 bytes each, least significant first), whether the
// colour is known and the frames the file holds (4 bytes). After the image's planes come the
// optional plane's width and height (4 bytes each, both 0 when there is none) and its values.
constexpr char kStreamVersion = '\3';
// 1 version byte, 4 for width, 4 for height, 1 colour flag and 4 for frames. image_from_stream
// reads them at the literal offsets 0, 1, 5, 9 and 10, so a change to the header must be made in
// both places.
constexpr std::size_t kHeaderBytes = 14;
constexpr std::size_t kPlaneHeaderBytes = 8;

void put_int(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// The caller must have checked that four bytes follow `at`. The bytes 2, 1, 0, 0 give 258.
std::uint32_t get_int(const std::string& in, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // higher bytes.
    value |= std::uint32_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  }
  return value;
}

// Throws the error for a stream that cannot be an image.
[[noreturn]] void fail_stream(const std::string& path, const std::string& what) {
  throw PortraitError(path + ": the decoded image came back " + what +
                      "; this is a fault in the builder: report it, with the file");
}

// Reads count floats at `at`, each in 0..1.
void get_fractions(const std::string& in, std::size_t at, std::size_t count,
                   std::vector<float>& out, const std::string& path) {
  out.resize(count);
  // Copied rather than read through a float pointer, since the samples start at byte 14 and need
  // not be aligned for floats.
  if (count > 0) std::memcpy(out.data(), in.data() + at, count * sizeof(float));
  for (float value : out) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(value >= 0.0f && value <= 1.0f)) fail_stream(path, "with a sample outside 0..1");
  }
}

}  // namespace

// Three floats a pixel cover luminance, alpha and a plane as large as the image; the other 3 bytes
// are rgb. For 6 pixels that is 14 + 8 + 6 * 15 = 112.
std::size_t image_stream_bytes(std::int64_t pixels) {
  // The optional plane has at most the image's pixels.
  return kHeaderBytes + kPlaneHeaderBytes +
         static_cast<std::size_t>(pixels) * (3 * sizeof(float) + 3);
}

// Must add up the same pieces put_image_stream passes. A 3x2 image with colour and a 2x1 plane
// takes 14 + 48 + 18 + 8 + 8 = 96.
std::size_t image_stream_size(const Image& image) {
  return kHeaderBytes + image.luminance.size() * (2 * sizeof(float)) + image.rgb.size() +
         kPlaneHeaderBytes + image.plane.values.size() * sizeof(float);
}

void put_image_stream(const Image& image, const StreamSink& put) {
  // Luminance and alpha must both hold width * height values: this count is used for both, and the
  // reader works out their place from the width and height alone.
  const std::size_t pixels = image.luminance.size();
  std::string header;
  header += kStreamVersion;
  put_int(header, static_cast<std::uint32_t>(image.width));
  put_int(header, static_cast<std::uint32_t>(image.height));
  header += image.rgb.empty() ? '\0' : '\1';
  put_int(header, static_cast<std::uint32_t>(image.frames));
  put(header.data(), header.size());
  put(reinterpret_cast<const char*>(image.luminance.data()), pixels * sizeof(float));
  put(reinterpret_cast<const char*>(image.alpha.data()), pixels * sizeof(float));
  // Without colour this piece has size 0, as the last one has without a plane, so a sink must
  // accept empty pieces.
  put(reinterpret_cast<const char*>(image.rgb.data()), image.rgb.size());
  const bool plane = !image.plane.values.empty();
  std::string plane_header;
  put_int(plane_header, static_cast<std::uint32_t>(plane ? image.plane.width : 0));
  put_int(plane_header, static_cast<std::uint32_t>(plane ? image.plane.height : 0));
  put(plane_header.data(), plane_header.size());
  put(reinterpret_cast<const char*>(image.plane.values.data()),
      image.plane.values.size() * sizeof(float));
}

std::string image_to_stream(const Image& image) {
  std::string out;
  out.reserve(image_stream_size(image));
  put_image_stream(image, [&out](const char* data, std::size_t size) { out.append(data, size); });
  return out;
}

Image image_from_stream(const std::string& stream, const std::string& path,
                        std::int64_t max_pixels) {
  if (stream.size() < kHeaderBytes) fail_stream(path, "cut short");
  if (stream[0] != kStreamVersion) fail_stream(path, "in another version of the stream");
  Image image;
  const std::uint32_t width = get_int(stream, 1), height = get_int(stream, 5);
  const char colour = stream[9];
  const std::uint32_t frames = get_int(stream, 10);
  // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass as small.
  if (width == 0 || height == 0 || width > kMaxImageSide * 4 || height > kMaxImageSide * 4 ||
      std::int64_t{width} * height > max_pixels) {
    fail_stream(path, "with a size out of bounds (" + std::to_string(width) + "x" +
                          std::to_string(height) + ")");
  }
  if (colour != '\0' && colour != '\1') fail_stream(path, "damaged");
  if (frames == 0 || frames > 1000000) fail_stream(path, "with a frame count out of bounds");
  image.frames = static_cast<int>(frames);
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  const std::size_t pixels = std::size_t{width} * height;
  // Where the optional plane's header starts: 14 + 48 + 18 = 80 for a 3x2 image with colour.
  const std::size_t planes =
      kHeaderBytes + pixels * 2 * sizeof(float) + (colour == '\1' ? 3 * pixels : 0);
  if (stream.size() < planes + kPlaneHeaderBytes) fail_stream(path, "cut short");
  const std::uint32_t plane_width = get_int(stream, planes),
                      plane_height = get_int(stream, planes + 4);
  // Both sides are zero or neither is; without the first test 2x0 would pass as no plane, its
  // product being 0.
  if ((plane_width == 0) != (plane_height == 0) ||
      std::uint64_t{plane_width} * plane_height > pixels) {
    fail_stream(path, "with a plane out of bounds (" + std::to_string(plane_width) + "x" +
                          std::to_string(plane_height) + ")");
  }
  const std::size_t plane_pixels = std::size_t{plane_width} * plane_height;
  const std::size_t expected = planes + kPlaneHeaderBytes + plane_pixels * sizeof(float);
  if (stream.size() < expected) fail_stream(path, "cut short");
  // The length must match exactly, so bytes left over after the last plane are refused as well.
  if (stream.size() > expected) fail_stream(path, "longer than its size");
  get_fractions(stream, kHeaderBytes, pixels, image.luminance, path);
  get_fractions(stream, kHeaderBytes + pixels * sizeof(float), pixels, image.alpha, path);
  if (colour == '\1') {
    const auto* rgb = reinterpret_cast<const std::uint8_t*>(stream.data()) + kHeaderBytes +
                      pixels * 2 * sizeof(float);
    image.rgb.assign(rgb, rgb + 3 * pixels);
  }
  if (plane_pixels > 0) {
    image.plane.width = static_cast<int>(plane_width);
    image.plane.height = static_cast<int>(plane_height);
    get_fractions(stream, planes + kPlaneHeaderBytes, plane_pixels, image.plane.values, path);
  }
  return image;
}

}  // namespace portrait
