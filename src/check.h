// Checks a generated program before it is written.
#ifndef PORTRAIT_CHECK_H_
#define PORTRAIT_CHECK_H_

#include <string>
#include <vector>

#include "layout.h"
#include "program_logic.h"
#include "program_text.h"

namespace portrait {

// Reads the built-in texts back out of a generated source file, as the
// compiled program would see them.
BuiltInTexts read_built_in_texts(const std::string& source, int tail_key, const std::string& name);

// Throws PortraitError unless `source`, built and run at `clock`, prints
// itself; unless at every other clock value it prints a text that differs only
// in fill; unless no clock value makes it print a trigraph or a line splice;
// and unless each string literal, joined, is short enough for a C compiler.
// Also throws unless a compiler reads in it the tokens of the logic in
// `pieces`, with the texts of `layout` in its literals.
// `every_clock_value` false skips the scan of the other clock values.
void check_program(const std::string& source, const std::string& program_text,
                   const ProgramPieces& pieces, const Layout& layout, long clock,
                   const std::string& name, bool every_clock_value = true);

}  // namespace portrait

#endif  // PORTRAIT_CHECK_H_
