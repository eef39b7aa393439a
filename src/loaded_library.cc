/*
 * Opens shared libraries at run time and looks up their functions, recording a failure as text in
 * the library's own record instead of throwing, so callers test that text before using a pointer.
 */
#include "loaded_library.h"

#include <dlfcn.h>

namespace portrait {

LoadedLibrary open_library(const char* soname, const std::string& name, const std::string& package,
                           const std::string& purpose) {
  LoadedLibrary library{name, package, dlopen(soname, RTLD_LAZY | RTLD_LOCAL), ""};
  if (!library.handle) {
    // dlerror describes the latest failure, so it is read before another dl call.
    library.failure = "cannot load " + name + " (" + dlerror() + "); install it (Debian package " +
                      package + ") " + purpose;
  }
  return library;
}

void* find_function(LoadedLibrary& library, const char* symbol) {
  void* function = dlsym(library.handle, symbol);
  if (!function) {
    library.failure = library.name + " lacks " + symbol + "; reinstall it (Debian package " +
                      library.package + ")";
  }
  return function;
}

}  // namespace portrait
