// portrait: writes a self-printing C++ program laid out in a picture.
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "compile_check.h"
#include "error.h"
#include "file_io.h"
#include "portrait.h"
#include "program_logic.h"

namespace {

const char kUsage[] =
    "usage: portrait [options] PICTURE [-o OUT.cpp]\n"
    "\n"
    "Writes a C++ program that prints its own source laid out in PICTURE, its\n"
    "fill drawn in two characters taken from the clock, to standard output or to\n"
    "OUT.cpp. What it writes is the text the program prints at clock value T, so\n"
    "it is reproducible byte for byte, and it is written only once it passed the\n"
    "builder's check (and --check, when given); otherwise nothing is written.\n"
    "\n"
    "PICTURE is an image (PNG, JPEG, GIF, WebP, TIFF, SVG, HEIF/AVIF, PBM/PGM/PPM;\n"
    "told by content, not by name) or a text picture. An image is drawn as its\n"
    "figure (what is not transparent or the colour at its border) in code, fill\n"
    "and blank cells, regions of different colour apart (with --levels or\n"
    "--invert by lightness: dark code, middle tones fill, light blank), at the\n"
    "narrowest width that holds the program. In a text picture ' ' is a blank\n"
    "cell, '.' a fill cell, any other printable character a code cell; it is\n"
    "used as drawn, or scaled up like an image when it has too few code cells\n"
    "(or with --width).\n"
    "\n"
    "options:\n"
    "  -o, --output OUT.cpp  where to write the program; - or no -o: standard output. An\n"
    "                        existing OUT.cpp (or what its symbolic link leads to) is\n"
    "                        replaced whole, keeping its mode; it must be a regular file\n"
    "                        and not the picture\n"
    "  --time T              clock value in seconds to print at (default: now)\n"
    "  --width N             width in cells to scale to (default: the narrowest that fits,\n"
    "                        80 or fewer where the picture allows)\n"
    "  --max-width N         the widest the default may go (default: 160); a picture that\n"
    "                        needs more is refused\n"
    "  --levels LOW,HIGH     lightness thresholds in 0..1 between code, fill and blank\n"
    "                        (default: adapted to each image)\n"
    "  --invert              light parts of the image become code (for light-on-dark art)\n"
    "  --max-pixels N        refuse images with more pixels than N (default 100000000)\n"
    "  --check               first build the program with $CXX (default c++) and as C\n"
    "                        with $CC (default cc), run both and compare what they print\n"
    "                        with what the builder predicted; CXX and CC are split into\n"
    "                        words at blanks (no shell is run), and the builds are made\n"
    "                        in $TMPDIR (default /tmp)\n"
    "  --logic FILE          the program's readable logic (default: the one built in)\n"
    "  -h, --help            show this help and exit\n"
    "  --version             show the version and exit\n"
    "  --                    end of options: what follows is the PICTURE\n"
    "\n"
    "A long option's value may also be given as --option=VALUE. A picture may have\n"
    "at most 256 MB, the logic 1 MB.\n"
    "\n"
    "Exit status: 0 on success, 1 when --check fails, 2 for bad input or usage, a\n"
    "picture that cannot hold the program, or output that cannot be written.\n";

// Prints a message on standard error, every byte a terminal would act on escaped: messages
// quote file names, arguments and bytes of the picture.
void report(const std::string& message) {
  std::fprintf(stderr, "portrait: %s\n", portrait::printable(message).c_str());
}

[[noreturn]] void usage_error(const std::string& message) {
  report(message + " (see portrait --help)");
  std::exit(2);
}

long parse_number(const std::string& option, const std::string& text, long least, long most) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end || errno || value < least || value > most) {
    usage_error(option + " wants a whole number from " + std::to_string(least) + " to " +
                std::to_string(most) + ", not '" + text + "'");
  }
  return static_cast<long>(value);
}

void parse_levels(const std::string& text, portrait::CellOptions& cells) {
  const std::size_t comma = text.find(',');
  char* end = nullptr;
  bool ok = comma != std::string::npos;
  // strtod leaves `end` in the string it reads, so each part is kept while it is looked at.
  if (ok) {
    const std::string low = text.substr(0, comma);
    cells.low = std::strtod(low.c_str(), &end);
    ok = *end == '\0' && !low.empty();
  }
  if (ok) {
    const std::string high = text.substr(comma + 1);
    cells.high = std::strtod(high.c_str(), &end);
    ok = *end == '\0' && !high.empty();
  }
  if (!ok || !(0 <= cells.low && cells.low <= cells.high && cells.high <= 1)) {
    usage_error("--levels wants LOW,HIGH with 0 <= LOW <= HIGH <= 1, not '" + text + "'");
  }
  cells.has_levels = true;
}

// Writes the program to standard output, or reports why it could not.
void write_standard_output(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout)) {
    throw portrait::PortraitError(std::string("standard output: cannot write: ") +
                                  std::strerror(errno));
  }
}

}  // namespace

// The command, but for running out of memory; `doing` says what it was doing, for that message.
int run_portrait(int argc, char** argv, std::string& doing) {
  std::string picture_path, output_path = "-", logic_path;
  long clock = -1;
  bool check = false, options_ended = false;
  portrait::PortraitOptions options;
  portrait::FitOptions& fit = options.fit;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
      if (!picture_path.empty()) {
        usage_error("only one PICTURE, please; '" + arg + "' is a second one");
      }
      picture_path = arg;
      continue;
    }
    // --option=VALUE is --option VALUE.
    const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const bool attached = equals != std::string::npos;
    const std::string attached_value = attached ? arg.substr(equals + 1) : "";
    if (attached) arg.resize(equals);
    bool took_value = false;
    auto value = [&]() -> std::string {
      took_value = true;
      if (attached) return attached_value;
      if (i + 1 >= argc) usage_error(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--") {
      options_ended = true;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::fputs("portrait " PORTRAIT_VERSION "\n", stdout);
      return 0;
    } else if (arg == "-o" || arg == "--output") {
      output_path = value();
      if (output_path.empty()) usage_error(arg + " wants a path, or - for standard output");
    } else if (arg == "--time") {
      clock = parse_number(arg, value(), 0, 1L << 62);
    } else if (arg == "--width") {
      fit.columns = static_cast<int>(parse_number(arg, value(), 1, 1000));
    } else if (arg == "--max-width") {
      fit.max_columns = static_cast<int>(parse_number(arg, value(), 1, 1000));
    } else if (arg == "--levels") {
      parse_levels(value(), fit.cells);
    } else if (arg == "--max-pixels") {
      options.max_pixels = parse_number(arg, value(), 1, 1L << 40);
    } else if (arg == "--invert") {
      fit.cells.invert = true;
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--logic") {
      logic_path = value();
    } else {
      usage_error("unknown option " + arg);
    }
    if (attached && !took_value) usage_error(arg + " takes no value");
  }
  if (picture_path.empty()) usage_error("name a PICTURE");
  options.clock = clock >= 0 ? clock : static_cast<long>(time(nullptr));

  std::vector<portrait::InputFile> inputs = {{picture_path, "the picture"}};
  if (!logic_path.empty()) inputs.push_back({logic_path, "the logic"});
  portrait::BuiltProgram built;
  try {
    // Refused before the work, not after it.
    if (output_path != "-") portrait::check_output(output_path, inputs);
    doing = "reading " + (logic_path.empty() ? picture_path : logic_path);
    const portrait::ReadableLogic logic =
        logic_path.empty()
            ? portrait::ReadableLogic{portrait::built_in_logic(), portrait::kBuiltInLogicName}
            : portrait::ReadableLogic{
                  portrait::read_file(logic_path, portrait::kMaxLogicBytes, "the logic"),
                  logic_path};
    doing = "reading " + picture_path;
    const std::string picture = portrait::read_file(picture_path);
    doing = "building the program from " + picture_path;
    const portrait::Portrait made = portrait::make_portrait(picture, picture_path, logic, options);
    if (!made.note.empty()) report(made.note);
    built = made.program;
  } catch (const portrait::UsageError& error) {
    usage_error(error.what());
  } catch (const portrait::PortraitError& error) {
    report(error.what());
    return 2;
  }
  if (check) {
    doing = "checking the program";
    try {
      portrait::compile_and_compare(built.source, built.texts,
                                    portrait::compiler_command(std::getenv("CXX"), "c++"));
      portrait::compile_and_compare(built.source, built.texts,
                                    portrait::compiler_command(std::getenv("CC"), "cc"),
                                    portrait::Language::kC);
    } catch (const portrait::PortraitError& error) {
      report(std::string("--check: ") + error.what() + "; nothing was written");
      return 1;
    }
  }
  doing = "writing the program";
  try {
    if (output_path == "-") {
      write_standard_output(built.source);
    } else {
      portrait::write_file_atomically(output_path, built.source, inputs);
    }
  } catch (const portrait::PortraitError& error) {
    report(error.what());
    return 2;
  }
  return 0;
}

int main(int argc, char** argv) {
  std::string doing = "starting";
  try {
    return run_portrait(argc, argv, doing);
  } catch (const std::bad_alloc&) {
    report("out of memory while " + doing + "; give a smaller picture, or free memory");
    return 2;
  }
}
