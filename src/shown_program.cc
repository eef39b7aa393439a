/*
 * Runs the program's logic to collect its frames, and finds the fill by comparing two further runs
 * byte by byte; the first frame alone sets the picture's size.
 */
#include "shown_program.h"

#include <algorithm>

#include "error.h"
#include "printed_cells.h"

namespace portrait {

std::vector<bool> fill_cells(const BuiltInTexts& texts) {
  const std::string first = run_program_logic(texts, 0).printed;
  const std::string last = run_program_logic(texts, 1023).printed;
  // The comparison pairs bytes by index, so texts of unequal length would misalign or be read past
  // their end.
  if (first.size() != last.size()) {
    throw PortraitError(
        "the program prints texts of different lengths at clock values 0 and "
        "1023, so its fill cannot be told; check the logic given with --logic");
  }
  std::vector<bool> fill(first.size());
  for (std::size_t i = 0; i < first.size(); ++i) fill[i] = first[i] != last[i];
  return fill;
}

ShownProgram show_program(const BuiltInTexts& texts, long first_clock, int frames) {
  ShownProgram shown;
  shown.first_clock = first_clock;
  shown.is_fill = fill_cells(texts);
  // A count of 0 or less is raised to 1, because front() below needs a frame.
  run_program_logic_at_clocks(
      texts, first_clock, first_clock + std::max(frames, 1),
      [&](long, const std::string& printed) { shown.frames.push_back(printed); });
  for (const std::string& line : frame_lines(shown.frames.front())) {
    // Width is counted in bytes, so a two-byte UTF-8 character adds 2.
    shown.columns = std::max(shown.columns, static_cast<int>(line.size()));
    ++shown.rows;
  }
  return shown;
}

}  // namespace portrait
