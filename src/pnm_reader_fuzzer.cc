// libFuzzer entry point: arbitrary bytes through the netpbm reader, shrunk to a box picked from
// the input size (our box averaging, no libvips), and on into cells.
#include "image_fuzzer.h"
#include "pnm_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto read = [size](const std::string& bytes, const std::string& path) {
    if (!portrait::has_pnm_magic(bytes)) return portrait::read_pnm(bytes, path);
    portrait::ReadOptions options;
    options.width = 1 + static_cast<int>(size % 61);
    options.height = 4 * options.width;
    return portrait::read_image(bytes, path, options);
  };
  return portrait::fuzz_image_reader(data, size, read, "fuzz.pnm");
}
