// libFuzzer entry point: arbitrary bytes through the netpbm reader and on into cells.
#include "image_fuzzer.h"
#include "pnm_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto read = [](const std::string& bytes, const std::string& path) {
    return portrait::read_pnm(bytes, path);
  };
  return portrait::fuzz_image_reader(data, size, read, "fuzz.pnm");
}
