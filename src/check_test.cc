#include "check.h"

#include <gtest/gtest.h>

#include "built_program.h"
#include "error.h"
#include "file_io.h"
#include "program_text.h"
#include "text_picture.h"

namespace portrait {
namespace {

// The hourglass, built once for all the tests here.
const BuiltProgram& hourglass() {
  static const BuiltProgram built = build_program(
      parse_text_picture(read_file(std::string(PORTRAIT_SOURCE_DIR) + "/pictures/hourglass.txt"),
                         "hourglass.txt"),
      ReadableLogic{read_file(program_logic_path()), program_logic_path()}, 2);
  return built;
}

void expect_refused(const std::string& source, const char* message) {
  const BuiltProgram& built = hourglass();
  const ProgramPieces pieces = read_program_logic(read_file(program_logic_path()), "logic");
  try {
    check_program(source, built.program_text, pieces, built.layout, 2, "p.cpp");
    ADD_FAILURE() << "accepted; expected: " << message;
  } catch (const PortraitError& e) {
    EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
  }
}

TEST(Check, ReadsTheBuiltInTextsBackAsTheProgramDoes) {
  const BuiltProgram& built = hourglass();
  const BuiltInTexts texts = read_built_in_texts(built.source, built.layout.tail_key, "p.cpp");
  EXPECT_EQ(kept_text(texts.x), built.texts.x);
  EXPECT_EQ(kept_text(texts.f), built.texts.f);
  EXPECT_EQ(kept_text(texts.opening_template), built.layout.opening);
  EXPECT_EQ(kept_text(texts.joint_literal), built.layout.joint);
}

TEST(Check, RefusesASourceThatWouldNotPrintItself) {
  std::string source = hourglass().source;
  // A blank in the code where the layout put none.
  std::string extra = source;
  extra.insert(extra.rfind("return"), " ");
  expect_refused(extra, "would not print itself");
  // One sand character changed.
  std::string sand = source;
  sand[sand.find("+<>") + 1] = '>';
  expect_refused(sand, "would not print itself");
  // A literal lost: the source cut after x's closing quote, wherever the layout put f.
  expect_refused(source.substr(0, source.find("\",f") + 1) + ";", "found 1 string literals");
}

// The program's other clock values may change its fill and nothing else: a layout that says a
// run of sand is code is refused, as the sand changes where it says no fill is.
TEST(Check, RefusesAClockValueThatChangesMoreThanTheFill) {
  const BuiltProgram& built = hourglass();
  const ProgramPieces pieces = read_program_logic(read_file(program_logic_path()), "logic");
  Layout layout = built.layout;
  bool changed = false;
  for (auto& row : layout.rows) {
    for (LayoutRun& run : row) {
      if (!changed && run.kind == LayoutRun::kFill) {
        run.kind = LayoutRun::kCode;
        changed = true;
      }
    }
  }
  ASSERT_TRUE(changed) << "the hourglass has sand outside its literals";
  EXPECT_NO_THROW(
      check_program(built.source, built.program_text, pieces, built.layout, 2, "p.cpp"));
  try {
    check_program(built.source, built.program_text, pieces, layout, 2, "p.cpp");
    ADD_FAILURE() << "accepted a clock value that changes a byte that is not fill";
  } catch (const PortraitError& e) {
    EXPECT_NE(std::string(e.what()).find("where there is no fill"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace portrait
