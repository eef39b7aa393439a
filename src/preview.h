// --preview: what the program prints, shown without writing it or compiling it; with --watch,
// shown again every second in the terminal's alternate screen.
#ifndef PORTRAIT_PREVIEW_H_
#define PORTRAIT_PREVIEW_H_

#include <string>

#include "program_logic.h"
#include "shown_program.h"

namespace portrait {

// Writes the first frame to standard output, its fill coloured when `colour`; throws
// PortraitError when it cannot be written.
void print_preview(const ShownProgram& shown, bool colour);

// The part of a frame that fits a terminal of `columns` x `rows` cells, a line for each row
// but the last, each line cleared to its end: what one second of --watch writes after going
// home. The fill is coloured when `colour`.
std::string fitted_frame(const std::string& frame, const std::vector<bool>& is_fill, bool colour,
                         int columns, int rows);

// Shows the program at `first_clock` and then at each next second, reprinted in place in the
// alternate screen of the terminal at standard output, until SIGINT, SIGTERM or SIGHUP; the
// screen is restored before the signal ends the builder. Throws PortraitError when standard
// output is not a terminal.
void watch_preview(const BuiltInTexts& texts, long first_clock, bool colour);

}  // namespace portrait

#endif  // PORTRAIT_PREVIEW_H_
