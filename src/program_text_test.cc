/*
 * Checks how a small logic, and then the shipped one, is cut into pieces and renamed, and which
 * inputs are refused. The helper join flattens a token list into one line, so that a whole piece
 * can be compared at once with its placeholders visible.
 */
#include "program_text.h"

#include <gtest/gtest.h>

#include "error.h"
#include "file_io.h"
#include "program_logic.h"

namespace portrait {
namespace {

// A placeholder token has no text of its own, so it is written as a tag; each token is followed by
// a space, the last one too.
std::string join(const std::vector<ProgramToken>& tokens) {
  std::string text;
  for (const ProgramToken& t : tokens) {
    text += t.kind == ProgramToken::kCode             ? t.text
            : t.kind == ProgramToken::kOpeningLiteral ? "<opening>"
            : t.kind == ProgramToken::kJointLiteral   ? "<joint>"
                                                      : "<key>";
    text += ' ';
  }
  return text;
}

const char kLogic[] =
    "// comment\n"
    "#include <stdio.h>\n"
    "typedef char _;\n"
    "_ *cursor_of_text, x[SELF_TEXT_SIZE] = SELF_X, f[SELF_TEXT_SIZE] = SELF_F;\n"
    "int counter;\n"
    "int main() { counter = tail_key; cursor_of_text = x; puts(opening_template);"
    " puts(joint_literal); return 0; }\n";

// The comment and both SELF_TEXT_SIZE tokens vanish, and the brackets stay empty. cursor_of_text
// appears first and takes c, so counter moves on to its second letter, o.
TEST(ProgramText, CutsTheLogicWhereTheDataGoesAndShortensNames) {
  const ProgramPieces pieces = read_program_logic(kLogic, "logic.inc");
  EXPECT_EQ(pieces.headers, std::vector<std::string>{"<stdio.h>"});
  EXPECT_EQ(join(pieces.opening_tokens), "typedef char _ ; _ * c , x [ ] = ");
  EXPECT_EQ(join(pieces.joint_tokens), ", f [ ] = ");
  EXPECT_EQ(join(pieces.tail_tokens),
            "; int o ; int main ( ) { o = <key> ; c = x ; puts ( <opening> ) ; puts ( <joint> "
            ") ; return 0 ; } ");
  EXPECT_EQ(pieces.names.at("cursor_of_text"), "c");
  EXPECT_EQ(pieces.names.at("counter"), "o");
}

// With c and o forbidden, cursor_of_text falls to u. counter then finds c, o and u all taken and
// gets n.
TEST(ProgramText, NamesAvoidForbiddenLetters) {
  const ProgramPieces pieces = read_program_logic(kLogic, "logic.inc", "co");
  EXPECT_EQ(pieces.names.at("cursor_of_text"), "u");
  EXPECT_EQ(pieces.names.at("counter"), "n");
}

// Reads the logic from the source tree, so the test needs that file when it runs. Two readable
// names sharing a letter would merge two variables in the program text.
TEST(ProgramText, TheShippedLogicGetsDistinctOneLetterNames) {
  const ProgramPieces pieces =
      read_program_logic(read_file(program_logic_path()), program_logic_path());
  std::set<std::string> letters;
  for (const auto& [name, letter] : pieces.names) {
    EXPECT_EQ(letter.size(), 1u) << name;
    EXPECT_TRUE(letters.insert(letter).second) << name << " shares " << letter;
  }
  for (const char* name : {"source_cursor", "picture_begin", "append_text", "render_picture",
                           "text_key", "in_literal", "fill_counter", "output_buffer"}) {
    EXPECT_EQ(pieces.names.count(name), 1u) << name;
  }
}

// The checks run in a fixed order, which decides the message: SELF_Y is reported as unknown inside
// the sorting loop, before the final test notices that SELF_X is absent too.
TEST(ProgramText, RefusesLogicItCannotTurnIntoAProgram) {
  const struct {
    std::string logic;
    const char* message;
  } cases[] = {
      {"int a = SELF_X;", "must declare x[SELF_TEXT_SIZE] = SELF_X"},
      {"#define N 3\n", "only #include <header> lines"},
      {"int a = 'x';", "no literals of its own"},
      {"int a = SELF_Y;", "unknown placeholder SELF_Y"},
  };
  for (const auto& c : cases) {
    try {
      read_program_logic(c.logic, "l.inc");
      // Reached only when nothing was thrown; ADD_FAILURE records the failure and lets the other
      // cases run.
      ADD_FAILURE() << c.logic;
    } catch (const PortraitError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace portrait
