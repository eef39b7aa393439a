// The picture description: the bytes of f, as the program's renderer reads them.
#ifndef PORTRAIT_ENCODING_H_
#define PORTRAIT_ENCODING_H_

#include <cstddef>
#include <string>

#include "layout.h"

namespace portrait {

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
