#include "vips_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "error.h"

namespace portrait {

namespace {

// The loaders left open. Each stands for its file, buffer and source variants; everything else
// under VipsForeignLoad is blocked: ImageMagick, PDF, OpenSlide, FITS, Analyze, Radiance,
// OpenEXR, MAT, CSV, raw, JPEG 2000, JPEG XL, vips' own format, and vips' netpbm loader (ours
// reads netpbm, and is fuzzed).
const char* const kOpenLoaders[] = {
    "VipsForeignLoadPng",  "VipsForeignLoadJpeg", "VipsForeignLoadNsgif", "VipsForeignLoadWebp",
    "VipsForeignLoadTiff", "VipsForeignLoadHeif", "VipsForeignLoadSvg",
};

VipsLibrary library;
std::string failure;

// Drops libvips' and its libraries' warnings: what went wrong reaches the user as one line,
// from the error that follows. Criticals, which mean a fault in a library, still go to stderr.
void quiet_log(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data) {
  if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) {
    library.g_log_default_handler(domain, level, message, data);
  }
}

void load() {
  void* handle = dlopen(PORTRAIT_VIPS_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  if (!handle) {
    failure = std::string("cannot load libvips (") + dlerror() +
              "); install it (Debian package libvips42) to read images";
    return;
  }
#define PORTRAIT_VIPS_FUNCTION(name)                                                   \
  library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));       \
  if (!library.name) {                                                                 \
    failure = "libvips lacks " #name "; install libvips 8.14 or later to read images"; \
    return;                                                                            \
  }
#include "vips_functions.inc"
#undef PORTRAIT_VIPS_FUNCTION
  library.g_log_set_default_handler(quiet_log, nullptr);
  if (library.vips_init("portrait") != 0) {
    const std::string why = library.vips_error_buffer();
    failure = "libvips could not start (" + why.substr(0, why.find('\n')) + "); reinstall it";
    return;
  }
  library.vips_operation_block_set("VipsForeignLoad", TRUE);
  for (const char* loader : kOpenLoaders) library.vips_operation_block_set(loader, FALSE);
  // Each picture is read once; keeping operations around would only hold memory.
  library.vips_cache_set_max(0);
}

}  // namespace

const VipsLibrary& vips_library() {
  static std::once_flag once;
  std::call_once(once, load);
  if (!failure.empty()) throw PortraitError(failure);
  return library;
}

}  // namespace portrait
