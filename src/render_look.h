// How a picture of a program looks: the colours, whether the fill stands out, and the shape of
// a cell.
#ifndef PORTRAIT_RENDER_LOOK_H_
#define PORTRAIT_RENDER_LOOK_H_

#include <string>

namespace portrait {

// What the user chose about the look (--light, --plain, --cell-aspect).
struct RenderLook {
  bool dark = true;            // light text on a dark ground, else dark on light
  bool highlight_fill = true;  // the fill in a colour of its own, else as the code
  double cell_aspect = 2.0;    // a cell's height over its width
};

// The colours of a look, as #rrggbb.
struct RenderColours {
  std::string background, text, fill;
};
RenderColours colours_of(const RenderLook& look);

// The text with the characters that XML and HTML give a meaning (& < > ") as references.
std::string escaped_for_markup(const std::string& text);

}  // namespace portrait

#endif  // PORTRAIT_RENDER_LOOK_H_
