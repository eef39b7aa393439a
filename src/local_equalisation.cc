#include "local_equalisation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "decode_process.h"
#include "error.h"
#include "vips_library.h"

namespace portrait {

namespace {

// Owns one reference to a libvips image.
struct OwnedImage {
  const VipsLibrary& vips;
  VipsImage* image = nullptr;
  ~OwnedImage() {
    if (image) vips.g_object_unref(image);
  }
};

// Throws the error for a libvips operation that failed.
[[noreturn]] void fail(const VipsLibrary& vips, const char* what) {
  std::string reason = vips.vips_error_buffer();
  vips.vips_error_clear();
  throw PortraitError(std::string("libvips could not ") + what + " (" +
                      reason.substr(0, reason.find('\n')) + "); reinstall it");
}

// equalise_locally's map, by libvips in this process.
GreyMap equalise_here(const GreyMap& map, const LocalEqualisation& how) {
  GreyMap out;
  const VipsLibrary& vips = vips_library();
  std::vector<std::uint8_t> levels(map.values.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const float value = map.values[i] > 0 ? std::min(map.values[i], 1.0f) : 0.0f;
    levels[i] = static_cast<std::uint8_t>(std::lround(value * 255));
  }
  OwnedImage map_image{vips};
  map_image.image = vips.vips_image_new_from_memory(levels.data(), levels.size(), map.width,
                                                    map.height, 1, VIPS_FORMAT_UCHAR);
  if (!map_image.image) fail(vips, "wrap the lightness");
  const int width = map.width, height = map.height;
  const int window =
      std::max(1, static_cast<int>(std::lround(std::min(width, height) * how.window_share)));
  out.width = width;
  out.height = height;
  out.values.assign(static_cast<std::size_t>(width) * height, 0.0f);
  // vips_hist_local maps a value to the share at or below it; the same of the map turned over
  // gives the share at or above it. Their mean is the share below it and half of its own, so
  // that a map of one value stays that value and light and dark are treated alike.
  for (int turned = 0; turned < 2; ++turned) {
    OwnedImage source{vips};
    if (turned) {
      if (vips.vips_invert(map_image.image, &source.image, nullptr) != 0) {
        fail(vips, "turn the lightness over");
      }
    }
    OwnedImage equalised{vips};
    if (vips.vips_hist_local(turned ? source.image : map_image.image, &equalised.image, window,
                             window, "max_slope", how.max_slope, nullptr) != 0) {
      fail(vips, "equalise the lightness");
    }
    std::size_t size = 0;
    auto* bytes =
        static_cast<std::uint8_t*>(vips.vips_image_write_to_memory(equalised.image, &size));
    if (!bytes) fail(vips, "equalise the lightness");
    const bool whole = size == out.values.size();
    for (std::size_t i = 0; whole && i < out.values.size(); ++i) {
      out.values[i] += 0.5f * (turned ? 1.0f - bytes[i] / 255.0f : bytes[i] / 255.0f);
    }
    vips.g_free(bytes);
    if (!whole) fail(vips, "equalise the lightness");
  }
  return out;
}

}  // namespace

GreyMap equalise_locally(const GreyMap& map, const LocalEqualisation& how) {
  if (map.width <= 0 || map.height <= 0) return {};
  // Where libvips is started already, or no child may be forked, here; else in a child, where
  // libvips is started and left: the map is the child's by the fork, and only the values come
  // back.
  if (vips_library_started() || !can_decode_in_child()) return equalise_here(map, how);
  const std::size_t bytes = map.values.size() * sizeof(float);
  DecodeLimits limits;
  limits.max_answer_bytes = bytes;
  const std::string values = run_decode_process(
      [&map, &how] {
        const GreyMap out = equalise_here(map, how);
        return std::string(reinterpret_cast<const char*>(out.values.data()),
                           out.values.size() * sizeof(float));
      },
      "the photo", "its lightness", limits);
  if (values.size() != bytes) {
    throw PortraitError(
        "the photo: the local contrast process sent back a map of the wrong size; this is a "
        "fault in the builder: report it, with the file");
  }
  GreyMap out;
  out.width = map.width;
  out.height = map.height;
  out.values.resize(map.values.size());
  std::memcpy(out.values.data(), values.data(), bytes);
  return out;
}

}  // namespace portrait
