// The picture description: the runs the layout draws, and the bytes of f that describe them
// as the program's renderer reads them.
#ifndef PORTRAIT_ENCODING_H_
#define PORTRAIT_ENCODING_H_

#include <cstddef>
#include <string>
#include <vector>

namespace portrait {

// One run of a laid-out row. A marked fill is a fill run inside a string
// literal: its first and last cells become plus marks, which the program's
// reader drops together with the fill between them.
struct LayoutRun {
  enum Kind { kCode, kBlank, kFill, kMarkedFill };
  Kind kind;
  int length;
};

// The picture as the program will draw it: each row but the last is followed by
// a line end, and every row ends with a code run (or is empty).
using LayoutRows = std::vector<std::vector<LayoutRun>>;

// Shortest fill run that shows inside a string literal: a plus mark at either end and at
// least one fill character between them.
constexpr std::size_t kShortestShownFill = 3;

// True when `c` may stand in the stored x or f: printable, not a blank, a
// double quote, a backslash or a plus sign.
bool is_storable_byte(int c);

// Byte values of the picture description.
constexpr int kLineEndByte = 33;   // '!'
constexpr int kPlusMarkByte = 42;  // '*'
constexpr int kFillBase = 34;      // fill of n: 34 + n, n = 1..7
constexpr int kBlankBase = 43;     // blank of n: 43 + n, n = 1..48 (49 would be a backslash)
constexpr int kCodeBase = 92;      // code of n: 92 + n, n = 1..34 (35 would be DEL)
constexpr int kMaxFill = 7, kMaxBlank = 48, kMaxCode = 34;

// How many characters the renderer writes for the description `bytes`.
std::size_t described_length(const char* bytes, std::size_t size);

// The fewest bytes that describe the rows.
std::size_t minimal_picture_length(const LayoutRows& rows);

// Describes the rows in exactly `length` bytes, splitting code runs where more
// bytes are wanted (a split run draws the same). Throws when it cannot.
std::string encode_picture(const LayoutRows& rows, std::size_t length);

}  // namespace portrait

#endif  // PORTRAIT_ENCODING_H_
