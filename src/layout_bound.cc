#include "layout_bound.h"

#include <algorithm>
#include <vector>

#include "encoding.h"

namespace portrait {
namespace {

// The fewest description bytes a run of `length` cells of this kind leaves where it is kept: a
// piece of code for every kMaxCode cells (a code run partly turned blank leaves more, and its
// blank cells count besides); fill, whose cheapest end is blank, and blank a piece for every
// kMaxBlank cells.
long least_run_cost(Cell kind, std::size_t length) {
  const std::size_t most = kind == Cell::kCode ? kMaxCode : kMaxBlank;
  return static_cast<long>((length + most - 1) / most);
}

// A run of a row's cells.
struct Run {
  Cell kind;
  std::size_t length;
};

// The row's runs, cut after its last code run.
std::vector<Run> runs_to_last_code(const std::vector<Cell>& cells) {
  std::size_t end = cells.size();
  while (end > 0 && cells[end - 1] != Cell::kCode) --end;
  std::vector<Run> runs;
  for (std::size_t c = 0; c < end;) {
    std::size_t next = c + 1;
    while (next < end && cells[next] == cells[c]) ++next;
    runs.push_back({cells[c], next - c});
    c = next;
  }
  return runs;
}

// The least that the row's description bytes and its code cells the layout turns blank, less
// the fill cells it turns code, can add up to. The layout turns code cells blank (a run it
// shortens splits in two) and fill blank or marked, except that fill just before a code run may
// join it as code: fill before the row's first code left, and fill shorter than
// kShortestShownFill inside a literal. It joins no other runs, and drops what follows the row's
// last code left. So each run finds the row in one of three states: no code left before it
// (leading), some left, or past the last code left (dropped). A code run kept costs
// least_run_cost, one turned all blank its cells and a piece of blank; fill and blank before the
// last code least_run_cost, after it nothing; code after it its cells. Fill turned code costs its
// cells less, and the code run it joins is kept; joined to a code run kept before it too, the two
// may take one piece fewer than apart. The least over every way through the states bounds the
// row.
long least_row_cost(const std::vector<Cell>& cells) {
  const std::vector<Run> runs = runs_to_last_code(cells);
  if (runs.empty()) return 0;
  constexpr long kNone = 1L << 40;
  long leading = 0, kept = kNone, dropped = kNone;
  long joined = kNone;  // the row kept up to the code run after the fill just passed, joined
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    const long length = static_cast<long>(run.length);
    const long cost = least_run_cost(run.kind, run.length);
    dropped = std::min({dropped, leading, kept});
    if (run.kind == Cell::kCode) {
      const long keep = std::min({leading, kept, joined - cost}) + cost;
      leading += length + least_run_cost(Cell::kBlank, run.length);
      kept = std::min(kept + length + least_run_cost(Cell::kBlank, run.length), keep);
      dropped += length;
      joined = kNone;
      continue;
    }
    joined = kNone;
    if (run.kind == Cell::kFill && i + 1 < runs.size()) {
      const long next = least_run_cost(Cell::kCode, runs[i + 1].length);
      joined = leading - length + next;
      if (run.length < kShortestShownFill) joined = std::min(joined, kept - length + next - 1);
    }
    leading += cost;
    kept += cost;
  }
  return std::min({leading, kept, dropped});
}

}  // namespace

// Proof. A layout that holds writes at most one byte of the program's text into each code
// cell it leaves and leaves none empty but those the renderer writes a quote into; the text is
// its opening, x, the joint, the description f and the tail, whose length is x's. The text
// besides f is at least `least_text` (least_laid_out_text), and f at least the description's
// fewest bytes: a line end between rows, and what each run left takes. With B the code cells
// it turns blank and F the fill cells it turns code, code cells + F - B >= least_text + f, so
// code cells >= least_text + (rows - 1) + the sum over rows of (the row's description bytes +
// its code cells turned blank - its fill cells turned code), each term at least least_row_cost.
std::size_t layout_code_cells_needed(const Picture& picture, std::size_t least_text) {
  long needed = static_cast<long>(least_text) +
                static_cast<long>(picture.rows.empty() ? 0 : picture.rows.size() - 1);
  for (const std::vector<Cell>& row : picture.rows) needed += least_row_cost(row);
  return static_cast<std::size_t>(std::max(0L, needed));
}

}  // namespace portrait
