// portrait: writes a self-printing C++ program laid out in a picture.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "error.h"
#include "file_io.h"
#include "portrait.h"
#include "program_logic.h"
#include "text_picture.h"

namespace {

const char kUsage[] =
    "usage: portrait PICTURE -o OUT.cpp [--time T] [--logic FILE]\n"
    "\n"
    "Writes a C++ program that prints its own source laid out in PICTURE, its\n"
    "fill drawn in two characters taken from the clock. OUT.cpp is the text the\n"
    "program prints at clock value T, so it is reproducible byte for byte.\n"
    "\n"
    "PICTURE is a text picture: ' ' is a blank cell, '.' a fill cell, any other\n"
    "printable character a code cell.\n"
    "\n"
    "options:\n"
    "  -o, --output OUT.cpp  where to write the program (replaced only by a checked one)\n"
    "  --time T              clock value in seconds to print at (default: now)\n"
    "  --logic FILE          the program's readable logic (default: the one in the tree)\n"
    "  -h, --help            show this help\n";

[[noreturn]] void usage_error(const std::string& message) {
  std::fprintf(stderr, "portrait: %s (see portrait --help)\n", message.c_str());
  std::exit(2);
}

long parse_time(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end || errno || value < 0) {
    usage_error("--time wants a non-negative whole number of seconds, not '" + text + "'");
  }
  return static_cast<long>(value);
}

}  // namespace

int main(int argc, char** argv) {
  std::string picture_path, output_path, logic_path = portrait::program_logic_path();
  long clock = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage_error(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "-o" || arg == "--output") {
      output_path = value();
    } else if (arg == "--time") {
      clock = parse_time(value());
    } else if (arg == "--logic") {
      logic_path = value();
    } else if (arg.size() > 1 && arg[0] == '-') {
      usage_error("unknown option " + arg);
    } else if (picture_path.empty()) {
      picture_path = arg;
    } else {
      usage_error("only one PICTURE, please; '" + arg + "' is a second one");
    }
  }
  if (picture_path.empty()) usage_error("name a PICTURE");
  if (output_path.empty()) usage_error("name the output with -o OUT.cpp");
  if (clock < 0) clock = static_cast<long>(time(nullptr));

  try {
    const std::string logic = portrait::read_file(logic_path);
    const portrait::Picture picture =
        portrait::parse_text_picture(portrait::read_file(picture_path), picture_path);
    const portrait::BuiltProgram built =
        portrait::build_program(picture, logic, logic_path, clock);
    portrait::write_file_atomically(output_path, built.source);
  } catch (const portrait::PortraitError& error) {
    std::fprintf(stderr, "portrait: %s\n", error.what());
    return 2;
  }
  return 0;
}
