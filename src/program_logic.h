// The readable logic of the program, compiled into the builder so that it can
// run the program without a compiler, and so that tests can call it by name.
#ifndef PORTRAIT_PROGRAM_LOGIC_H_
#define PORTRAIT_PROGRAM_LOGIC_H_

#include <string>

namespace selfportrait_logic {
typedef char _;
extern _ *source_cursor, *picture_end, *output_cursor, *picture_begin, x[], f[];
extern int text_key, line_start, in_literal, fill_counter;
extern _ source_buffer[10000], output_buffer[10000];
void append_text(const _* text);
void render_picture();
}  // namespace selfportrait_logic

namespace portrait {

// The four built-in texts of a program and its tail key.
struct BuiltInTexts {
  std::string opening_template;
  std::string x;
  std::string joint_literal;
  std::string f;
  int tail_key = 0;
};

// What one run of the program did.
struct ProgramRun {
  std::string printed;       // everything written to standard output
  std::string program_text;  // the assembled program text
  std::size_t picture_begin = 0, picture_end = 0;  // bounds of the picture bytes in it
  int exit_status = 0;
};

// Runs the program's main on these texts with the clock at `clock`.
ProgramRun run_program_logic(const BuiltInTexts& texts, long clock);

// The bytes append_text keeps of `text` under key 0, as the program reads its texts.
std::string kept_text(const std::string& text);

// Restores every piece of the logic's state to zero, as at the start of a process.
void reset_program_logic();

// The path of the readable logic in the source tree.
std::string program_logic_path();

}  // namespace portrait

#endif  // PORTRAIT_PROGRAM_LOGIC_H_
