// The builder's pipeline: logic and picture in, checked program source out.
#ifndef PORTRAIT_PORTRAIT_H_
#define PORTRAIT_PORTRAIT_H_

#include <string>

#include "layout.h"
#include "picture.h"
#include "program_logic.h"

namespace portrait {

struct BuiltProgram {
  std::string source;  // the generated selfportrait source, as the program prints it
  Layout layout;
  BuiltInTexts texts;
  std::string program_text;
};

// Builds the self-printing program laid out in `picture`, as it prints itself
// at clock value `clock`, and checks it.
BuiltProgram build_program(const Picture& picture, const std::string& logic,
                           const std::string& logic_name, long clock,
                           const LayoutOptions& options = {});

}  // namespace portrait

#endif  // PORTRAIT_PORTRAIT_H_
