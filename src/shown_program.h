// What a program shows on a terminal: the text it prints at a clock value and which of its
// bytes are fill, the cells that change with the clock.
#ifndef PORTRAIT_SHOWN_PROGRAM_H_
#define PORTRAIT_SHOWN_PROGRAM_H_

#include <cstddef>
#include <string>
#include <vector>

#include "program_logic.h"

namespace portrait {

struct ShownProgram {
  long first_clock = 0;             // the clock value of the first frame
  std::vector<std::string> frames;  // what the program prints at first_clock, first_clock + 1...
  std::vector<bool> is_fill;        // for each byte of a frame: whether it is a fill cell
  int columns = 0, rows = 0;        // the widest line, and the number of lines
};

// The bytes where the program's output differs between clock values 0 and 1023, whose palettes
// share no character: its fill cells.
std::vector<bool> fill_cells(const BuiltInTexts& texts);

// What the program prints at `frames` clock values from `first_clock` on, one a second, with
// its fill cells; run without a compiler.
ShownProgram show_program(const BuiltInTexts& texts, long first_clock, int frames = 1);

}  // namespace portrait

#endif  // PORTRAIT_SHOWN_PROGRAM_H_
