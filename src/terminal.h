// Showing a program on a terminal: whether to colour, and the fill drawn in a colour.
#ifndef PORTRAIT_TERMINAL_H_
#define PORTRAIT_TERMINAL_H_

#include <string>
#include <vector>

namespace portrait {

// The escape sequences that start the fill's colour and return to the terminal's own.
constexpr char kFillColour[] = "\x1b[33m";
constexpr char kPlainColour[] = "\x1b[0m";

// Whether what goes to the descriptor `fd` is coloured: only on a terminal, and not when the
// environment sets NO_COLOR to anything but the empty string.
bool wants_colour(int fd);

// The frame with each run of fill cells (is_fill, byte by byte) between kFillColour and
// kPlainColour; with `colour` false, the frame as it is.
std::string coloured_frame(const std::string& frame, const std::vector<bool>& is_fill, bool colour);

// The size of the terminal at `fd`, in cells; false when it is not one or does not say.
bool terminal_size(int fd, int& columns, int& rows);

}  // namespace portrait

#endif  // PORTRAIT_TERMINAL_H_
