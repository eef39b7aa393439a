#include "vips_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_io.h"
#include "image_writer_for_tests.h"
#include "process.h"

namespace portrait {
namespace {

// The shared objects the builder loads as it builds the program of the picture at `path`, as
// the dynamic loader reports them, one "file=NAME" a line.
std::string objects_loaded_for(const std::string& path) {
  return run_process({"sh", "-c",
                      "LD_DEBUG=files \"$0\" \"$1\" --time 2 2>&1 >/dev/null | "
                      "grep -o 'file=[^ ]*' | sort -u",
                      PORTRAIT_BINARY, path})
      .output;
}

// libvips is started only for images, and its HEIF/AVIF module, which brings libheif and its
// codecs, only for images that may be HEIF or AVIF.
TEST(VipsLibrary, IsLoadedOnlyForTheImagesThatNeedIt) {
  char name[] = "/tmp/portrait_vips_XXXXXX";
  const std::string dir = mkdtemp(name);
  TestPixels square;
  square.width = square.height = 32;
  square.bands = 3;
  for (int i = 0; i < 32 * 32; ++i) {
    const bool inside = i % 32 >= 8 && i % 32 < 24 && i / 32 >= 8 && i / 32 < 24;
    square.samples.insert(square.samples.end(), 3, inside ? 20 : 250);
  }
  const struct {
    const char* name;
    std::string bytes;
    bool libvips, heif;
  } cases[] = {
      {"hourglass.txt", read_file(std::string(PORTRAIT_SOURCE_DIR) + "/pictures/hourglass.txt"),
       false, false},
      {"square.png", encode_image(square, ".png"), true, false},
      {"square.jpg", encode_image(square, ".jpg"), true, false},
      {"square.avif", encode_image(square, ".avif"), true, true},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/" + c.name;
    write_file_atomically(path, c.bytes);
    const std::string loaded = objects_loaded_for(path);
    EXPECT_NE(loaded.find("file="), std::string::npos) << c.name << ": the loader said nothing";
    EXPECT_EQ(loaded.find("libvips.so") != std::string::npos, c.libvips) << c.name << loaded;
    EXPECT_EQ(loaded.find("vips-heif") != std::string::npos, c.heif) << c.name << loaded;
  }
  run_process({"rm", "-rf", dir});
}

}  // namespace
}  // namespace portrait
