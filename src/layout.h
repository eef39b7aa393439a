// Lays the program text into a picture.
#ifndef PORTRAIT_LAYOUT_H_
#define PORTRAIT_LAYOUT_H_

#include <cstddef>
#include <string>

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

// What the layout may choose.
struct LayoutOptions {
  std::string comment_words = "selfportrait";  // what padding comments say
  bool reuse_walks = true;  // a trial goes on from an earlier one's walk where they begin alike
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

// Lays the program out in the picture with this tail key, or throws
// PortraitError naming the row, column and rule it could not satisfy. Every
// byte the tail can hold must be storable under the key (see tail_key_suits).
Layout lay_out_program(const Picture& picture, const ProgramPieces& pieces, int tail_key,
                       const LayoutOptions& options = {});

// The picture the laid-out program prints: its rows' runs as cells, a marked fill's plus marks
// as code. What the layout dropped (fill that no code follows on its row) is not in it.
Picture printed_picture(const LayoutRows& rows);

}  // namespace portrait

#endif  // PORTRAIT_LAYOUT_H_
