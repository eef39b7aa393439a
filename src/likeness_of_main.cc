// likeness_of: how much a printed program looks like its picture, scored as this builder scores
// the programs it makes (`portrait --verbose`), whichever builder made it.
#include <cstdio>
#include <string>
#include <vector>

#include "error.h"
#include "file_io.h"
#include "likeness.h"
#include "portrait.h"
#include "printed_cells.h"

namespace {

// The rule for fill follows from comparing prints position by position, so a fill cell whose
// character happens to match in every print given reads as code.
constexpr char kUsage[] =
    "usage: likeness_of PICTURE PRINTED PRINTED...\n"
    "\n"
    "Prints the likeness (0..1) of a program to PICTURE, as `portrait --verbose` prints it\n"
    "for the programs it makes with default options. Each PRINTED is what the program\n"
    "printed at one clock value; a character that differs between them is fill, a blank\n"
    "is blank, any other character code. Prints at clock values 0 and 1023, whose two\n"
    "fill characters are all different, tell every fill cell.\n";

// Writes one line on standard error, naming the tool.
void complain(const std::string& message) {
  std::fprintf(stderr, "likeness_of: %s\n", message.c_str());
}

}  // namespace

// The exit status is 0 after a score or the help text, and 2 after bad arguments or a
// PortraitError, whose messages go to standard error and leave standard output empty.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Three is the picture and two prints; a lone print has nothing to differ from, so no fill could
  // be told.
  if (args.size() < 3) {
    complain("give the picture and the program's prints at two clock values or more (see --help)");
    return 2;
  }
  try {
    const std::string picture = portrait::read_file(args[0]);
    std::vector<portrait::PrintedText> prints;
    for (std::size_t i = 1; i < args.size(); ++i) {
      prints.push_back(
          {args[i], portrait::read_file(args[i], portrait::kMaxPictureBytes, "a printed program")});
    }
    const portrait::Picture cells = portrait::printed_cells(prints);
    // One default set of options gives both the target and the cell aspect, so a program made with
    // other options is still scored by the defaults.
    const portrait::PortraitOptions options;
    const portrait::LikenessTarget target = portrait::likeness_target_of(picture, args[0], options);
    std::printf("%.2f\n", portrait::likeness(target, cells, options.fit.cells.cell_aspect));
  } catch (const portrait::PortraitError& error) {
    complain(error.what());
    return 2;
  }
  return 0;
}
