// A PNG picture of the program as a terminal shows it, in DejaVu Sans Mono: each character the
// program prints drawn once by FreeType, and the picture put together from them, one cell for
// each character.
#ifndef PORTRAIT_RENDER_PNG_H_
#define PORTRAIT_RENDER_PNG_H_

#include <string>

#include "render_look.h"
#include "shown_program.h"

namespace portrait {

// The font file the PNG is drawn in (Debian package fonts-dejavu-core).
constexpr char kMonospaceFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The PNG file of the first frame. Throws PortraitError, saying what to install, when FreeType,
// zlib or the font is missing.
std::string render_png(const ShownProgram& shown, const RenderLook& look);

}  // namespace portrait

#endif  // PORTRAIT_RENDER_PNG_H_
