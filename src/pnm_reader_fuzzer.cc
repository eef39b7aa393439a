// libFuzzer entry point: arbitrary bytes through the netpbm reader and on into cells.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "error.h"
#include "image_reader.h"
#include "image_to_picture.h"
#include "pnm_reader.h"

namespace {

// Stops the run (libFuzzer keeps the input) when something the readers promise is broken.
void require(bool promise) {
  if (!promise) std::abort();
}

// Checks a decoded image, then turns it into cells with options picked from the input size.
void convert(const portrait::Image& image, std::size_t size) {
  require(portrait::image_size_allowed(image.width, image.height));
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  require(image.luminance.size() == pixels && image.alpha.size() == pixels);
  for (std::size_t i = 0; i < pixels; ++i) {
    require(image.luminance[i] >= 0 && image.luminance[i] <= 1);
    require(image.alpha[i] >= 0 && image.alpha[i] <= 1);
  }
  portrait::CellOptions options;
  options.invert = size % 2 == 1;
  const int columns = 1 + static_cast<int>(size % 97);
  const portrait::CellSampler sampler = portrait::prepare_image(image, options);
  const portrait::Levels levels = portrait::compute_levels(sampler, columns);
  require(levels.low >= 0 && levels.low <= levels.high && levels.high <= 1);
  const portrait::Picture picture = portrait::image_to_picture(sampler, columns, levels);
  require(portrait::picture_width(picture) <= static_cast<std::size_t>(columns));
  require(picture.rows.empty() || (!picture.rows.front().empty() && !picture.rows.back().empty()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    const portrait::Image image = portrait::read_pnm(bytes, "fuzz.pnm");
    require(portrait::is_image_file(bytes));
    convert(image, size);
  } catch (const portrait::PortraitError&) {
  }
  return 0;
}
