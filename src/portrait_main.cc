// portrait: writes a self-printing C++ program laid out in a picture.
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compile_check.h"
#include "error.h"
#include "file_io.h"
#include "fit_image.h"
#include "image_reader.h"
#include "layout.h"
#include "portrait.h"
#include "program_logic.h"
#include "text_picture.h"

namespace {

const char kUsage[] =
    "usage: portrait PICTURE -o OUT.cpp [options]\n"
    "\n"
    "Writes a C++ program that prints its own source laid out in PICTURE, its\n"
    "fill drawn in two characters taken from the clock. OUT.cpp is the text the\n"
    "program prints at clock value T, so it is reproducible byte for byte.\n"
    "\n"
    "PICTURE is an image (PNG, JPEG, GIF, WebP, TIFF, SVG, HEIF/AVIF, PBM/PGM/PPM;\n"
    "told by content, not by name) or a text picture. In an image, dark becomes\n"
    "code, middle tones fill, light and transparent blank;\n"
    "the image is scaled to the narrowest width that holds the program. In a\n"
    "text picture ' ' is a blank cell, '.' a fill cell, any other printable\n"
    "character a code cell; it is used as drawn, or scaled up like an image when\n"
    "it has too few code cells (or with --width).\n"
    "\n"
    "options:\n"
    "  -o, --output OUT.cpp  where to write the program (replaced only by a checked one)\n"
    "  --time T              clock value in seconds to print at (default: now)\n"
    "  --width N             width in cells to scale to (default: the narrowest that fits,\n"
    "                        at most 80)\n"
    "  --levels LOW,HIGH     lightness thresholds in 0..1 between code, fill and blank\n"
    "                        (default: adapted to each image)\n"
    "  --invert              light parts of the image become code (for light-on-dark art)\n"
    "  --max-pixels N        refuse images with more pixels than N (default 100000000)\n"
    "  --check               then build OUT.cpp with $CXX (default c++), run it and compare\n"
    "  --logic FILE          the program's readable logic (default: the one in the tree)\n"
    "  -h, --help            show this help\n"
    "\n"
    "Exit status: 0 on success, 1 when --check fails, 2 for bad input or a picture\n"
    "that cannot hold the program (nothing is written then).\n";

// Pixels across each cell of the widest picture tried, for reading images shrunk on load; the
// cells average the pixels under them, and a cell is twice as tall as wide.
constexpr int kPixelsPerCell = 4;

[[noreturn]] void usage_error(const std::string& message) {
  std::fprintf(stderr, "portrait: %s (see portrait --help)\n", message.c_str());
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
  if (ok) {
    cells.low = std::strtod(text.substr(0, comma).c_str(), &end);
    ok = *end == '\0' && comma > 0;
  }
  if (ok) {
    cells.high = std::strtod(text.substr(comma + 1).c_str(), &end);
    ok = *end == '\0' && comma + 1 < text.size();
  }
  if (!ok || !(0 <= cells.low && cells.low <= cells.high && cells.high <= 1)) {
    usage_error("--levels wants LOW,HIGH with 0 <= LOW <= HIGH <= 1, not '" + text + "'");
  }
  cells.has_levels = true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string picture_path, output_path, logic_path = portrait::program_logic_path();
  long clock = -1;
  bool check = false;
  portrait::FitOptions fit;
  portrait::ReadOptions read;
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
      clock = parse_number(arg, value(), 0, 1L << 62);
    } else if (arg == "--width") {
      fit.columns = static_cast<int>(parse_number(arg, value(), 1, 1000));
    } else if (arg == "--levels") {
      parse_levels(value(), fit.cells);
    } else if (arg == "--max-pixels") {
      read.max_pixels = parse_number(arg, value(), 1, 1L << 40);
    } else if (arg == "--invert") {
      fit.cells.invert = true;
    } else if (arg == "--check") {
      check = true;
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

  portrait::BuiltProgram built;
  try {
    const std::string logic = portrait::read_file(logic_path);
    const std::string contents = portrait::read_file(picture_path);
    if (portrait::is_image_file(contents)) {
      // Decoded no larger than the widest picture tried needs: a few pixels under each cell.
      const int widest = fit.columns > 0 ? fit.columns : fit.max_columns;
      read.width = kPixelsPerCell * widest;
      read.height = 4 * read.width;
      const portrait::Image image = portrait::read_image(contents, picture_path, read);
      const portrait::FittedImage fitted =
          portrait::fit_image(image, picture_path, logic, logic_path, fit);
      built = portrait::finish_program(fitted.program, clock);
      if (fitted.code_bias > 0) {
        std::fprintf(stderr,
                     "portrait: %s has too little dark for the program; drew the darker %d%% of "
                     "its middle tones as code\n",
                     picture_path.c_str(), static_cast<int>(fitted.code_bias * 100));
      }
    } else {
      if (fit.cells.has_levels || fit.cells.invert) {
        usage_error("--levels and --invert are for images; " + picture_path + " is a text picture");
      }
      const portrait::Picture picture = portrait::parse_text_picture(contents, picture_path);
      bool scale = fit.columns > 0 || portrait::count_cells(picture, portrait::Cell::kCode) <
                                          portrait::least_code_cells(logic, logic_path);
      if (!scale) {
        try {
          built = portrait::build_program(picture, logic, logic_path, clock);
        } catch (const portrait::PictureTooSmall& error) {
          scale = true;  // too few code cells as drawn: drawn larger, it may hold the program
        }
      }
      if (scale) {
        fit.cells.has_levels = true;
        fit.cells.low = portrait::kPictureImageLow;
        fit.cells.high = portrait::kPictureImageHigh;
        const portrait::FittedImage fitted = portrait::fit_image(
            portrait::picture_to_image(picture), picture_path, logic, logic_path, fit);
        built = portrait::finish_program(fitted.program, clock);
        if (!fit.columns) {
          std::fprintf(stderr,
                       "portrait: %s has too few code cells as drawn; scaled to %d columns\n",
                       picture_path.c_str(), fitted.columns);
        }
      }
    }
    portrait::write_file_atomically(output_path, built.source);
  } catch (const portrait::PortraitError& error) {
    std::fprintf(stderr, "portrait: %s\n", error.what());
    return 2;
  }
  if (check) {
    const char* compiler = std::getenv("CXX");
    try {
      portrait::compile_and_compare(output_path, built.texts,
                                    compiler && *compiler ? compiler : "c++");
    } catch (const portrait::PortraitError& error) {
      std::fprintf(stderr, "portrait: --check: %s\n", error.what());
      return 1;
    }
  }
  return 0;
}
