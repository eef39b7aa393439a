/*
 * Reworks a grid of blank, code and fill cells so that more of it can be code: strokes grow
 * sideways, enclosed blanks fill up, or whole rows of code go around the figure. Each way reads
 * its picture and returns a new one, with no state shared between calls. The plate and the bands
 * lay out their middle rows first, then pass them to one helper that adds rows until a target is
 * met; thickening and filling take no target and make one change whatever count results. Counting
 * connected ink before and after thickening tells whether shapes ran together.
 */
#include "holding.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace portrait {

// There is no default case, so a compiler that checks switches can point out an enumerator added
// without words. A value outside the enumerators also ends at the last return.
const char* holding_in_words(Holding holding) {
  switch (holding) {
    case Holding::kAsDrawn:
      break;
    case Holding::kThickened:
      return "strokes a cell thicker";
    case Holding::kThickenedTwice:
      return "strokes two cells thicker";
    case Holding::kInteriorsFilled:
      return "enclosed areas filled";
    case Holding::kPlate:
      return "cut out of a plate";
    case Holding::kBanded:
      return "set between bands of code";
  }
  return "as drawn";
}

// Scans for ink not yet seen and floods out from it with an explicit stack, so a large part cannot
// exhaust the call stack.
int ink_parts(const Picture& picture, std::size_t least_cells) {
  const std::size_t rows = picture.rows.size();
  std::vector<std::vector<bool>> seen(rows);
  for (std::size_t y = 0; y < rows; ++y) seen[y].assign(picture.rows[y].size(), false);
  // Rows may differ in length, so x is checked against its own row, and only after y is known to
  // be in range.
  const auto unseen_ink = [&](std::size_t y, std::size_t x) {
    return y < rows && x < picture.rows[y].size() && !seen[y][x] &&
           picture.rows[y][x] != Cell::kBlank;
  };
  int parts = 0;
  std::vector<std::pair<std::size_t, std::size_t>> reached;
  for (std::size_t y = 0; y < rows; ++y) {
    for (std::size_t x = 0; x < picture.rows[y].size(); ++x) {
      if (!unseen_ink(y, x)) continue;
      // Every cell of the part through (x, y), each once: above the first row or left of the
      // first column, the index wraps past every row and column and is no cell.
      std::size_t size = 0;
      // Cells are marked when pushed, not when popped; otherwise a cell with two inked neighbours
      // could be pushed twice and counted twice in size.
      seen[y][x] = true;
      reached.assign(1, {y, x});
      while (!reached.empty()) {
        const auto [cy, cx] = reached.back();
        reached.pop_back();
        ++size;
        const std::pair<std::size_t, std::size_t> beside[] = {
            {cy + 1, cx}, {cy - 1, cx}, {cy, cx + 1}, {cy, cx - 1}};
        for (const auto& [ny, nx] : beside) {
          if (!unseen_ink(ny, nx)) continue;
          seen[ny][nx] = true;
          reached.push_back({ny, nx});
        }
      }
      // The comparison adds 1 or 0. A part too small to count has still been marked seen, so the
      // scan does not start on it again.
      parts += size >= least_cells;
    }
  }
  return parts;
}

bool fuses_its_parts(const Picture& drawn, const Picture& thickened) {
  // Doubling avoids the rounding of a halved count: 6 parts left as 3 give 6 < 6, not fused, while
  // 6 left as 2 give 4 < 6, fused. A drawing with no part large enough is never fused.
  return 2 * ink_parts(thickened, kLeastPartCells) < ink_parts(drawn, kLeastPartCells);
}

Picture thicken_strokes(const Picture& picture) {
  Picture thick = picture;
  for (std::size_t r = 0; r < picture.rows.size(); ++r) {
    const auto& row = picture.rows[r];
    auto& out = thick.rows[r];
    // The extra column gives a stroke ending at the row's last cell room to grow right. Nothing is
    // added on the left, so a stroke in column 0 grows only rightwards.
    out.resize(row.size() + 1, Cell::kBlank);
    for (std::size_t c = 0; c < out.size(); ++c) {
      if (c < row.size() && row[c] != Cell::kBlank) continue;
      // Neighbours are read from the untouched input row, not from out; otherwise a cell just
      // turned to code would spread on along the whole row. Fill neither spreads nor is
      // overwritten.
      const bool left = c > 0 && row[c - 1] == Cell::kCode;
      const bool right = c + 1 < row.size() && row[c + 1] == Cell::kCode;
      if (left || right) out[c] = Cell::kCode;
    }
  }
  trim_picture(thick);
  return thick;
}

Picture fill_enclosed_interiors(const Picture& picture) {
  // Flood the blank and fill cells from a frame one cell outside the picture.
  const std::size_t rows = picture.rows.size() + 2, width = picture_width(picture) + 2;
  auto open = [&](std::size_t r, std::size_t c) {
    if (r == 0 || c == 0 || r + 1 == rows || c + 1 == width) return true;
    const auto& row = picture.rows[r - 1];
    // Positions past the end of a short row count as blank, so the flood can come in through them.
    return c - 1 >= row.size() || row[c - 1] != Cell::kCode;
  };
  std::vector<bool> outside(rows * width, false);
  std::vector<std::size_t> stack{0};
  outside[0] = true;
  while (!stack.empty()) {
    const std::size_t i = stack.back();
    stack.pop_back();
    const std::size_t r = i / width, c = i % width;
    const std::size_t next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
    for (const auto& n : next) {
      if (n[0] >= rows || n[1] >= width) continue;  // wrapped below zero, or past the frame
      const std::size_t j = n[0] * width + n[1];
      if (!outside[j] && open(n[0], n[1])) {
        outside[j] = true;
        stack.push_back(j);
      }
    }
  }
  Picture filled = picture;
  for (std::size_t r = 0; r < picture.rows.size(); ++r) {
    auto& row = filled.rows[r];
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Fill lets the flood through but is itself kept, even when enclosed.
      if (row[c] == Cell::kBlank && !outside[(r + 1) * width + c + 1]) row[c] = Cell::kCode;
    }
  }
  return filled;
}

namespace {

// The rows `middle`, `width` cells each, between whole rows of code above and below: at least
// one each, then one more above and below in turn until there are `code_cells` code cells.
Picture between_rows_of_code(std::vector<std::vector<Cell>> middle, int width,
                             std::size_t code_cells) {
  std::size_t code = 0;
  for (const auto& row : middle)
    code += static_cast<std::size_t>(std::count(row.begin(), row.end(), Cell::kCode));
  int above = 1, below = 1;
  // The first row above and below is counted before the loop, matching above and below starting at
  // 1. With 22 code cells in all, width 7 and 26 wanted, one row above makes 29 and the loop
  // stops.
  code += 2 * static_cast<std::size_t>(width);
  while (code < code_cells) {
    (above <= below ? above : below) += 1;
    code += static_cast<std::size_t>(width);
  }
  Picture framed;
  const std::vector<Cell> solid(static_cast<std::size_t>(width), Cell::kCode);
  framed.rows.assign(static_cast<std::size_t>(above), solid);
  framed.rows.insert(framed.rows.end(), middle.begin(), middle.end());
  framed.rows.insert(framed.rows.end(), static_cast<std::size_t>(below), solid);
  return framed;
}

}  // namespace

Picture cut_out_of_plate(const Picture& picture, int width, std::size_t code_cells) {
  const int inner = static_cast<int>(picture_width(picture));
  // Fill is kept where it is a detail; a picture of mostly fill would leave the plate no code.
  const bool keep_fill = 4 * count_cells(picture, Cell::kFill) <= count_cells(picture, Cell::kCode);
  // A picture wider than asked starts at column 0 and widens the plate instead, which keeps left +
  // c inside the row. An odd spare column goes to the right: 3 cells in 6 leave 1 on the left and
  // 2 on the right.
  const int left = std::max(0, (width - inner) / 2);
  const int plate_width = std::max(width, inner);
  std::vector<std::vector<Cell>> middle;
  for (const auto& row : picture.rows) {
    // Starting from solid code also covers the cells that a short picture row lacks, which count
    // as blank and so become code.
    std::vector<Cell> out(static_cast<std::size_t>(plate_width), Cell::kCode);
    for (std::size_t c = 0; c < row.size(); ++c) {
      out[left + c] = row[c] == Cell::kCode                ? Cell::kBlank
                      : row[c] == Cell::kFill && keep_fill ? Cell::kFill
                                                           : Cell::kCode;
    }
    middle.push_back(std::move(out));
  }
  return between_rows_of_code(std::move(middle), plate_width, code_cells);
}

Picture set_between_bands(const Picture& picture, int width, std::size_t code_cells) {
  const int inner = static_cast<int>(picture_width(picture));
  const int band_width = std::max(width, inner);
  // The band is at least as wide as the picture, so this offset cannot be negative and the copied
  // rows fit.
  const int left = (band_width - inner) / 2;
  std::vector<std::vector<Cell>> middle;
  // The blank between the picture and the bands, then the picture's rows.
  const std::vector<Cell> margin(static_cast<std::size_t>(band_width), Cell::kBlank);
  middle.assign(kBandGap, margin);
  for (const auto& row : picture.rows) {
    std::vector<Cell> out = margin;
    std::copy(row.begin(), row.end(), out.begin() + left);
    middle.push_back(std::move(out));
  }
  middle.insert(middle.end(), kBandGap, margin);
  // The gap rows are blank and add nothing to the count, so only the figure's own code and the
  // bands go towards code_cells.
  Picture banded = between_rows_of_code(std::move(middle), band_width, code_cells);
  trim_picture(banded);
  return banded;
}

}  // namespace portrait
