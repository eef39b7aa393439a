/*
 * Shows a program's output either once or reprinted about once a second until a signal or a failed
 * write ends the loop. Each watching pass computes the clock, runs the program logic for it, cuts
 * the frame to the terminal and writes it over the previous one. The signal handler only sets a
 * flag that the loop tests between frames, so the screen and the former handlers are put back in
 * ordinary code before the signal is raised again.
 */
#include "preview.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "error.h"
#include "terminal.h"

namespace portrait {

namespace {

constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kUnclipped = 1 << 20;

volatile sig_atomic_t ending_signal = 0;

// Notes the signal; the loop of watch_preview restores the screen and then lets it end us.
void note_signal(int signal_number) { ending_signal = signal_number; }

// Writes all of `text` to standard output, unbuffered, going on after interruptions.
bool write_all(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // A write may take fewer bytes than offered, so the loop moves on by what was taken: after 100
    // of 250 bytes the next call offers 150.
    const ssize_t wrote = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Sleeps until the clock's next whole second, or until a signal comes.
void sleep_to_next_second() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  timespec rest{0, 1000000000L - now.tv_nsec};
  nanosleep(&rest, nullptr);
}

}  // namespace

void print_preview(const ShownProgram& shown, bool colour) {
  const std::string text = coloured_frame(shown.frames.front(), shown.is_fill, colour);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout)) {
    throw PortraitError(std::string("standard output: cannot write: ") + std::strerror(errno));
  }
}

std::string fitted_frame(const std::string& frame, const std::vector<bool>& is_fill, bool colour,
                         int columns, int rows) {
  std::string shown;
  std::vector<bool> shown_fill;
  int row = 0, column = 0;
  // The last row stays free because a newline written there would scroll the screen: with 24 rows
  // at most 23 lines are kept.
  for (std::size_t i = 0; i < frame.size() && row < rows - 1; ++i) {
    if (frame[i] == '\n') {
      shown += "\x1b[K";
      shown_fill.resize(shown.size(), false);
      shown += '\n';
      shown_fill.push_back(false);
      ++row;
      column = 0;
    } else if (column++ < columns) {
      shown += frame[i];
      // The mask grows byte for byte with the text, escape sequences included, since clipping and
      // added bytes shift positions away from those in `frame`.
      shown_fill.push_back(i < is_fill.size() && is_fill[i]);
    }
  }
  return coloured_frame(shown, shown_fill, colour) + "\x1b[J";
}

void watch_preview(const BuiltInTexts& texts, long first_clock, bool colour) {
  if (!isatty(STDOUT_FILENO)) {
    throw PortraitError(
        "--watch: standard output is not a terminal; leave out --watch, or run "
        "it in one");
  }
  struct sigaction noting {
  }, saved[3];
  noting.sa_handler = note_signal;
  sigemptyset(&noting.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kEndingSignals[i], &noting, &saved[i]);
  const std::vector<bool> is_fill = fill_cells(texts);
  const time_t start = time(nullptr);
  bool written = write_all(kEnterScreen);
  while (written && !ending_signal) {
    // A terminal that does not say its size is shown all of the program.
    int columns = kUnclipped, rows = kUnclipped;
    terminal_size(STDOUT_FILENO, columns, rows);
    // Taken from elapsed time and not from a count of frames, so a slow frame skips a second
    // rather than falling behind.
    const long clock = first_clock + static_cast<long>(time(nullptr) - start);
    const std::string frame = run_program_logic(texts, clock).printed;
    written = write_all("\x1b[H" + fitted_frame(frame, is_fill, colour, columns, rows));
    if (written) sleep_to_next_second();
  }
  write_all(kLeaveScreen);
  for (int i = 0; i < 3; ++i) sigaction(kEndingSignals[i], &saved[i], nullptr);
  // Raised after the former handlers are back, so under the default action the process ends by
  // this very signal, as its parent can see.
  if (ending_signal) raise(ending_signal);
  if (!written) {
    throw PortraitError(std::string("standard output: cannot write: ") + std::strerror(errno));
  }
}

}  // namespace portrait
