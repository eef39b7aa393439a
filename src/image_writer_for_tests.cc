#include "image_writer_for_tests.h"

#include <vips/vips.h>

#include <stdexcept>

#include "vips_library.h"

namespace portrait {

std::string encode_image(const TestPixels& pixels, const std::string& suffix) {
  // Started, with the loaders blocked as the builder blocks them; with HEIF, to write it.
  vips_library_with_heif();
  VipsImage* image =
      vips_image_new_from_memory_copy(pixels.samples.data(), pixels.samples.size(), pixels.width,
                                      pixels.height, pixels.bands, VIPS_FORMAT_UCHAR);
  if (!image) throw std::runtime_error(vips_error_buffer());
  image->Type = pixels.bands < 3 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB;
  if (pixels.page_height > 0) vips_image_set_int(image, "page-height", pixels.page_height);
  if (pixels.sixteen_bits) {
    VipsImage* wide = nullptr;
    const VipsInterpretation deep =
        pixels.bands < 3 ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_RGB16;
    const int failed = vips_colourspace(image, &wide, deep, nullptr);
    g_object_unref(image);
    if (failed) throw std::runtime_error(vips_error_buffer());
    image = wide;
  }
  void* buffer = nullptr;
  std::size_t size = 0;
  const int failed = vips_image_write_to_buffer(image, suffix.c_str(), &buffer, &size, nullptr);
  g_object_unref(image);
  if (failed) {
    const std::string why = vips_error_buffer();
    vips_error_clear();
    throw std::runtime_error("cannot save " + suffix + ": " + why);
  }
  std::string bytes(static_cast<const char*>(buffer), size);
  g_free(buffer);
  return bytes;
}

}  // namespace portrait
