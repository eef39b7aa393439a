// --render FILE: the picture of the program in the format its name asks for.
#ifndef PORTRAIT_RENDER_FILE_H_
#define PORTRAIT_RENDER_FILE_H_

#include <string>

#include "render_look.h"
#include "shown_program.h"

namespace portrait {

enum class RenderFormat { kNone, kPng, kSvg, kHtml, kAsciicast };

// The format named by the path's suffix (.png, .svg, .html or .htm, .cast), or kNone.
RenderFormat render_format_of(const std::string& path);

// The file's contents: the program drawn in `format`; `title` names it where the format has a
// title.
std::string render_file(RenderFormat format, const ShownProgram& shown, const RenderLook& look,
                        const std::string& title);

}  // namespace portrait

#endif  // PORTRAIT_RENDER_FILE_H_
