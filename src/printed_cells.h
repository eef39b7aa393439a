// The cells of a program as it printed itself: what the program shows, told apart without the
// builder that made it, from what it prints at different clock values.
#ifndef PORTRAIT_PRINTED_CELLS_H_
#define PORTRAIT_PRINTED_CELLS_H_

#include <string>
#include <vector>

#include "picture.h"

namespace portrait {

// The lines of what a program printed, without their line ends; a last line with no end is a
// line too.
std::vector<std::string> frame_lines(const std::string& text);

// What one program printed at one clock value, and the file it was read from, for messages.
struct PrintedText {
  std::string path;
  std::string text;
};

// The picture the prints of one program show: a character that differs between any two of them
// is a fill cell (its characters come from the clock), and so are the plus marks that close
// such a run on both sides (a fill run inside a string literal prints so); a blank in all of them
// is a blank cell, any other character a code cell. Trailing blanks and blank rows at either end
// are trimmed. Prints at clock values whose fill characters differ tell every fill cell; where a
// fill cell happens to show one character at all of them it is taken for code; fill the program
// prints blank is blank. Throws PortraitError, naming the file and the line, unless there are two
// prints or more whose lines agree in number and length.
Picture printed_cells(const std::vector<PrintedText>& prints);

}  // namespace portrait

#endif  // PORTRAIT_PRINTED_CELLS_H_
