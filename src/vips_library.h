// libvips, loaded the first time an image is read: linked in, its hundred libraries and
// modules would cost every run, text pictures too, some 80 ms before main.
#ifndef PORTRAIT_VIPS_LIBRARY_H_
#define PORTRAIT_VIPS_LIBRARY_H_

#include <vips/vips.h>

namespace portrait {

// The libvips and GLib functions the builder calls, under their own names.
struct VipsLibrary {
#define PORTRAIT_VIPS_FUNCTION(name) decltype(&::name) name = nullptr;
#include "vips_functions.inc"
#undef PORTRAIT_VIPS_FUNCTION
};

// libvips, loaded and started on the first call (vips_init), or a PortraitError saying what to
// install when it cannot be.
const VipsLibrary& vips_library();

// Whether libvips has been loaded and started in this process.
bool vips_library_started();

// libvips with its HEIF/AVIF loader, a module that brings libheif and its codecs in: loaded on
// the first call, for bytes that may be HEIF or AVIF, and not for other images. Without the
// module (a libvips built without libheif) the format is not offered.
const VipsLibrary& vips_library_with_heif();

}  // namespace portrait

#endif  // PORTRAIT_VIPS_LIBRARY_H_
