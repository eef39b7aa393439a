/*
 * Checks printed_cells through tables of small prints, comparing the drawn picture for accepted
 * input and the error text for refused input. Mismatches are recorded as non-fatal failures, so a
 * wrong case does not hide the later ones in its table.
 */
#include "printed_cells.h"

#include <gtest/gtest.h>

#include "error.h"

namespace portrait {
namespace {

// The cells the prints show, drawn ' ', '.' and '#', one line per row.
TEST(PrintedCells, TellsFillFromCodeAndBlank) {
  struct Case {
    const char* what;
    std::vector<std::string> prints;
    std::string cells;
  };
  // Expected rows keep leading blanks but not trailing ones: the line ` x  ` is drawn ` #`. Blank
  // rows around the picture go, while the empty row between `d` and `ef` in the last case stays.
  const Case cases[] = {
      {"what changes is fill", {"ab<<cd\n  <<x\n", "ab]]cd\n  ]]x\n"}, "##..##\n  ..#\n"},
      {"a fill cell alike in two prints of three", {"a<b\n", "a<b\n", "a]b\n"}, "#.#\n"},
      {"a blank in one print and not in another is fill", {"a b\n", "aXb\n"}, "#.#\n"},
      {"trailing blanks and blank rows are trimmed", {"\n  \n x  \n\n", "\n  \n x  \n\n"}, " #\n"},
      {"plus marks closing fill on both sides are fill",
       {"a+<<+b+<c\"+<+\n", "a+]]+b+]c\"+]+\n"},
       "#....##.##...\n"},
      {"a last line without its end", {"ab\ncd", "ab\nc]"}, "##\n#.\n"},
      {"rows of different lengths", {"abc\nd\n\nef\n", "abc\nd\n\nef\n"}, "###\n#\n\n##\n"},
  };
  for (const Case& c : cases) {
    std::vector<PrintedText> prints;
    for (const std::string& text : c.prints) {
      prints.push_back({"p" + std::to_string(prints.size()) + ".txt", text});
    }
    EXPECT_EQ(draw_picture(printed_cells(prints)), c.cells) << c.what;
  }
}

// Prints that cannot be of one program are refused, saying where they part.
TEST(PrintedCells, RefusesPrintsOfDifferentPrograms) {
  struct Case {
    std::vector<PrintedText> prints;
    std::string message;
  };
  const Case cases[] = {
      {{{"one.txt", "ab\n"}}, "two clock values or more"},
      {{}, "two clock values or more"},
      {{{"a.txt", "ab\ncd\n"}, {"b.txt", "ab\n"}}, "b.txt has 1 lines and a.txt 2"},
      {{{"a.txt", "ab\ncd\n"}, {"b.txt", "ab\ncd\n"}, {"c.txt", "ab\ncde\n"}},
       "c.txt:2: the line has 3 characters and a.txt's 2"},
  };
  for (const Case& c : cases) {
    try {
      printed_cells(c.prints);
      ADD_FAILURE() << "accepted prints: " << c.message;
    } catch (const PortraitError& error) {
      // Only a fragment is matched, so the rest of the wording can change; `c.txt:2` pins both the
      // print that is blamed and that rows count from one.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace portrait
