// Turns the readable logic into the pieces of the program text.
#ifndef PORTRAIT_PROGRAM_TEXT_H_
#define PORTRAIT_PROGRAM_TEXT_H_

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "buffer_size.h"

namespace portrait {

// One token of the program text. Placeholders stand for texts that only the
// layout knows: the opening template, the joint literal and the tail key.
struct ProgramToken {
  enum Kind { kCode, kOpeningLiteral, kJointLiteral, kTailKey };
  Kind kind = kCode;
  std::string text;  // for kCode: the token as it appears in the program text
};

// The readable logic cut where the data literals of x and f go.
struct ProgramPieces {
  std::vector<std::string> headers;          // e.g. "<time.h>", in order of inclusion
  std::vector<ProgramToken> opening_tokens;  // declarations before x's literal
  std::vector<ProgramToken> joint_tokens;    // between x's literal and f's
  std::vector<ProgramToken> tail_tokens;     // after f's literal
  std::map<std::string, std::string> names;  // readable name -> one-character name
  std::size_t buffer_size = 0;               // what SELF_BUFFER_SIZE became; 0 if unused
};

// The readable logic: its text, and the name errors give it (a path, or the built-in's name).
struct ReadableLogic {
  std::string text;
  std::string name;
};

// Reads the readable logic; `name` is its file name for error messages. The
// one-character names avoid the letters in `forbidden_letters`; SELF_BUFFER_SIZE
// becomes `buffer_size`.
ProgramPieces read_program_logic(const std::string& logic, const std::string& name,
                                 const std::string& forbidden_letters = "",
                                 std::size_t buffer_size = kLeastBufferSize);

// Reads the readable logic, as above.
ProgramPieces read_program_logic(const ReadableLogic& logic,
                                 const std::string& forbidden_letters = "",
                                 std::size_t buffer_size = kLeastBufferSize);

// Fewer code cells than this can never hold the program text: it holds the tail, all of the
// code, twice (once in x).
std::size_t least_code_cells(const ReadableLogic& logic);

// Fewer code cells than this, and a byte of the picture's description for each line end, can
// never hold the program text: its include lines, every code token, the tail twice.
std::size_t least_program_text(const ReadableLogic& logic);

// The fewest bytes of program text besides the picture's description that any layout writes:
// least_program_text, the quotes that open x and open and close the joint, and the tail's own:
// the quote that closes f, a digit of the tail key, and the opening and the joint as string
// literals (each byte at least one, and their quotes), twice, as x is as long as the tail.
std::size_t least_laid_out_text(const ReadableLogic& logic);

// About as many code cells as a picture of 40 to 80 rows needs, from least_code_cells: the
// opening, the joint, the picture's description and the layout's quotes and comments come on
// top of the tail twice, about 940 cells however long the tail is.
std::size_t typical_code_cells(std::size_t least);

}  // namespace portrait

#endif  // PORTRAIT_PROGRAM_TEXT_H_
