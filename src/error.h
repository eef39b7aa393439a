// Errors the builder reports to its user.
#ifndef PORTRAIT_ERROR_H_
#define PORTRAIT_ERROR_H_

#include <cstdio>
#include <stdexcept>
#include <string>

namespace portrait {

// A failure with a one-line message that says what was wrong, where, and what to do.
struct PortraitError : std::runtime_error {
  explicit PortraitError(const std::string& message) : std::runtime_error(message) {}
};

// Options that do not suit the input they were given for: the user is pointed to --help.
struct UsageError : PortraitError {
  using PortraitError::PortraitError;
};

// The text as a message may show it: every byte a terminal would act on or could not show is
// written as an escape (\n, \r, \t, or \xHH): control bytes, bytes that are not UTF-8, and
// the code points that control or reorder a line (C1 controls, bidirectional marks, line and
// paragraph separators). Printable text, UTF-8 letters included, is kept as it is, so a text
// already shown this way is shown the same again.
inline std::string printable(const std::string& text) {
  std::string shown;
  const auto escape = [&shown](unsigned char byte) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    shown += hex;
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c == '\n' || c == '\r' || c == '\t') {
      shown += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      ++i;
      continue;
    }
    // A UTF-8 sequence: its length, and the code point it encodes, when it is well formed.
    const std::size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                               : c >= 0xE0 && c <= 0xEF ? 3
                               : c >= 0xF0 && c <= 0xF4 ? 4
                                                        : 0;
    unsigned long point = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    bool well_formed = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; well_formed && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      well_formed = (next & 0xC0) == 0x80;
      point = point << 6 | (next & 0x3F);
    }
    well_formed = well_formed &&
                  !(length == 3 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) &&
                  !(length == 4 && (point < 0x10000 || point > 0x10FFFF));
    const bool controls_the_line = (point >= 0x80 && point <= 0x9F) || point == 0x200E ||
                                   point == 0x200F || (point >= 0x2028 && point <= 0x202E) ||
                                   (point >= 0x2066 && point <= 0x2069);
    if (!well_formed) {
      escape(c);
      ++i;
      continue;
    }
    for (std::size_t k = 0; k < length; ++k) {
      if (controls_the_line) {
        escape(static_cast<unsigned char>(text[i + k]));
      } else {
        shown += text[i + k];
      }
    }
    i += length;
  }
  return shown;
}

// Where in a file a message points, as the message begins: "name:row:column: ", the name shown
// printable.
inline std::string source_position(const std::string& name, int row, int column) {
  return printable(name) + ":" + std::to_string(row) + ":" + std::to_string(column) + ": ";
}

}  // namespace portrait

#endif  // PORTRAIT_ERROR_H_
