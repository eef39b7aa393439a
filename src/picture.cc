/*
 * Each function walks the rows afresh and keeps no state, so a picture may be changed freely
 * between calls.
 */
#include "picture.h"

#include <algorithm>

namespace portrait {

std::size_t count_cells(const Picture& picture, Cell kind) {
  std::size_t count = 0;
  for (const auto& row : picture.rows) count += std::count(row.begin(), row.end(), kind);
  return count;
}

std::size_t picture_width(const Picture& picture) {
  std::size_t width = 0;
  for (const auto& row : picture.rows) width = std::max(width, row.size());
  return width;
}

// An empty row still gives its newline, while a picture without rows gives an empty string.
std::string draw_picture(const Picture& picture) {
  std::string drawing;
  for (const auto& row : picture.rows) {
    for (Cell cell : row) drawing += cell == Cell::kCode ? '#' : cell == Cell::kFill ? '.' : ' ';
    drawing += '\n';
  }
  return drawing;
}

void trim_picture(Picture& picture) {
  auto& rows = picture.rows;
  for (auto& row : rows) {
    while (!row.empty() && row.back() == Cell::kBlank) row.pop_back();
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  // All-blank rows are empty by now, so this finds the first row with ink; blank rows between
  // inked ones stay.
  auto first = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return !row.empty(); });
  rows.erase(rows.begin(), first);
}

}  // namespace portrait
