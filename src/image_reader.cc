#include "image_reader.h"

#include "error.h"
#include "png_reader.h"
#include "pnm_reader.h"

namespace portrait {

bool is_image_file(const std::string& bytes) {
  return has_png_signature(bytes) || has_pnm_magic(bytes);
}

Image read_image(const std::string& bytes, const std::string& path) {
  if (bytes.empty()) {
    throw PortraitError(path + ": the file is empty; give a PNG or netpbm image");
  }
  if (has_png_signature(bytes)) return read_png(bytes, path);
  if (has_pnm_magic(bytes)) return read_pnm(bytes, path);
  throw PortraitError(path + ": not a PNG or netpbm image (known: PNG, PBM, PGM, PPM); " +
                      "convert it to PNG");
}

}  // namespace portrait
