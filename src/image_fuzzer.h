// What the image readers' fuzzers share: a decoded image must keep the readers'
// promises and turn into cells that keep the converter's.
#ifndef PORTRAIT_IMAGE_FUZZER_H_
#define PORTRAIT_IMAGE_FUZZER_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "error.h"
#include "image_reader.h"
#include "levels.h"

namespace portrait {

// Stops the run (libFuzzer keeps the input) when something the readers promise is broken.
inline void require(bool promise) {
  if (!promise) std::abort();
}

// Checks a decoded image, then turns it into cells with options picked from the input size.
inline void convert_for_fuzzing(const Image& image, std::size_t size) {
  require(image_size_allowed(image.width, image.height));
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  require(image.luminance.size() == pixels && image.alpha.size() == pixels &&
          image.rgb.size() == 3 * pixels);
  for (std::size_t i = 0; i < pixels; ++i) {
    require(image.luminance[i] >= 0 && image.luminance[i] <= 1);
    require(image.alpha[i] >= 0 && image.alpha[i] <= 1);
  }
  CellOptions options;
  options.invert = size % 2 == 1;
  const int columns = 1 + static_cast<int>(size % 97);
  const LightnessSampler sampler = prepare_lightness(image, options);
  const Levels levels = compute_levels(sampler, columns);
  require(levels.low >= 0 && levels.low <= levels.high && levels.high <= 1);
  const Picture picture = draw_by_levels(sampler, columns, levels);
  require(picture_width(picture) <= static_cast<std::size_t>(columns));
  require(picture.rows.empty() || (!picture.rows.front().empty() && !picture.rows.back().empty()));
}

// One fuzzing input through `read` (a reader taking bytes and a name) and on into cells.
template <typename Reader>
int fuzz_image_reader(const std::uint8_t* data, std::size_t size, Reader read, const char* name) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    const Image image = read(bytes, name);
    require(is_image_file(bytes));
    convert_for_fuzzing(image, size);
  } catch (const PortraitError&) {
  }
  return 0;
}

}  // namespace portrait

#endif  // PORTRAIT_IMAGE_FUZZER_H_
