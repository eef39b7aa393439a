// Words painted in a small bold block font, for the tests of letters and details.
#ifndef PORTRAIT_LETTERS_FOR_TESTS_H_
#define PORTRAIT_LETTERS_FOR_TESTS_H_

#include <array>
#include <string>

namespace portrait {

// Rows of a 5x7 glyph, '#' for ink.
using Glyph = std::array<const char*, 7>;

// The glyph of one of the letters C, D, E, H, L, O (a blank for any other).
inline Glyph glyph_of(char letter) {
  switch (letter) {
    case 'C':
      return {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "};
    case 'D':
      return {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "};
    case 'E':
      return {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"};
    case 'H':
      return {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"};
    case 'L':
      return {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"};
    case 'O':
      return {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "};
    default:
      return {"     ", "     ", "     ", "     ", "     ", "     ", "     "};
  }
}

// Whether pixel (x, y) is ink of `word` drawn with its top left at (left, top), each glyph
// pixel `scale` pixels tall and twice as wide (a bold face), a glyph pixel between letters.
inline bool in_word(const std::string& word, int left, int top, int scale, int x, int y) {
  if (x < left || y < top || scale < 1) return false;
  const int gx = (x - left) / (2 * scale), gy = (y - top) / scale;
  const int letter = gx / 6, column = gx % 6;
  if (gy >= 7 || letter >= static_cast<int>(word.size()) || column == 5) return false;
  return glyph_of(word[letter])[gy][column] == '#';
}

// The height in pixels of a word drawn by in_word at `scale`, and its width.
inline int word_height(int scale) { return 7 * scale; }
inline int word_width(const std::string& word, int scale) {
  return (6 * static_cast<int>(word.size()) - 1) * 2 * scale;
}

}  // namespace portrait

#endif  // PORTRAIT_LETTERS_FOR_TESTS_H_
