// A shared library the builder loads only when it first needs it (FreeType and zlib for
// --render's PNG, libjpeg in the decoding child), its functions looked up by name.
#ifndef PORTRAIT_LOADED_LIBRARY_H_
#define PORTRAIT_LOADED_LIBRARY_H_

#include <string>

namespace portrait {

struct LoadedLibrary {
  std::string name;     // as the user knows it, e.g. "zlib"
  std::string package;  // the Debian package that holds it
  void* handle = nullptr;
  std::string failure;  // why it cannot be used; empty while it can
};

// Opens the library `soname`; a failure says to install `package` for `purpose`.
LoadedLibrary open_library(const char* soname, const std::string& name, const std::string& package,
                           const std::string& purpose);

// The address of the library's function `symbol`, or null, its failure then saying so.
void* find_function(LoadedLibrary& library, const char* symbol);

// Points `function` at the library's function `symbol`; after a failure, does nothing.
template <typename Function>
void bind_function(LoadedLibrary& library, Function& function, const char* symbol) {
  if (library.failure.empty())
    function = reinterpret_cast<Function>(find_function(library, symbol));
}

}  // namespace portrait

#endif  // PORTRAIT_LOADED_LIBRARY_H_
