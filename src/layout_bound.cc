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
  std::vector<std::pair<Cell, std::size_t>> runs;  // kind and length
  for (Cell cell : cells) {
    if (!runs.empty() && runs.back().first == cell) {
      ++runs.back().second;
    } else {
      runs.emplace_back(cell, 1);
    }
  }
  while (!runs.empty() && runs.back().first != Cell::kCode) runs.pop_back();
  std::size_t code_after = 0, least = 0;
  bool any_code = false;
  for (std::size_t j = runs.size(); j-- > 0;) {
    if (runs[j].first != Cell::kCode) continue;
    const std::size_t kept = j + 1 + code_after;
    least = any_code ? std::min(least, kept) : kept;
    any_code = true;
    code_after += runs[j].second;
  }
  return any_code ? std::min(least, code_after) : 0;
}

}  // namespace

// Proof. A layout that holds fills every code cell it leaves with one byte of the program's
// text, which is all it writes: its opening, x, the joint, the description f and the tail,
// whose length is x's. The text besides f is at least `least_text`, and f at least the
// description's fewest bytes: a line end between rows, and a byte for each run left. With B
// the code cells it turns blank, code cells - B >= least_text + f, so code cells >= least_text
// + (rows - 1) + the sum over rows of (description bytes + the row's blank code cells), each
// term at least least_row_cost.
std::size_t layout_code_cells_needed(const Picture& picture, std::size_t least_text) {
  std::size_t needed = least_text + (picture.rows.empty() ? 0 : picture.rows.size() - 1);
  for (const std::vector<Cell>& row : picture.rows) needed += least_row_cost(row);
  return needed;
}

}  // namespace portrait
