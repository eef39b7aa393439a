// The search for the lengths of x and f at which the program's tail exactly fills the
// picture.
#ifndef PORTRAIT_LENGTH_SEARCH_H_
#define PORTRAIT_LENGTH_SEARCH_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "c_literals.h"
#include "layout.h"
#include "layout_walker.h"

namespace portrait {

// The layout of everything after the opening for one pair of lengths of x and f, with what
// the search weighs.
struct LayoutTrial {
  Layout layout;
  std::size_t tail_core = 0;  // tail bytes before the padding at its end
  std::size_t minimal_picture_bytes = 0;
  std::vector<LiteralSpan> literals;  // x's, f's, then the tail's (needed only where the
                                      // tail is as long as x)
};

// Lays out everything after the opening with x and f of these lengths, or throws
// LayoutFailure.
using LayOutRest = std::function<LayoutTrial(std::size_t x_length, std::size_t f_length)>;

// Searches the lengths of x and f for which the tail exactly fills the picture;
// nothing, with the reason in `last`, when there are none. Throws PortraitError when the
// program text would outgrow `buffer_size` (the picture has `code_cells`), and
// TailKeyUnsuitable when the stored x would hold a trigraph under `key`.
std::optional<Layout> search_lengths(const LayOutRest& lay_out_rest, std::size_t code_cells,
                                     std::size_t buffer_size, int key, LayoutFailure& last);

}  // namespace portrait

#endif  // PORTRAIT_LENGTH_SEARCH_H_
