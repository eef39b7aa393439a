/*
 * Chooses a picture format from a path's suffix and passes the program on to the renderer for that
 * format.
 */
#include "render_file.h"

#include <algorithm>
#include <cctype>

#include "asciicast.h"
#include "render_html.h"
#include "render_png.h"
#include "render_svg.h"

namespace portrait {

RenderFormat render_format_of(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A slash after the last dot means the dot belongs to a directory, so "out.d/picture" has no
  // suffix.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) {
    return RenderFormat::kNone;
  }
  std::string suffix = path.substr(dot + 1);
  // Lower-casing makes ".PNG" count as ".png"; the unsigned char parameter matters because tolower
  // is undefined for negative values.
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (suffix == "png") return RenderFormat::kPng;
  if (suffix == "svg") return RenderFormat::kSvg;
  if (suffix == "html" || suffix == "htm") return RenderFormat::kHtml;
  if (suffix == "cast") return RenderFormat::kAsciicast;
  return RenderFormat::kNone;
}

// The title reaches only the HTML and asciicast renderers, and kNone gives an empty string, not an
// error.
std::string render_file(RenderFormat format, const ShownProgram& shown, const RenderLook& look,
                        const std::string& title) {
  switch (format) {
    case RenderFormat::kPng:
      return render_png(shown, look);
    case RenderFormat::kSvg:
      return render_svg(shown, look);
    case RenderFormat::kHtml:
      return render_html(shown, look, title);
    case RenderFormat::kAsciicast:
      return render_asciicast(shown, look, title);
    case RenderFormat::kNone:
      break;
  }
  return "";
}

}  // namespace portrait
