// Building a written program with a real compiler and running it.
#ifndef PORTRAIT_COMPILE_CHECK_H_
#define PORTRAIT_COMPILE_CHECK_H_

#include <string>

#include "program_logic.h"

namespace portrait {

// The languages a written program is valid in.
enum class Language { kCxx, kC };

// Compiles the program `source` with `compiler` (strict warnings, warnings as
// errors) as `language`, in a directory of its own, runs it, and throws
// PortraitError unless it printed what the readable logic predicts from
// `texts` for the second it ran in. Nothing is left behind.
void compile_and_compare(const std::string& source, const BuiltInTexts& texts,
                         const std::string& compiler, Language language = Language::kCxx);

}  // namespace portrait

#endif  // PORTRAIT_COMPILE_CHECK_H_
