// Fill cells in every picture built from an image, so that every program shows the clock.
#ifndef PORTRAIT_CLOCK_FILL_H_
#define PORTRAIT_CLOCK_FILL_H_

#include <cstddef>

#include "encoding.h"
#include "picture.h"

namespace portrait {

// Fill cells the program will show whatever the text around them: those in runs of at least
// kShortestShownFill cells with code before and after them on their row. (The layout draws
// shorter runs, and runs before a row's first code, blank where the text is inside a literal,
// and drops what follows a row's last code.)
std::size_t shown_fill_cells(const Picture& picture);

// Ends the last fill run of each row, when no code follows it, with two code cells (the whole
// run, when fewer than kShortestShownFill would be left): the program prints nothing between a
// row's last code and its line end, so fill there would not show. Trims the picture.
void close_fill_at_row_ends(Picture& picture);

// Turns up to `most` code cells into fill where they lie deepest inside the picture's code,
// at least two cells from its edge, in runs that show; returns how many.
std::size_t fill_deep_interior(Picture& picture, std::size_t most);

// Where a code run ends in blank, turns up to `most` of the blank cells just after it into
// fill, a shadow to the right of the figure's strokes, the widest strokes first; returns how
// many.
std::size_t shade_strokes(Picture& picture, std::size_t most);

// Where a blank run ends in code, with code before it on its row, turns up to `most` of the
// code cells just after it into fill, a shadow inside the code to the right of each hole, the
// widest holes first; returns how many. For a figure cut out of a plate of code.
std::size_t shade_holes(Picture& picture, std::size_t most);

// Puts runs of fill that show into the picture's long runs of code, a few cells in from their
// ends and 30 cells apart, until `most` cells are fill; returns how many.
std::size_t break_code_runs(Picture& picture, std::size_t most);

// Gives a picture whose fill that shows is less than one in forty of its code and fill cells
// some more, up to one in thirty: deep inside its code where it has room, else as a shadow beside
// its strokes (or, when `figure_is_blank`, inside the code beside its holes), and where none of
// these shows any, in its long runs of code. Its rows' fill is closed by code first (see
// close_fill_at_row_ends); what it adds beside strokes may need closing again.
void show_the_clock(Picture& picture, bool figure_is_blank);

}  // namespace portrait

#endif  // PORTRAIT_CLOCK_FILL_H_
