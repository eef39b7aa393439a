#include "shown_program.h"

#include <algorithm>

#include "error.h"

namespace portrait {

std::vector<bool> fill_cells(const BuiltInTexts& texts) {
  const std::string first = run_program_logic(texts, 0).printed;
  const std::string last = run_program_logic(texts, 1023).printed;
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
  run_program_logic_at_clocks(
      texts, first_clock, first_clock + std::max(frames, 1),
      [&](long, const std::string& printed) { shown.frames.push_back(printed); });
  for (const std::string& line : frame_lines(shown.frames.front())) {
    shown.columns = std::max(shown.columns, static_cast<int>(line.size()));
    ++shown.rows;
  }
  return shown;
}

std::vector<std::string> frame_lines(const std::string& frame) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < frame.size()) {
    std::size_t end = frame.find('\n', begin);
    if (end == std::string::npos) end = frame.size();
    lines.push_back(frame.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

}  // namespace portrait
