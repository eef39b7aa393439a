/*
 * Writes a shown program as the text of a terminal recording: one JSON header line, then one timed
 * output event per frame. Each frame is coloured, given terminal control codes and only then
 * quoted by json_string, which turns the escape bytes into JSON escapes.
 */
#include "asciicast.h"

#include <cstdio>

#include "terminal.h"

namespace portrait {

std::string json_string(const std::string& text) {
  std::string out = "\"";
  // Unsigned, so that bytes from 0x80 up, as in UTF-8, pass through and don't compare as below
  // 0x20.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string render_asciicast(const ShownProgram& shown, const RenderLook& look,
                             const std::string& title) {
  const RenderColours colours = colours_of(look);
  // The palette's yellow, the fill's colour on a terminal, is the look's fill.
  const std::string palette = colours.background + ":#cc6666:#b5bd68:" + colours.fill +
                              ":#81a2be:#b294bb:#8abeb7:" + colours.text;
  std::string cast =
      "{\"version\": 2, \"width\": " + std::to_string(shown.columns) +
      ", \"height\": " + std::to_string(shown.rows + 1) + ", \"title\": " + json_string(title) +
      ", \"env\": {\"TERM\": \"xterm-256color\"}, \"theme\": {\"fg\": \"" + colours.text +
      "\", \"bg\": \"" + colours.background + "\", \"palette\": \"" + palette + "\"}}\n";
  for (std::size_t k = 0; k < shown.frames.size(); ++k) {
    const std::string frame = coloured_frame(shown.frames[k], shown.is_fill, look.highlight_fill);
    // Only the first frame clears the screen; later ones go home and draw over the last.
    std::string drawn = k == 0 ? "\x1b[H\x1b[2J" : "\x1b[H";
    for (char c : frame) {
      // A bare newline may only move the cursor down, so a carriage return goes first.
      if (c == '\n') drawn += '\r';
      drawn += c;
    }
    cast += "[" + std::to_string(k) + ".0, \"o\", " + json_string(drawn) + "]\n";
  }
  return cast;
}

}  // namespace portrait
