// Building a written program with a real compiler and running it.
#ifndef PORTRAIT_COMPILE_CHECK_H_
#define PORTRAIT_COMPILE_CHECK_H_

#include <string>
#include <vector>

#include "program_logic.h"

namespace portrait {

// The languages a written program is valid in.
enum class Language { kCxx, kC };

// A compiler's command as CXX or CC names it ("ccache g++"): its words, split at blanks as a
// shell splits simple words (no quotes, no shell run); `fallback` when there are none.
std::vector<std::string> compiler_command(const char* text, const std::string& fallback);

// Compiles the program `source` with the command `compiler` (strict warnings, warnings as
// errors) as `language`, in a directory of its own in $TMPDIR (default /tmp), runs it, and
// throws PortraitError unless it printed what the readable logic predicts from `texts` for the
// second it ran in. Nothing is left behind, not even when SIGINT, SIGTERM or SIGHUP ends the
// builder: then the directory is removed and the compiler killed.
void compile_and_compare(const std::string& source, const BuiltInTexts& texts,
                         const std::vector<std::string>& compiler,
                         Language language = Language::kCxx);

}  // namespace portrait

#endif  // PORTRAIT_COMPILE_CHECK_H_
