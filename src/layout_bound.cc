#include "layout_bound.h"

#include <algorithm>
#include <vector>

#include "encoding.h"

namespace portrait {
namespace {

// The fewest description bytes a run of `length` cells of this kind can leave, with the code
// cells of it the layout turns blank: a code run that keeps code cells leaves a piece of code
// for every kMaxCode of them, and one for its blank cells if it has any, each of which counts;
// fill, whose cheapest end is blank, and blank leave a piece for every kMaxBlank cells.
std::size_t least_run_cost(Cell kind, std::size_t length) {
  const std::size_t most = kind == Cell::kCode ? kMaxCode : kMaxBlank;
  return (length + most - 1) / most;
}

// The least that the row's description bytes and its code cells the layout turns blank can add
// up to. Say the row's runs, cut after its last code run, are r0..rn. The layout only turns
// code cells blank (a run it shortens splits in two) and fill blank or marked; it never makes a
// code cell, never joins runs, and drops what follows a row's last code run. So the last code
// run left is a piece of some code run rj, or there is none: every run up to rj then costs
// least_run_cost at least, and every code cell after rj is blank. The least over j, and over
// none (every code cell blank), bounds the row.
std::size_t least_row_cost(const std::vector<Cell>& cells) {
  std::size_t end = cells.size();
  while (end > 0 && cells[end - 1] != Cell::kCode) --end;
  if (end == 0) return 0;
  // What the runs up to each one cost, kept: first all of them, then less from the right.
  std::size_t kept = 0;
  for (std::size_t c = 0; c < end;) {
    std::size_t next = c + 1;
    while (next < end && cells[next] == cells[c]) ++next;
    kept += least_run_cost(cells[c], next - c);
    c = next;
  }
  std::size_t code_after = 0, least = static_cast<std::size_t>(-1);
  for (std::size_t c = end; c > 0;) {
    std::size_t start = c - 1;
    while (start > 0 && cells[start - 1] == cells[c - 1]) --start;
    if (cells[c - 1] == Cell::kCode) {
      least = std::min(least, kept + code_after);
      code_after += c - start;
    }
    kept -= least_run_cost(cells[c - 1], c - start);
    c = start;
  }
  return std::min(least, code_after);
}

}  // namespace

// Proof. A layout that holds writes at most one byte of the program's text into each code
// cell it leaves and leaves none empty but those the renderer writes a quote into; the text is
// its opening, x, the joint, the description f and the tail, whose length is x's. The text
// besides f is at least `least_text` (least_program_text), and f at least the description's
// fewest bytes: a line end between rows, and what each run left takes. With B the code cells
// it turns blank, code cells - B >= least_text + f, so code cells >= least_text + (rows - 1) +
// the sum over rows of (the row's description bytes + its code cells turned blank), each term
// at least least_row_cost.
std::size_t layout_code_cells_needed(const Picture& picture, std::size_t least_text) {
  std::size_t needed = least_text + (picture.rows.empty() ? 0 : picture.rows.size() - 1);
  for (const std::vector<Cell>& row : picture.rows) needed += least_row_cost(row);
  return needed;
}

}  // namespace portrait
