/*
 * Turns the argument list into one CommandOptions, and holds the help and version texts and the
 * way out for bad usage. parse_command_line walks the arguments once, left to right, and each
 * option's text goes through a parse helper or straight into its field. What depends on several
 * options together is looked at only after the walk, so their order does not matter there. Every
 * refusal goes through usage_error, which prints by way of report and ends the process. The
 * helpers therefore return only what passed their checks, and no caller has a failure to handle.
 */
#include "options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "error.h"

namespace portrait {

namespace {

// The ranges and defaults told here are written out by hand, not derived from the code: a limit
// changed in parse_command_line, such as the 0.5 to 4 of --cell-aspect, has to be changed here
// too.
const char kUsageText[] =
    "usage: portrait [options] PICTURE [-o OUT.cpp]\n"
    "       portrait --preview [--watch] PICTURE [options]\n"
    "       portrait --render FILE PICTURE [options]\n"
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
    "narrowest width that holds the program, or a wider one that looks more like\n"
    "the picture. In a text picture ' ' is a blank cell, '.' a fill cell, any\n"
    "other printable character a code cell; it is used as drawn, or scaled up\n"
    "like an image when it has too few code cells (or with --width). PICTURE -\n"
    "is standard input, read as a file is (a file named - is ./-).\n"
    "\n"
    "options:\n"
    "  -o, --output OUT.cpp  where to write the program; - or no -o: standard output. An\n"
    "                        existing OUT.cpp (or what its symbolic link leads to) is\n"
    "                        replaced whole, keeping its mode; it must be a regular file\n"
    "                        and not the picture\n"
    "  --time T              clock value in seconds to print at (default: now)\n"
    "  --width N             width in cells to scale to (default: from the narrowest that\n"
    "                        fits, 80 or fewer where the picture allows, up to\n"
    "                        --max-width, the narrowest about as alike as the most alike)\n"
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
    "  --verbose             also print to standard error the width (and why, when chosen\n"
    "                        by likeness), what was done to the picture to hold the\n"
    "                        program, and the likeness (0..1): how much the printed\n"
    "                        program looks like the picture, blurred to about a cell\n"
    "  --preview             print what the program prints at --time T, without writing it\n"
    "                        or compiling it; on a terminal the fill is in colour (none\n"
    "                        when NO_COLOR is set)\n"
    "  --watch               --preview, shown again every second in place, in the\n"
    "                        terminal's alternate screen, until Ctrl-C\n"
    "  --render FILE         write a picture of the program as a terminal shows it: .png,\n"
    "                        .svg, .html or .cast (asciicast); instead of the program,\n"
    "                        or beside it with -o\n"
    "  --frames N            for .svg and .cast: N seconds of the clock from --time T, played\n"
    "                        a second each (default 1: a still picture)\n"
    "  --light               render dark text on a light ground (default: light on dark)\n"
    "  --plain               render the fill as the code, not in a colour of its own\n"
    "  --cell-aspect R       a cell's height over its width where the program is shown,\n"
    "                        0.5 to 4 (default 2.0, a terminal's): sets the rows drawn for\n"
    "                        a width, and the cells of --render's picture\n"
    "  -h, --help            show this help and exit\n"
    "  --version             show the version and exit\n"
    "  --                    end of options: what follows is the PICTURE (- still\n"
    "                        standard input)\n"
    "\n"
    "A long option's value may also be given as --option=VALUE. A picture may have\n"
    "at most 256 MB, the logic 1 MB.\n"
    "\n"
    "Exit status: 0 on success, 1 when --check fails, 2 for bad input or usage, a\n"
    "picture that cannot hold the program, or output that cannot be written.\n"
    "\n"
    "portrait is free software under the MIT licence (portrait --version); the\n"
    "programs it writes belong to whoever made them from their picture.\n";

// PORTRAIT_VERSION has to expand to a string literal, since the compiler joins it with the
// literals around it.
const char kVersionText[] =
    "portrait " PORTRAIT_VERSION
    "\n"
    "Copyright (c) 2026 the selfportrait developers\n"
    "MIT licence: free to use, copy, change and share; the text is in portrait(1).\n"
    "The programs portrait writes belong to whoever made them from their picture.\n";

// Reads the whole of `text` as a decimal number from `least` to `most`, both included, or ends in
// usage_error. `option` serves only the message. As strtoll does, it accepts leading blanks and a
// sign.
long parse_number(const std::string& option, const std::string& text, long least, long most) {
  char* end = nullptr;
  // strtoll sets errno when a number is too large but does not clear it on success, so an error
  // left from an earlier call would otherwise refuse a good number.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The empty text needs its own test: strtoll reads nothing from it and leaves `end` at its
  // terminator, just as after a complete number. With "12x", `end` stops at the x and the text is
  // refused.
  if (text.empty() || *end || errno || value < least || value > most) {
    usage_error(option + " wants a whole number from " + std::to_string(least) + " to " +
                std::to_string(most) + ", not '" + text + "'");
  }
  // The value lies between two longs by now, so the cast loses nothing even where long is narrower
  // than long long.
  return static_cast<long>(value);
}

// A number with a fraction from `least` to `most`, or usage_error.
double parse_ratio(const std::string& option, const std::string& text, double least, double most) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // Written as a negated "within range" so that "nan", which strtod accepts, is refused: each
  // comparison with it is false. Neither errno nor infinity needs a test, because a number too
  // large comes back as infinity and fails the upper bound.
  if (text.empty() || *end || !(value >= least && value <= most)) {
    char range[64];
    // %g keeps the bounds short, "0.5 to 4", where std::to_string would print six decimals.
    std::snprintf(range, sizeof range, "%g to %g", least, most);
    usage_error(option + " wants a number from " + range + ", not '" + text + "'");
  }
  return value;
}

// Splits `text` at its first comma and reads each side whole: "0.3,0.7" gives low 0.3 and high
// 0.7, while in "0.3,0.7,0.9" the second part is "0.7,0.9", where strtod stops at the comma, so it
// is refused. `cells` is written to before the checks are done, which does no harm because a
// refusal ends the process.
void parse_levels(const std::string& text, CellOptions& cells) {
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
  // The short circuit matters: without a comma neither threshold was read from the text. A "nan"
  // on either side fails the comparisons and is refused with the rest.
  if (!ok || !(0 <= cells.low && cells.low <= cells.high && cells.high <= 1)) {
    usage_error("--levels wants LOW,HIGH with 0 <= LOW <= HIGH <= 1, not '" + text + "'");
  }
  // Set only once both thresholds hold, to tell given levels from the values the fields started
  // with.
  cells.has_levels = true;
}

// Refuses options that make no sense together.
void check_together(const CommandOptions& options) {
  // An empty path stands for no PICTURE at all, so an empty argument counts as none.
  if (options.picture_path.empty()) usage_error("name a PICTURE");
  // One frame passes with any format, as it is the default. More than one is refused for the still
  // formats and also without --render, where the format is kNone.
  if (options.frames > 1 && options.render_format != RenderFormat::kSvg &&
      options.render_format != RenderFormat::kAsciicast) {
    usage_error("--frames wants --render with a .svg or .cast file");
  }
}

}  // namespace

const char* usage_text() { return kUsageText; }

const char* version_text() { return kVersionText; }

void report(const std::string& message) {
  // The message is an argument and not the format, so a percent sign in a quoted file name is
  // printed as it is.
  std::fprintf(stderr, "portrait: %s\n", printable(message).c_str());
}

void usage_error(const std::string& message) {
  report(message + " (see portrait --help)");
  // Callers count on this not returning: the parse helpers go straight on to use the value they
  // checked. std::exit does not unwind the stack, so the destructors of the callers' locals do not
  // run.
  std::exit(2);
}

// Starts at argv[1], past the program's name. An option given twice keeps its last value, while a
// second PICTURE is refused.
CommandOptions parse_command_line(int argc, char** argv) {
  CommandOptions options;
  // A reference into `options`, so what is set through it is returned with the rest.
  FitOptions& fit = options.build.fit;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A lone "-" is a PICTURE, not an option, and after "--" so is anything, even "--check". The
    // test for an empty argument comes before arg[0] is looked at.
    if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
      if (!options.picture_path.empty()) {
        usage_error("only one PICTURE, please; '" + arg + "' is a second one");
      }
      options.picture_path = arg;
      continue;
    }
    // --option=VALUE is --option VALUE.
    const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const bool attached = equals != std::string::npos;
    const std::string attached_value = attached ? arg.substr(equals + 1) : "";
    // Cut to the bare name so the comparisons below match and messages name the option:
    // "--width=80" becomes "--width" with the value "80". The cut is at the first '=', so a value
    // may hold others. Short options are not split.
    if (attached) arg.resize(equals);
    bool took_value = false;
    // Fetches the current option's value, attached or from the next argument, which it consumes by
    // moving `i`; a branch must therefore call it once at most. The next argument is taken
    // whatever it looks like, so "-o --check" names an output file "--check".
    auto value = [&]() -> std::string {
      took_value = true;
      if (attached) return attached_value;
      if (i + 1 >= argc) usage_error(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--") {
      options_ended = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
      // Returns at once, so neither a missing PICTURE nor anything wrong further along stands in
      // the way of the help; a mistake before it is still reported.
      return options;
    } else if (arg == "--version") {
      options.version = true;
      return options;
    } else if (arg == "-o" || arg == "--output") {
      options.output_path = value();
      options.output_given = true;
      if (options.output_path.empty()) usage_error(arg + " wants a path, or - for standard output");
    } else if (arg == "--time") {
      // The lower bound of 0 keeps a given time apart from -1, which stands for now. The upper
      // bound takes a 64-bit long.
      options.clock = parse_number(arg, value(), 0, 1L << 62);
    } else if (arg == "--width") {
      fit.columns = static_cast<int>(parse_number(arg, value(), 1, 1000));
    } else if (arg == "--max-width") {
      fit.max_columns = static_cast<int>(parse_number(arg, value(), 1, 1000));
    } else if (arg == "--levels") {
      parse_levels(value(), fit.cells);
    } else if (arg == "--max-pixels") {
      options.build.max_pixels = parse_number(arg, value(), 1, 1L << 40);
    } else if (arg == "--invert") {
      fit.cells.invert = true;
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg == "--logic") {
      options.logic_path = value();
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--preview") {
      options.preview = true;
    } else if (arg == "--watch") {
      options.watch = options.preview = true;
    } else if (arg == "--render") {
      options.render_path = value();
      options.render_format = render_format_of(options.render_path);
      // kNone also means that --render was not given, so it must not stay beside a path that was.
      if (options.render_format == RenderFormat::kNone) {
        usage_error("--render wants a file ending in .png, .svg, .html or .cast, not '" +
                    options.render_path + "'");
      }
    } else if (arg == "--frames") {
      options.frames = static_cast<int>(parse_number(arg, value(), 1, 3600));
    } else if (arg == "--light") {
      options.look.dark = false;
    } else if (arg == "--plain") {
      options.look.highlight_fill = false;
    } else if (arg == "--cell-aspect") {
      options.look.cell_aspect = parse_ratio(arg, value(), 0.5, 4);
      // Kept in two places that have to agree: the rows are fitted with one, and the cells of the
      // rendered picture are shaped by the other.
      fit.cells.cell_aspect = options.look.cell_aspect;
    } else {
      usage_error("unknown option " + arg);
    }
    // Known only after the branches have run, since calling value() is what marks an option as
    // taking one: "--check=yes" is refused here, and so is "--=x".
    if (attached && !took_value) usage_error(arg + " takes no value");
  }
  check_together(options);
  return options;
}

}  // namespace portrait
