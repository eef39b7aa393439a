/*
 * Builds the page as one string: a style sheet made from the look, then the first frame cut into
 * runs of fill and other text, each run escaped as a whole.
 */
#include "render_html.h"

#include <cstdio>

namespace portrait {

std::string render_html(const ShownProgram& shown, const RenderLook& look,
                        const std::string& title) {
  const RenderColours colours = colours_of(look);
  // A monospace cell is about 0.6 em wide, so its height is 0.6 em times the aspect.
  char line_height[32];
  // The default aspect of 2.0 gives 1.200em.
  std::snprintf(line_height, sizeof line_height, "%.3fem", 0.6 * look.cell_aspect);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      escaped_for_markup(title) +
      "</title>\n<style>\nbody{margin:0;background:" + colours.background +
      "}\npre{margin:0;padding:1em;color:" + colours.text +
      ";font-family:\"DejaVu Sans Mono\",monospace;font-size:14px;line-height:" + line_height +
      "}\n.f{color:" + colours.fill + "}\n</style>\n</head>\n<body>\n<pre>";
  // There must be at least one frame, as front() on an empty vector is undefined.
  const std::string& frame = shown.frames.front();
  bool in_fill = false;
  std::string run;
  // Writes the run under the old in_fill, so it must be called before in_fill changes; an empty
  // run outside the fill adds nothing.
  auto flush = [&]() {
    const std::string text = escaped_for_markup(run);
    page += in_fill ? "<span class=\"f\">" + text + "</span>" : text;
    run.clear();
  };
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // Bytes past the end of is_fill count as plain text.
    const bool fill = i < shown.is_fill.size() && shown.is_fill[i];
    if (fill != in_fill) flush();
    in_fill = fill;
    run += frame[i];
  }
  flush();
  page += "</pre>\n</body>\n</html>\n";
  return page;
}

}  // namespace portrait
