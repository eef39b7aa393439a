// The readable logic of the program, compiled into the builder so that it can
// run the program without a compiler, and so that tests can call it by name.
#ifndef PORTRAIT_PROGRAM_LOGIC_H_
#define PORTRAIT_PROGRAM_LOGIC_H_

#include <cstddef>
#include <functional>
#include <string>

#include "buffer_size.h"

namespace portrait {

// The logic's state and functions under their own names, for tests. The
// logic keeps them static, so they are reached through these references.
struct LogicByName {
  char *&source_cursor, *&picture_end, *&output_cursor, *&picture_begin;
  int &text_key, &line_start, &in_literal, &fill_counter;
  char *source_buffer, *output_buffer, *x, *f;
  void (*append_text)(const char* text);
  void (*render_picture)();
};
LogicByName logic_by_name();

// The four built-in texts of a program and its tail key.
struct BuiltInTexts {
  std::string opening_template;
  std::string x;
  std::string joint_literal;
  std::string f;
  int tail_key = 0;
  std::size_t buffer_size = kLeastBufferSize;  // the bound of the program's two buffers
};

// The largest buffers the builder can run a program with.
constexpr std::size_t kLargestBufferSize = (std::size_t{1} << 20) + 4096;

// What one run of the program did.
struct ProgramRun {
  std::string printed;                             // everything written to standard output
  std::string program_text;                        // the assembled program text
  std::size_t picture_begin = 0, picture_end = 0;  // bounds of the picture bytes in it
  int exit_status = 0;
};

// Runs the program's main on these texts with the clock at `clock`.
ProgramRun run_program_logic(const BuiltInTexts& texts, long clock);

// What a run printed at one clock value; the text lasts until the next run.
using PrintedAtClock = std::function<void(long clock, const std::string& printed)>;

// Runs the program's main on these texts once for each clock value from `first_clock` up to
// `end_clock`, each run from a fresh process's state, and hands `visit` what each printed. The
// texts are measured against the buffers once, for all the runs.
void run_program_logic_at_clocks(const BuiltInTexts& texts, long first_clock, long end_clock,
                                 const PrintedAtClock& visit);

// The bytes append_text keeps of `text` under key 0, as the program reads its texts.
std::string kept_text(const std::string& text);

// Restores every piece of the logic's state to zero, as at the start of a process.
void reset_program_logic();

// The path of the readable logic in the source tree.
std::string program_logic_path();

// The text of the readable logic this builder was built from, so that the
// command needs no file beside it; the name errors give it is kBuiltInLogicName.
std::string built_in_logic();
constexpr char kBuiltInLogicName[] = "program/selfportrait_logic.inc";

}  // namespace portrait

#endif  // PORTRAIT_PROGRAM_LOGIC_H_
