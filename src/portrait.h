// The builder's pipeline: logic and picture in, checked program source out.
#ifndef PORTRAIT_PORTRAIT_H_
#define PORTRAIT_PORTRAIT_H_

#include <string>

#include "layout.h"
#include "picture.h"
#include "program_logic.h"
#include "program_text.h"

namespace portrait {

// The program laid out in a picture, before its texts are encoded.
struct LaidOutProgram {
  ProgramPieces pieces;
  Layout layout;
};

struct BuiltProgram {
  std::string source;  // the generated selfportrait source, as the program prints it
  Layout layout;
  BuiltInTexts texts;
  std::string program_text;
};

// Lays the logic out in the picture, searching the tail key; throws
// PortraitError when the picture cannot hold it.
LaidOutProgram lay_out_logic(const Picture& picture, const std::string& logic,
                             const std::string& logic_name, const LayoutOptions& options = {});

// Encodes the texts of a laid-out program, prints it at clock value `clock`
// with the readable logic, and checks the result (at every clock value unless
// `every_clock_value` is false).
BuiltProgram finish_program(const LaidOutProgram& program, long clock,
                            bool every_clock_value = true);

// Builds the self-printing program laid out in `picture`, as it prints itself
// at clock value `clock`, and checks it.
BuiltProgram build_program(const Picture& picture, const std::string& logic,
                           const std::string& logic_name, long clock,
                           const LayoutOptions& options = {});

}  // namespace portrait

#endif  // PORTRAIT_PORTRAIT_H_
