// libFuzzer entry point: arbitrary bytes through the PNG reader and on into cells.
#include "image_fuzzer.h"
#include "png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return portrait::fuzz_image_reader(data, size, portrait::read_png, "fuzz.png");
}
