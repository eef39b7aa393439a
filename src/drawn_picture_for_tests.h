// Text pictures drawn by a rule and the programs built in them, for the tests of the layout.
#ifndef PORTRAIT_DRAWN_PICTURE_FOR_TESTS_H_
#define PORTRAIT_DRAWN_PICTURE_FOR_TESTS_H_

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "encoding.h"
#include "file_io.h"
#include "built_program.h"
#include "program_logic.h"
#include "text_picture.h"

namespace portrait {

// The readable logic in the source tree.
inline std::string logic_for_tests() { return read_file(program_logic_path()); }

// A text picture `width` x `height` of code cells, with `paint` changing cells.
inline std::string drawing(int width, int height,
                           const std::function<char(int row, int column)>& paint = nullptr) {
  std::string text;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) text += paint ? paint(r, c) : '#';
    text += '\n';
  }
  return text;
}

// The checked program built in a text picture at `clock`.
inline BuiltProgram build_drawing(const std::string& picture_text, long clock = 92) {
  return build_program(parse_text_picture(picture_text, "fixture.txt"),
                       ReadableLogic{logic_for_tests(), program_logic_path()}, clock);
}

// Every byte of the stored x and f can stand raw inside their literals.
inline void expect_storable(const BuiltProgram& built) {
  for (const std::string* text : {&built.texts.x, &built.texts.f}) {
    for (char c : *text) {
      ASSERT_TRUE(is_storable_byte(static_cast<unsigned char>(c)))
          << "byte " << int(c) << " in " << (text == &built.texts.x ? "x" : "f");
    }
  }
}

}  // namespace portrait

#endif  // PORTRAIT_DRAWN_PICTURE_FOR_TESTS_H_
