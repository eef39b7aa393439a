#include "vips_library.h"

#include <dlfcn.h>
#include <gmodule.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "error.h"
#include "image_formats.h"

namespace portrait {

namespace {

VipsLibrary library;
std::string failure;
bool started_here = false;

// Drops libvips' and its libraries' warnings: what went wrong reaches the user as one line,
// from the error that follows. Criticals, which mean a fault in a library, still go to stderr.
void quiet_log(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data) {
  if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) {
    library.g_log_default_handler(domain, level, message, data);
  }
}

// Opens the libraries libvips names as its own, the last named first, each looking its symbols
// up among its own libraries alone: opened with libvips, each would look them up among all of
// libvips' hundred, most of them ahead of its own, which costs the loader near half of
// libvips' start. What cannot be opened is left for libvips' own opening to report.
void open_needed_libraries() {
  const std::string names = PORTRAIT_VIPS_NEEDED;
  std::size_t end = names.find_last_not_of(' ');
  while (end != std::string::npos) {
    const std::size_t space = names.find_last_of(' ', end);
    const std::size_t begin = space == std::string::npos ? 0 : space + 1;
    dlopen(names.substr(begin, end + 1 - begin).c_str(), RTLD_LAZY | RTLD_LOCAL);
    end = space == std::string::npos ? space : names.find_last_not_of(' ', space);
  }
  dlerror();
}

void load() {
  open_needed_libraries();
  // Bound lazily: of its libraries' functions, a run calls few.
  void* handle = dlopen(PORTRAIT_VIPS_LIBRARY, RTLD_LAZY | RTLD_GLOBAL);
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
  // vips_init loads every module in its module directory: ImageMagick, PDF, OpenSlide and JPEG
  // XL among them, each pulling in its libraries, only to be blocked below. Pointed at a home
  // that cannot hold a directory, it loads none, and the one module of a format we offer is
  // loaded by name after it.
  const char* home = std::getenv("VIPSHOME");
  const std::string saved_home = home ? home : "";
  setenv("VIPSHOME", "/dev/null", 1);
  const int started = library.vips_init("portrait");
  if (home) {
    setenv("VIPSHOME", saved_home.c_str(), 1);
  } else {
    unsetenv("VIPSHOME");
  }
  if (started != 0) {
    const std::string why = library.vips_error_buffer();
    failure = "libvips could not start (" + why.substr(0, why.find('\n')) + "); reinstall it";
    return;
  }
  library.vips_operation_block_set("VipsForeignLoad", TRUE);
  for (const OpenLoader& open : kOpenLoaders) {
    library.vips_operation_block_set(open.class_name, FALSE);
  }
  // Each picture is read once; keeping operations around would only hold memory.
  library.vips_cache_set_max(0);
  // The decoding child pulls the pixels through on its own thread: caches sized for a worker
  // per core would only hold memory (a few MB for a large JPEG).
  library.vips_concurrency_set(1);
  started_here = true;
}

// Loads the HEIF/AVIF module, whose loader vips_init did not see, and leaves it open.
void load_heif() {
  if (library.g_module_open(PORTRAIT_VIPS_MODULE_DIR "/vips-heif.so", G_MODULE_BIND_LAZY)) {
    library.vips_operation_block_set("VipsForeignLoadHeif", FALSE);
  }
  library.vips_error_clear();
}

}  // namespace

const VipsLibrary& vips_library() {
  static std::once_flag once;
  std::call_once(once, load);
  if (!failure.empty()) throw PortraitError(failure);
  return library;
}

bool vips_library_started() { return started_here; }

const VipsLibrary& vips_library_with_heif() {
  const VipsLibrary& started = vips_library();
  static std::once_flag once;
  std::call_once(once, load_heif);
  return started;
}

}  // namespace portrait
