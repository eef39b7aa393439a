// The search for a tail key under which the program can be laid out in a picture.
#ifndef PORTRAIT_TAIL_KEY_SEARCH_H_
#define PORTRAIT_TAIL_KEY_SEARCH_H_

#include "layout.h"
#include "picture.h"
#include "program_text.h"

namespace portrait {

// The program laid out in a picture, before its texts are encoded.
struct LaidOutProgram {
  ProgramPieces pieces;
  Layout layout;
};

// Lays the logic out in the picture under the first tail key that suits it: one whose letters
// leave names enough and whose tail bytes x can store. Throws PictureTooSmall when the
// picture has too few code cells, and PortraitError when no key suits.
LaidOutProgram lay_out_logic(const Picture& picture, const ReadableLogic& logic,
                             const LayoutOptions& options = {});

}  // namespace portrait

#endif  // PORTRAIT_TAIL_KEY_SEARCH_H_
