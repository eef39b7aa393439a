// The string literals of a laid-out program as a C compiler counts them, and the longest
// one it must accept.
#ifndef PORTRAIT_C_LITERALS_H_
#define PORTRAIT_C_LITERALS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "encoding.h"

namespace portrait {

// The longest string literal, in bytes once adjacent literals are joined, that
// every C compiler must accept (C++ compilers take far longer ones). The
// layout keeps every literal of the program within it.
constexpr std::size_t kLongestLiteral = 4095;

// One string literal of the program text and where it stands.
struct LiteralSpan {
  std::size_t bytes = 0;
  int first_row = 0, last_row = 0;  // 1-based
  std::size_t gap_bytes = 0;        // of the bytes, the blank and fill cells between code runs
};

// The string literals of the laid-out text, with their length once adjacent
// literals are joined: text bytes and the blanks and fill between code runs,
// from an opening double quote to its closing one, the quotes the renderer
// writes at line ends left out. Escapes count as written, which is never less.
std::vector<LiteralSpan> string_literals(const LayoutRows& rows, const std::string& text);

// What the user reads when `literal` is longer than a C compiler must accept.
std::string literal_too_long_message(const LiteralSpan& literal);

}  // namespace portrait

#endif  // PORTRAIT_C_LITERALS_H_
