/*
 * Asks the descriptor whether it is a terminal and how large, and wraps runs of fill in colour
 * sequences.
 */
#include "terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

namespace portrait {

bool wants_colour(int fd) {
  const char* no_colour = std::getenv("NO_COLOR");
  return isatty(fd) && !(no_colour && *no_colour);
}

std::string coloured_frame(const std::string& frame, const std::vector<bool>& is_fill,
                           bool colour) {
  if (!colour) return frame;
  std::string out;
  out.reserve(frame.size() + frame.size() / 4);
  bool in_fill = false;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // Bytes beyond the end of is_fill count as plain.
    const bool fill = i < is_fill.size() && is_fill[i];
    // A sequence is written only where the state changes, so a run of fill costs two however long
    // it is.
    if (fill != in_fill) out += fill ? kFillColour : kPlainColour;
    in_fill = fill;
    out += frame[i];
  }
  if (in_fill) out += kPlainColour;
  return out;
}

bool terminal_size(int fd, int& columns, int& rows) {
  winsize size{};
  // The call can succeed and still report zero cells.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

}  // namespace portrait
