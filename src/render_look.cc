/*
 * Turns a look into its three colours, and escapes text one byte at a time so that it can stand in
 * markup.
 */
#include "render_look.h"

namespace portrait {

RenderColours colours_of(const RenderLook& look) {
  RenderColours colours;
  colours.background = look.dark ? "#1d1f21" : "#fdfdfd";
  colours.text = look.dark ? "#c5c8c6" : "#2e3436";
  // Without the highlight the fill copies the text's colour, so colours.text must be set first.
  colours.fill = look.highlight_fill ? (look.dark ? "#f0c674" : "#b0400a") : colours.text;
  return colours;
}

std::string escaped_for_markup(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Other bytes pass unchanged, so UTF-8 sequences stay whole.
        out += c;
    }
  }
  return out;
}

}  // namespace portrait
