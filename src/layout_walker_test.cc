#include "layout_walker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_picture.h"

namespace portrait {
namespace {

// A walker at the start of the text picture `text`, before any byte is written.
Layouter walker_over(const std::string& text) {
  const Picture picture = parse_text_picture(text, "t.txt");
  Layouter l(picture_rows(picture));
  l.code_cells = count_cells(picture, Cell::kCode);
  l.words = "w";
  return l;
}

TEST(LayoutWalker, CutsRowsIntoRunsEndingInCode) {
  const Layouter l = walker_over("##..##  .\n\n  #\n");
  ASSERT_EQ(l.row_count(), 3u);
  ASSERT_EQ(l.runs(0).size(), 3u);
  EXPECT_EQ(l.runs(0)[1].kind, LayoutRun::kFill);
  EXPECT_EQ(l.runs(0)[1].length, 2);
  EXPECT_EQ(l.runs(0)[2].kind, LayoutRun::kCode);
  EXPECT_TRUE(l.runs(1).empty());
  ASSERT_EQ(l.runs(2).size(), 2u);
  EXPECT_EQ(l.runs(2)[0].kind, LayoutRun::kBlank);
  EXPECT_EQ(l.code_cells, 5u);
}

// Fill shows inside a literal between plus marks when there is room for them and code before
// it on its row, and inside a comment as it is. Fill that cannot show keeps its ink as code
// inside a literal, and at a row's start, where the line end parts it from what came before
// (unless the walk is padding the tail's end, whose count of slots cannot know it): the code run
// after it takes its cells. Elsewhere it turns blank.
TEST(LayoutWalker, TurnsFillIntoWhatTheTextAroundItAllows) {
  const struct {
    const char* picture;
    bool in_literal, in_comment, leading_fill_to_code;
    std::size_t run;  // the break the text passes over
    LayoutRun::Kind kind;
    int nudges;
  } cases[] = {
      {"#####...#####", true, false, true, 1, LayoutRun::kMarkedFill, 0},
      {"#####..#####", true, false, true, 1, LayoutRun::kCode, 2},
      {"#####...#####", false, false, true, 1, LayoutRun::kBlank, 3},
      {"#####...#####", false, true, true, 1, LayoutRun::kFill, 0},
      {"#####   #####", true, false, true, 1, LayoutRun::kBlank, 0},
      {"...##########", true, false, true, 0, LayoutRun::kCode, 3},
      {"...##########", false, false, true, 0, LayoutRun::kCode, 3},
      {"...##########", false, false, false, 0, LayoutRun::kBlank, 3},
      {"...##########", false, true, true, 0, LayoutRun::kFill, 0},
      {"#####.. #####", true, false, true, 1, LayoutRun::kBlank, 2},
  };
  for (const auto& c : cases) {
    Layouter l = walker_over(c.picture);
    l.in_literal = c.in_literal;
    l.in_comment = c.in_comment;
    l.leading_fill_to_code = c.leading_fill_to_code;
    l.put("abcdef");
    EXPECT_EQ(l.runs(0)[c.run].kind, c.kind) << c.picture << (c.in_literal ? " in a literal" : "");
    EXPECT_EQ(l.nudges, c.nudges) << c.picture;
    // Every cell the picture had is still in the row.
    int cells = 0;
    for (const LayoutRun& run : l.runs(0)) cells += run.length;
    EXPECT_EQ(cells, static_cast<int>(std::string(c.picture).size())) << c.picture;
  }
}

// Inside a literal the renderer writes the quote that closes it before a line end and the one
// that reopens it after; the text goes on around them. A row of one code cell would hold a
// quote alone, so it turns blank.
TEST(LayoutWalker, LeavesTheRenderersQuotesTheirSlots) {
  Layouter l = walker_over("####\n   #\n####\n");
  l.in_literal = true;
  l.put("abcdef");
  EXPECT_EQ(l.text, "abcdef");
  EXPECT_EQ(l.runs(1)[1].kind, LayoutRun::kBlank);
  EXPECT_EQ(l.nudges, 1);
  EXPECT_EQ(l.row, 2u);
  EXPECT_EQ(l.used, 4);  // the reopening quote, d, e, f: the last row ends the picture
  EXPECT_EQ(l.room(), 0);
  try {
    l.put('g');
    ADD_FAILURE() << "wrote past the last code cell";
  } catch (const LayoutFailure& failure) {
    EXPECT_TRUE(failure.out_of_room);
    EXPECT_NE(failure.rule.find("it has 9"), std::string::npos) << failure.rule;
  }
}

TEST(LayoutWalker, NamesTheRowAndColumnWhereItFailed) {
  Layouter l = walker_over("####\n##  ####\n");
  l.put("abcdefg");
  try {
    l.fail("a rule");
    ADD_FAILURE() << "did not fail";
  } catch (const LayoutFailure& failure) {
    EXPECT_EQ(describe(failure), "row 2, column 6: a rule");  // after the g, past the blanks
  }
  EXPECT_EQ(describe({"the whole picture", 0, 0, false}), "the whole picture");
}

// Copies share the picture's rows and keep only those they change, so that a try that fails
// leaves the walker it was tried from as it was.
TEST(LayoutWalker, TriesAnIncludeLineWithoutChangingTheWalkerWhenItFails) {
  Layouter l = walker_over("####..####\n#################\n####\n");
  l.put("/*");
  l.in_comment = true;
  const Layouter before = l;
  EXPECT_FALSE(l.try_directive("<a.h>"));  // row 1 is too short for it
  EXPECT_EQ(l.text, before.text);
  EXPECT_EQ(l.row, before.row);
  EXPECT_EQ(l.used, before.used);
  EXPECT_TRUE(l.changed.empty());
  while (!l.try_directive("<a.h>")) l.pad(1);
  EXPECT_NE(l.text.find("*/#include<a.h>"), std::string::npos) << l.text;
  EXPECT_EQ(l.row, 1u);
  EXPECT_EQ(l.picture, before.picture) << "the copies share the picture's rows";
  EXPECT_EQ(before.runs(0)[1].kind, LayoutRun::kFill) << "the walker tried from kept its rows";
}

}  // namespace
}  // namespace portrait
