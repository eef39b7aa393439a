// Telling the letters of a picture's words from its shapes, and the width that draws them tall
// enough to read.
#ifndef PORTRAIT_LETTERS_H_
#define PORTRAIT_LETTERS_H_

#include <vector>

#include "details.h"

namespace portrait {

// Rows of cells a letter is drawn in at least, where the width allows: fewer, and no eye (nor
// OCR) reads it.
constexpr int kLeastLetterRows = 5;

// The height in pixels of the tallest row of letter-like shapes (the middle height of its
// shapes): at least three shapes of about one height side by side on a line, a letter's gap or
// less apart, none a solid block or a sliver, the row a fair share of the figure's width in
// pixels; 0 when there is no such row.
double letter_height(const std::vector<Shape>& shapes, int figure_width);

// The fewest columns at which letters `height` pixels tall, in a figure `box_width` pixels
// wide, are kLeastLetterRows rows of cells `cell_aspect` times as tall as wide; 0 for no letters.
int least_columns_for_letters(double height, int box_width, double cell_aspect);

}  // namespace portrait

#endif  // PORTRAIT_LETTERS_H_
