// Lays the program text into a picture.
#ifndef PORTRAIT_LAYOUT_H_
#define PORTRAIT_LAYOUT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "encoding.h"
#include "error.h"
#include "picture.h"
#include "program_text.h"

namespace portrait {

// The program text cut into its five pieces, and the picture that holds it.
struct Layout {
  LayoutRows rows;
  std::string opening;  // the opening, as append_text keeps it
  std::string joint;    // the joint between the literals of x and f
  std::string tail;     // the tail, as it appears in the program text
  int tail_key = 0;
  std::size_t picture_bytes = 0;  // how many bytes the picture description must have
  int nudged_cells = 0;           // cells whose kind the layout had to change
};

struct LayoutOptions {
  std::string comment_words = "selfportrait";  // what padding comments say
};

// The layout failed for a reason that another tail key may not have.
struct TailKeyUnsuitable : PortraitError {
  using PortraitError::PortraitError;
};

// The picture has too few code cells; about `short_by` more would do.
struct PictureTooSmall : PortraitError {
  PictureTooSmall(const std::string& message, std::size_t more)
      : PortraitError(message), short_by(more) {}
  std::size_t short_by;
};

// The longest string literal, in bytes once adjacent literals are joined, that
// every C compiler must accept (C++ compilers take far longer ones). The
// layout keeps every literal of the program within it.
constexpr std::size_t kLongestLiteral = 4095;

// Lays the program out in the picture with this tail key, or throws
// PortraitError naming the row, column and rule it could not satisfy. Every
// byte the tail can hold must be storable under the key (see tail_key_suits).
Layout lay_out_program(const Picture& picture, const ProgramPieces& pieces, int tail_key,
                       const LayoutOptions& options = {});

// True when every byte the tail's code may hold (its tokens, the key's digits,
// blanks, comments, quotes and octal escapes, the comment words) is storable
// under the key. Bytes inside the tail's literals that are not get escaped.
bool tail_key_suits(int tail_key, const ProgramPieces& pieces, const std::string& comment_words);

// The bytes the stored x holds for a tail under a key.
std::string tail_to_x(const std::string& tail, int tail_key);

}  // namespace portrait

#endif  // PORTRAIT_LAYOUT_H_
