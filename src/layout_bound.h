// A lower bound, proven without laying the program out, on the code cells a picture must have
// for the layout to hold the program.
#ifndef PORTRAIT_LAYOUT_BOUND_H_
#define PORTRAIT_LAYOUT_BOUND_H_

#include <cstddef>

#include "picture.h"

namespace portrait {

// The fewest code cells with which the layout can hold a program of at least `least_text`
// bytes besides its picture's description (see least_laid_out_text) in this picture. A picture with
// fewer cannot hold it, whatever the layout does to its cells; one with more may or may not.
std::size_t layout_code_cells_needed(const Picture& picture, std::size_t least_text);

}  // namespace portrait

#endif  // PORTRAIT_LAYOUT_BOUND_H_
