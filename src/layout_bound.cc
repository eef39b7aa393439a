#include "layout_bound.h"

#include <algorithm>
#include <vector>

namespace portrait {
namespace {

// The least that the row's description bytes and its code cells the layout turns blank can add
// up to. Say the row's runs, cut after its last code run, are r0..rn. The layout only turns
// code cells blank (a run it shortens splits in two) and fill blank or marked; it never makes a
// code cell, never joins runs, and drops what follows a row's last code run. So the last code
// run left is a piece of some code run rj, or there is none: every run up to rj then leaves a
// run of at least one cell, a description byte at least, and every code cell after rj is
// blank. The least over j, and over none (every code cell blank), bounds the row.
std::size_t least_row_cost(const std::vector<Cell>& cells) {
  std::size_t end = cells.size();
  while (end > 0 && cells[end - 1] != Cell::kCode) --end;
  if (end == 0) return 0;
  std::size_t runs = 1;
  for (std::size_t c = 1; c < end; ++c) runs += cells[c] != cells[c - 1];
  // From the right: `runs` counts the runs up to the one ending at c.
  std::size_t code_after = 0, least = static_cast<std::size_t>(-1);
  for (std::size_t c = end; c > 0;) {
    std::size_t start = c - 1;
    while (start > 0 && cells[start - 1] == cells[c - 1]) --start;
    if (cells[c - 1] == Cell::kCode) {
      least = std::min(least, runs + code_after);
      code_after += c - start;
    }
    --runs;
    c = start;
  }
  return std::min(least, code_after);
}

}  // namespace

// Proof. A layout that holds writes at most one byte of the program's text into each code
// cell it leaves and leaves none empty but those the renderer writes a quote into; the text is
// its opening, x, the joint, the description f and the tail, whose length is x's. The text
// besides f is at least `least_text` (least_program_text), and f at least the description's
// fewest bytes: a line end between rows, and a byte for each run left. With B the code cells
// it turns blank, code cells - B >= least_text + f, so code cells >= least_text + (rows - 1) +
// the sum over rows of (the row's description bytes + its code cells turned blank), each term
// at least least_row_cost.
std::size_t layout_code_cells_needed(const Picture& picture, std::size_t least_text) {
  std::size_t needed = least_text + (picture.rows.empty() ? 0 : picture.rows.size() - 1);
  for (const std::vector<Cell>& row : picture.rows) needed += least_row_cost(row);
  return needed;
}

}  // namespace portrait
