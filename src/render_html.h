// A page that shows the program as a terminal does: its text in a <pre>, the fill in a colour
// of its own, no script.
#ifndef PORTRAIT_RENDER_HTML_H_
#define PORTRAIT_RENDER_HTML_H_

#include <string>

#include "render_look.h"
#include "shown_program.h"

namespace portrait {

// The HTML page of the first frame; `title` names it.
std::string render_html(const ShownProgram& shown, const RenderLook& look,
                        const std::string& title);

}  // namespace portrait

#endif  // PORTRAIT_RENDER_HTML_H_
