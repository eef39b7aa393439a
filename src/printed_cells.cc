/*
 * Compares several prints of one program position by position to sort its characters into fill,
 * code and blank. The prints are split into lines and checked for equal shape first, because the
 * comparison afterwards indexes them without bounds checks. Each row is then classified, has its
 * closing plus marks turned into fill, and joins a picture that is trimmed at the end.
 */
#include "printed_cells.h"

#include <cstddef>

#include "error.h"

namespace portrait {
namespace {

// Makes fill of the plus marks that close a run of fill inside a string literal on both sides
// (see LayoutRun::kMarkedFill): they print the same at every clock value.
void mark_plus_marks(std::vector<Cell>& cells, const std::string& line) {
  for (std::size_t start = 0; start < cells.size();) {
    if (cells[start] != Cell::kFill) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < cells.size() && cells[end] == Cell::kFill) ++end;
    // In `a+<<+b` the run is columns 2 to 3, so the marks at 1 and 4 become fill; a run touching
    // either end of the line has no pair and stays as it is.
    if (start > 0 && end < cells.size() && line[start - 1] == '+' && line[end] == '+') {
      cells[start - 1] = cells[end] = Cell::kFill;
    }
    // Going on after the closing mark keeps it from being read as the start of a new run, yet the
    // next run can still use it as its opening mark.
    start = end + 1;
  }
}

}  // namespace

std::vector<std::string> frame_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

Picture printed_cells(const std::vector<PrintedText>& prints) {
  if (prints.size() < 2) {
    throw PortraitError(
        "give the program's prints at two clock values or more: one print cannot tell its fill "
        "from its code");
  }
  std::vector<std::vector<std::string>> lines;
  for (const PrintedText& print : prints) lines.push_back(frame_lines(print.text));
  const PrintedText& first = prints[0];
  for (std::size_t p = 1; p < prints.size(); ++p) {
    const std::string other = printable(prints[p].path);
    if (lines[p].size() != lines[0].size()) {
      throw PortraitError(other + " has " + std::to_string(lines[p].size()) + " lines and " +
                          printable(first.path) + " " + std::to_string(lines[0].size()) +
                          "; give prints of one program");
    }
    for (std::size_t row = 0; row < lines[0].size(); ++row) {
      if (lines[p][row].size() != lines[0][row].size()) {
        throw PortraitError(other + ":" + std::to_string(row + 1) + ": the line has " +
                            std::to_string(lines[p][row].size()) + " characters and " +
                            printable(first.path) + "'s " + std::to_string(lines[0][row].size()) +
                            "; give prints of one program");
      }
    }
  }
  Picture picture;
  for (std::size_t row = 0; row < lines[0].size(); ++row) {
    std::vector<Cell>& cells = picture.rows.emplace_back();
    for (std::size_t column = 0; column < lines[0][row].size(); ++column) {
      const char shown = lines[0][row][column];
      bool changes = false;
      // Comparing with the first print is enough: if two later prints differ, at least one of them
      // differs from it.
      for (std::size_t p = 1; p < prints.size(); ++p) changes |= lines[p][row][column] != shown;
      cells.push_back(changes ? Cell::kFill : shown == ' ' ? Cell::kBlank : Cell::kCode);
    }
    mark_plus_marks(cells, lines[0][row]);
  }
  trim_picture(picture);
  return picture;
}

}  // namespace portrait
