// libFuzzer entry point: arbitrary bytes read as make_portrait reads a picture, at a small
// decode box: told apart as an image or a text picture, then decoded or parsed. Whatever the
// bytes, the reading ends in a picture that keeps the readers' promises or in a one-line
// PortraitError that is safe to show.
#include <cstddef>
#include <cstdint>
#include <string>

#include "error.h"
#include "image_fuzzer.h"
#include "image_reader.h"
#include "text_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace portrait;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadOptions box;  // as make_portrait's decode box, for a picture 16 cells wide
  box.width = 64;
  box.height = 4 * box.width;
  box.max_pixels = 1 << 22;
  try {
    if (is_image_file(bytes)) {
      const Image image = read_image(bytes, "fuzz.img", box);
      // Averaged in whole boxes, an image may keep up to twice the box (see box_factor).
      require(image.width < 2 * box.width && image.height < 2 * box.height);
      convert_for_fuzzing(image, size);
    } else {
      const Picture picture = parse_text_picture(bytes, "fuzz.txt");
      require(count_cells(picture, Cell::kCode) > 0);
      const Image image = picture_to_image(picture);
      require(image.luminance.size() == static_cast<std::size_t>(image.width) * image.height);
    }
  } catch (const PortraitError& error) {
    const std::string message = error.what();
    require(!message.empty() && printable(message) == message);
  }
  return 0;
}
