// The command line of portrait: its options, read into what the command does, and its help.
#ifndef PORTRAIT_OPTIONS_H_
#define PORTRAIT_OPTIONS_H_

#include <string>

#include "portrait.h"
#include "render_file.h"
#include "render_look.h"

namespace portrait {

// What the command line asked for.
struct CommandOptions {
  std::string picture_path;
  std::string output_path = "-";  // the program's; "-" is standard output
  bool output_given = false;      // -o was given
  std::string logic_path;         // empty: the built-in logic
  std::string render_path;        // --render's file, or empty
  RenderFormat render_format = RenderFormat::kNone;
  long clock = -1;                                     // --time, or -1 for now
  bool check = false, preview = false, watch = false;  // --watch is a --preview too
  bool verbose = false;                // say the width, the holding and the likeness
  bool help = false, version = false;  // show the help, or the version, and do nothing else
  int frames = 1;
  RenderLook look;
  PortraitOptions build;

  // Whether the program itself is written: unless only a preview or a picture was asked for.
  bool writes_program() const { return output_given || (!preview && render_path.empty()); }
};

// The text of --help.
const char* usage_text();

// The text of --version: the version and the licence.
const char* version_text();

// Prints "portrait: MESSAGE" on standard error, every byte a terminal would act on escaped:
// messages quote file names, arguments and bytes of the picture.
void report(const std::string& message);

// Prints "portrait: MESSAGE (see portrait --help)" to standard error and exits with status 2.
[[noreturn]] void usage_error(const std::string& message);

// Reads the command line, or ends the builder with usage_error.
CommandOptions parse_command_line(int argc, char** argv);

}  // namespace portrait

#endif  // PORTRAIT_OPTIONS_H_
