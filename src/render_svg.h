// An SVG picture of the program as a terminal shows it, its text selectable and copyable. With
// more than one frame it plays them a second each, only the fill changing, by CSS animation and
// without a script, so that it plays where scripts are stripped.
#ifndef PORTRAIT_RENDER_SVG_H_
#define PORTRAIT_RENDER_SVG_H_

#include <string>

#include "render_look.h"
#include "shown_program.h"

namespace portrait {

// Where the cells of a picture lie: each cell is `cell_width` x `cell_height` pixels, the first
// at (`margin`, `margin`).
struct CellGeometry {
  double cell_width = 0, cell_height = 0, margin = 0;
  double width = 0, height = 0;  // of the whole picture
};

// The cells of a program of `columns` x `rows` in an SVG picture of this look.
CellGeometry svg_geometry(int columns, int rows, const RenderLook& look);

// The SVG document of the program: the first frame, and the others as its animation.
std::string render_svg(const ShownProgram& shown, const RenderLook& look);

}  // namespace portrait

#endif  // PORTRAIT_RENDER_SVG_H_
