// libFuzzer entry point: arbitrary bytes through the SVG checks that run before librsvg sees a
// picture, which must read only inside the input and agree with themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "image_formats.h"
#include "svg_references.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string reference = portrait::outside_svg_reference(bytes);
  // A reference is shown as written, so it is part of the input, and no longer than 60 bytes
  // past the word that introduces it.
  if (reference.size() > 80) std::abort();
  portrait::looks_like_svg(bytes);
  return 0;
}
