// The finished program: its texts encoded, printed at a clock value and checked.
#ifndef PORTRAIT_BUILT_PROGRAM_H_
#define PORTRAIT_BUILT_PROGRAM_H_

#include <string>

#include "layout.h"
#include "program_logic.h"
#include "tail_key_search.h"

namespace portrait {

struct BuiltProgram {
  std::string source;  // the generated selfportrait source, as the program prints it
  Layout layout;
  BuiltInTexts texts;
  std::string program_text;
};

// Encodes the texts of a laid-out program, prints it at clock value `clock` with the readable
// logic, and checks the result (at every clock value unless `every_clock_value` is false).
BuiltProgram finish_program(const LaidOutProgram& program, long clock,
                            bool every_clock_value = true);

// Lays the logic out in the picture as drawn and finishes the program.
BuiltProgram build_program(const Picture& picture, const ReadableLogic& logic, long clock,
                           const LayoutOptions& options = {});

}  // namespace portrait

#endif  // PORTRAIT_BUILT_PROGRAM_H_
