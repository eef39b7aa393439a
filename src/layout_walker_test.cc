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

// The rows as the walk left them, a letter and a length per run, a row a line.
std::string rows_in_words(const Layouter& l) {
  std::string words;
  for (const auto& runs : l.laid_out_rows()) {
    for (const LayoutRun& run : runs) words += "cbfm"[run.kind] + std::to_string(run.length);
    words += '\n';
  }
  return words;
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

// Writing a byte many times at once leaves the walker as writing it once at a time does: the
// same text, rows, position and flags, or the same failure when the cells run out; inside a
// literal, around the renderer's quotes at run and row ends and one-cell rows.
TEST(LayoutWalker, WritesARepeatedByteAsOneAtATimeDoes) {
  const struct {
    const char* picture;
    bool in_literal;
    std::size_t before;  // bytes written first, one at a time
    std::size_t count;
  } cases[] = {
      {"####\n   #\n####\n", true, 0, 6},
      {"####\n   #\n####\n", true, 0, 9},  // past the last code cell
      {"####\n   #\n####\n", false, 1, 7},
      {"#\n#\n##..###  #\n#\n####\n", true, 0, 8},
      {"#\n#\n##..###  #\n#\n####\n", true, 2, 5},
      {"#####...#####\n  ######\n", true, 3, 14},
      {"#####...#####\n  ######\n", false, 4, 14},
      {"##\n##\n##\n##\n", true, 1, 3},
      {"########", true, 8, 1},
      {"########", false, 2, 0},
  };
  for (const auto& c : cases) {
    Layouter one = walker_over(c.picture);
    one.in_literal = c.in_literal;
    for (std::size_t i = 0; i < c.before; ++i) one.put('a');
    Layouter many = one;
    std::string one_failure = "none", many_failure = "none";
    try {
      for (std::size_t i = 0; i < c.count; ++i) one.put('x');
    } catch (const LayoutFailure& failure) {
      one_failure = describe(failure);
    }
    try {
      many.put_repeated('x', c.count);
    } catch (const LayoutFailure& failure) {
      many_failure = describe(failure);
    }
    const std::string where =
        std::string(c.picture) + " after " + std::to_string(c.before) + " bytes";
    EXPECT_EQ(many_failure, one_failure) << where;
    EXPECT_EQ(many.text, one.text) << where;
    EXPECT_EQ(many.row, one.row) << where;
    EXPECT_EQ(many.run, one.run) << where;
    EXPECT_EQ(many.used, one.used) << where;
    EXPECT_EQ(many.line_start, one.line_start) << where;
    EXPECT_EQ(many.separated, one.separated) << where;
    EXPECT_EQ(many.last_filled_in_literal, one.last_filled_in_literal) << where;
    EXPECT_EQ(many.nudges, one.nudges) << where;
    EXPECT_EQ(rows_in_words(many), rows_in_words(one)) << where;
  }
}

// Whether the next code slot is on a later row: after the last slot of a row's last code run
// (blank and fill between runs do not count), and at the end of the picture.
TEST(LayoutWalker, SaysWhenTheNextSlotIsOnALaterRow) {
  const struct {
    const char* picture;
    std::size_t written;
    bool leaves;
  } cases[] = {
      {"###..##\n####\n", 0, false},
      {"###..##\n####\n", 3, false},
      {"###..##\n####\n", 4, false},
      {"###..##\n####\n", 5, true},
      {"###  \n####\n", 3, true},
      {"####", 3, false},
      {"####", 4, true},
  };
  for (const auto& c : cases) {
    Layouter l = walker_over(c.picture);
    for (std::size_t i = 0; i < c.written; ++i) l.put('a');
    EXPECT_EQ(l.leaves_row(), c.leaves) << c.picture << " after " << c.written << " bytes";
  }
}

// Padding, with the comment's words round and round or with blanks, leaves the walker as
// writing its bytes one at a time does.
TEST(LayoutWalker, PadsAsWritingEachByteDoes) {
  const struct {
    const char* picture;
    bool in_comment;
    const char* words;
    int count;
  } cases[] = {
      {"####\n   #\n####\n", true, "sel", 7},
      {"##..###  #\n#\n######\n", true, "ab", 12},
      {"##..###  #\n#\n######\n", false, "ab", 12},
      {"#####...#####\n  ######\n", true, "w\"q", 9},
      {"########", true, "xyz", 9},  // past the last code cell
  };
  for (const auto& c : cases) {
    Layouter one = walker_over(c.picture);
    one.words = c.words;
    one.in_comment = c.in_comment;
    one.in_literal = true;  // the renderer's quotes take their slots
    Layouter many = one;
    std::string one_failure = "none", many_failure = "none";
    try {
      for (int i = 0; i < c.count; ++i) one.put(c.in_comment ? one.next_word_char() : ' ');
    } catch (const LayoutFailure& failure) {
      one_failure = describe(failure);
    }
    try {
      many.pad(c.count);
    } catch (const LayoutFailure& failure) {
      many_failure = describe(failure);
    }
    EXPECT_EQ(many_failure, one_failure) << c.picture;
    EXPECT_EQ(many.text, one.text) << c.picture;
    EXPECT_EQ(many.word_index, one.word_index) << c.picture;
    EXPECT_EQ(many.in_literal, one.in_literal) << c.picture;
    EXPECT_EQ(many.row, one.row) << c.picture;
    EXPECT_EQ(many.used, one.used) << c.picture;
    EXPECT_EQ(rows_in_words(many), rows_in_words(one)) << c.picture;
  }
}

// An include line tried at each slot of a picture in turn holds exactly where placing it on a
// copy of the walker holds: the tries passed over as unable to fit are those that could not.
TEST(LayoutWalker, TriesAnIncludeLineWhereverItCouldHold) {
  const char* const pictures[] = {
      "####..####\n#################\n####\n",
      "##  ##  ##\n###  #######..######\n#####################\n##\n",
      "###\n#\n##################\n#######  ###\n",
  };
  for (const char* picture : pictures) {
    Layouter l = walker_over(picture);
    l.put("/*");
    l.in_comment = true;
    for (int slot = 0; slot < 80; ++slot) {
      Layouter placed = l, tried = l;
      bool holds = false;
      try {
        holds = placed.place_directive("<a.h>");
      } catch (const LayoutFailure&) {
        holds = false;
      }
      EXPECT_EQ(tried.try_directive("<a.h>"), holds) << picture << " at slot " << slot;
      try {
        l.pad(1);
      } catch (const LayoutFailure&) {
        break;  // the picture's code slots ran out
      }
    }
  }
}

}  // namespace
}  // namespace portrait
