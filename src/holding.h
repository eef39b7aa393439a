// Making a picture hold the program when its figure alone has too few code cells.
#ifndef PORTRAIT_HOLDING_H_
#define PORTRAIT_HOLDING_H_

#include <cstddef>

#include "picture.h"

namespace portrait {

// What was done to a picture whose figure alone does not hold the program.
enum class Holding {
  kAsDrawn,          // nothing
  kThickened,        // its strokes were drawn a cell wider
  kThickenedTwice,   // its strokes were drawn two cells wider
  kInteriorsFilled,  // blank areas enclosed by the figure were drawn as code
  kPlate,            // it was cut out of a plate of code
  kBanded,           // it was set, as drawn, between bands of code above and below
};

// What was done to a picture to make it hold the program, in a few words ("as drawn" for
// nothing).
const char* holding_in_words(Holding holding);

// Blank cells beside code, left or right, become code.
Picture thicken_strokes(const Picture& picture);

// The parts of a picture's ink (code and fill cells joined beside or above and below one
// another) of at least `least_cells` cells: a word's letters, a drawing's strokes.
int ink_parts(const Picture& picture, std::size_t least_cells);

// Parts of ink smaller than this are specks, which thickening may join without harm.
constexpr std::size_t kLeastPartCells = 6;

// Whether thickening the picture `drawn` into `thickened` fused its parts: it left fewer than
// half as many parts of kLeastPartCells (italic capitals set close, thickened, are one blob).
bool fuses_its_parts(const Picture& drawn, const Picture& thickened);

// Blank cells that the outside of the picture cannot reach through blank or fill cells
// become code.
Picture fill_enclosed_interiors(const Picture& picture);

// The picture cut out of a rectangle of code `width` cells wide (the picture centred in it):
// what was blank becomes code, code becomes blank, fill stays fill (or becomes code, when
// there is more than a quarter as much fill as code). The plate has a margin of
// at least one row above and below and grows by rows until it has `code_cells` code cells.
Picture cut_out_of_plate(const Picture& picture, int width, std::size_t code_cells);

// Blank rows between a picture and its bands of code: letters that touch a band fuse with it.
constexpr int kBandGap = 2;

// The picture as drawn, centred `width` cells wide between bands of code rows above and below
// it, kBandGap blank rows apart from it: its letters and strokes are kept as they are, and
// stand on paper. The bands are at least a row each and grow by rows until the picture has
// `code_cells` code cells.
Picture set_between_bands(const Picture& picture, int width, std::size_t code_cells);

}  // namespace portrait

#endif  // PORTRAIT_HOLDING_H_
