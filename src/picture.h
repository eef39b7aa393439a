// A picture as the builder sees it: rows of blank, fill and code cells.
#ifndef PORTRAIT_PICTURE_H_
#define PORTRAIT_PICTURE_H_

#include <cstddef>
#include <string>
#include <vector>

namespace portrait {

enum class Cell : unsigned char { kBlank, kFill, kCode };

// One terminal cell per entry; rows may differ in length and carry no trailing blanks.
struct Picture {
  std::vector<std::vector<Cell>> rows;
};

// Counts the cells of one kind.
std::size_t count_cells(const Picture& picture, Cell kind);

// Width of the widest row.
std::size_t picture_width(const Picture& picture);

// Draws the picture with ' ' for blank, '.' for fill and '#' for code, one line per row.
std::string draw_picture(const Picture& picture);

// Removes trailing blank cells from every row and blank rows from both ends.
void trim_picture(Picture& picture);

}  // namespace portrait

#endif  // PORTRAIT_PICTURE_H_
