#include "layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "drawn_picture_for_tests.h"
#include "error.h"
#include "program_logic.h"
#include "text_picture.h"

namespace portrait {
namespace {

// Positions of the text that change with the clock: the fill.
std::vector<std::size_t> fill_positions(const BuiltProgram& built) {
  const std::string other = run_program_logic(built.texts, 92 ^ 0x3ff).printed;
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < built.source.size(); ++i) {
    if (built.source[i] != other[i]) positions.push_back(i);
  }
  return positions;
}

TEST(Layout, FillsEveryCodeCellAndKeepsThePictureShape) {
  // Fill in the upper part falls in x's literal, fill in the lower part in the code.
  const std::string picture = drawing(70, 40, [](int r, int c) {
    if (r >= 8 && r < 14 && c >= 20 && c < 50) return '.';
    if (r >= 33 && r < 37 && c >= 25 && c < 45) return '.';
    return '#';
  });
  const BuiltProgram built = build_drawing(picture);
  expect_storable(built);
  // Every row of the picture is a line of the program, as wide as the picture.
  std::size_t line_begin = 0, rows = 0;
  while (line_begin < built.source.size()) {
    const std::size_t end = built.source.find('\n', line_begin);
    EXPECT_LE(end - line_begin, 70u) << "row " << rows + 1;
    line_begin = end + 1;
    ++rows;
  }
  EXPECT_EQ(rows, 40u);
  // Most fill cells keep their fill; the rest became plus marks or comment marks.
  EXPECT_GT(fill_positions(built).size(), 6u * 30 + 4u * 20 - 6 * 2 - 4 * 4 - 10);
  EXPECT_LT(built.layout.nudged_cells, 20);
}

// The picture the layout says its program prints is what it prints: its fill is where the
// clock changes the text or a plus mark closes such a run, its blank where the text is blank,
// and fill at a row's end that no code follows is gone.
TEST(Layout, SaysWhatItsProgramPrints) {
  const std::string picture = drawing(70, 40, [](int r, int c) {
    if (r >= 8 && r < 14 && c >= 20 && c < 50) return '.';
    if (r >= 30 && r < 34 && c >= 55) return '.';  // fill to the row's end
    if (r >= 20 && r < 24 && c >= 30 && c < 40) return ' ';
    return '#';
  });
  const BuiltProgram built = build_drawing(picture);
  const Picture printed = printed_picture(built.layout.rows);
  const std::vector<std::size_t> fill = fill_positions(built);
  std::size_t at = 0, fill_cells = 0;
  for (std::size_t r = 0; r < printed.rows.size(); ++r, ++at) {
    for (std::size_t c = 0; c < printed.rows[r].size(); ++c, ++at) {
      ASSERT_LT(at, built.source.size());
      const char shown = built.source[at];
      const bool changes = std::binary_search(fill.begin(), fill.end(), at);
      switch (printed.rows[r][c]) {
        case Cell::kFill:
          ++fill_cells;
          EXPECT_TRUE(changes) << "row " << r + 1 << ", column " << c + 1;
          break;
        case Cell::kBlank:
          EXPECT_EQ(shown, ' ') << "row " << r + 1 << ", column " << c + 1;
          break;
        case Cell::kCode:
          EXPECT_FALSE(changes) << "row " << r + 1 << ", column " << c + 1;
          break;
      }
    }
    ASSERT_LT(at, built.source.size() + 1);
    EXPECT_TRUE(at == built.source.size() || built.source[at] == '\n') << "row " << r + 1;
  }
  EXPECT_EQ(fill_cells, fill.size());
  for (std::size_t r = 30; r < 34; ++r) EXPECT_LT(printed.rows[r].size(), 56u) << r + 1;
}

TEST(Layout, IsReproducibleAndDiffersOnlyInFillAcrossClockValues) {
  const std::string picture =
      drawing(64, 40, [](int r, int c) { return r % 7 == 3 && c > 10 && c < 50 ? '.' : '#'; });
  const BuiltProgram first = build_drawing(picture, 5);
  EXPECT_EQ(build_drawing(picture, 5).source, first.source);
  const BuiltProgram other = build_drawing(picture, 700);
  ASSERT_EQ(other.source.size(), first.source.size());
  EXPECT_EQ(other.program_text, first.program_text);
}

TEST(Layout, PicturesTooSmallOrTooLargeAreRefused) {
  const struct {
    const char* what;
    std::string picture;
    const char* message;
  } cases[] = {
      {"too few code cells", drawing(40, 20), "too few code cells"},
      {"no row with room for an include line",
       drawing(60, 60, [](int, int c) { return c % 2 ? ' ' : '#'; }), "include line"},
  };
  for (const auto& c : cases) {
    try {
      build_drawing(c.picture);
      ADD_FAILURE() << c.what << ": built";
    } catch (const PortraitError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
}

// The program's buffers grow with the picture: 10000 bytes unless it needs more.
TEST(Layout, SizesTheProgramsBuffersToThePicture) {
  EXPECT_EQ(build_drawing(drawing(70, 40)).texts.buffer_size, 10000u);
  // Code at the top, for the include lines, and down the left; a fill cell ends every row.
  const std::string wide = drawing(160, 70, [](int r, int c) {
    return r < 3 || c < 40 ? '#' : c < 159 ? ' ' : '.';
  });
  const BuiltProgram larger = build_drawing(wide);
  EXPECT_EQ(larger.texts.buffer_size, 12000u);  // 160 * 70 cells, 69 line ends and 3 more
  EXPECT_NE(larger.source.find("[12000]"), std::string::npos);
  // Laid out with the least buffers, the same picture does not fit.
  const ProgramPieces pieces = read_program_logic(logic_for_tests(), "logic", "", 10000);
  try {
    lay_out_program(parse_text_picture(wide, "f.txt"), pieces, 5);
    ADD_FAILURE() << "laid out";
  } catch (const PortraitError& error) {
    EXPECT_NE(std::string(error.what()).find("at most 9997"), std::string::npos) << error.what();
  }
}

TEST(Layout, NudgesOnlyWhatTheRulesForbid) {
  // Rows count from 0. Row 12 holds one code cell: inside x's literal it would print a lone quote.
  // Row 14 starts with fill, which inside a literal cannot show: it becomes code.
  // Row 16 has fill two cells wide, too narrow for its plus marks: it becomes code too.
  const std::string picture = drawing(66, 40, [](int r, int c) {
    if (r == 12) return c == 30 ? '#' : ' ';
    if (r == 14 && c < 5) return '.';
    if (r == 16 && (c == 20 || c == 21)) return '.';
    return '#';
  });
  const BuiltProgram built = build_drawing(picture);
  expect_storable(built);
  EXPECT_GE(built.layout.nudged_cells, 1 + 5 + 2);
  EXPECT_LE(built.layout.nudged_cells, 1 + 5 + 2 + 12);
  const LayoutRows& rows = built.layout.rows;
  EXPECT_TRUE(rows[12].empty()) << "the lone cell became blank";
  for (const int r : {14, 16}) {
    for (const LayoutRun& run : rows[static_cast<std::size_t>(r)]) {
      EXPECT_EQ(run.kind, LayoutRun::kCode) << "row " << r << " keeps its ink";
    }
  }
}

// Fill at a row's start keeps its ink wherever the text passes it, in a literal, in code or in
// a comment, and wherever the layout's lengths put the literals: no row starts blank. Pictures
// of every width from 66 to 72 move the rows' starts through every piece of the text.
TEST(Layout, FillAtARowsStartKeepsItsInk) {
  for (int width = 66; width <= 72; ++width) {
    const std::string picture =
        drawing(width, 44, [](int r, int c) { return r % 3 == 1 && c < 3 ? '.' : '#'; });
    const BuiltProgram built = build_drawing(picture);
    expect_storable(built);
    const LayoutRows& rows = built.layout.rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      ASSERT_FALSE(rows[r].empty()) << "width " << width << ", row " << r;
      EXPECT_NE(rows[r].front().kind, LayoutRun::kBlank) << "width " << width << ", row " << r;
    }
  }
}

TEST(Layout, TokensFitShortRuns) {
  // Runs of nine cells, with a break after each: the longest tokens just fit,
  // and no token may be cut by a break.
  const std::string picture = drawing(76, 50, [](int r, int c) {
    if (r < 2) return '#';
    return c % 10 < 9 ? '#' : ' ';
  });
  const BuiltProgram built = build_drawing(picture);
  expect_storable(built);
  // Runs shorter than the longest token cannot hold the program.
  EXPECT_THROW(
      build_drawing(drawing(76, 50, [](int r, int c) { return r < 2 || c % 7 < 5 ? '#' : ' '; })),
      PortraitError);
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// A short run of code at a row's end (the tip of a wing, an ear) keeps its ink where the tail's
// code lies: the walk opens a comment there that goes on past the line end rather than turning
// the run blank.
TEST(Layout, ShortRunsAtARowsEndKeepTheirInk) {
  for (const int tip : {2, 3}) {
    const std::string picture = drawing(60, 44, [&](int, int c) {
      return c < 50 ? '#' : c < 54 ? ' ' : c < 54 + tip ? '#' : ' ';
    });
    const BuiltProgram built = build_drawing(picture);
    std::size_t begin = 0, blank_tips = 0;
    for (std::size_t end; (end = built.source.find('\n', begin)) != std::string::npos;
         begin = end + 1) {
      const std::string line = built.source.substr(begin, end - begin);
      const std::string at_tip = line.size() > 54 ? line.substr(54) : "";
      if (at_tip.find_first_not_of(' ') == std::string::npos) ++blank_tips;
    }
    EXPECT_EQ(blank_tips, 0u) << tip << " cells\n" << built.source;
  }
}

// The rows' runs as text: each run's kind and length, a line a row.
std::string runs_text(const LayoutRows& rows) {
  std::string text;
  for (const auto& runs : rows) {
    for (const LayoutRun& run : runs) {
      text += std::to_string(run.kind) + ":" + std::to_string(run.length) + " ";
    }
    text += '\n';
  }
  return text;
}

// A trial goes on from an earlier trial's walk: with x as long, from its joint or its f's bytes;
// with a tail that begins alike, by repeating the tail's walk. The search finds the same lengths,
// the same layout, and the same reason when no lengths fit, as with every walk made anew.
// Pictures around the size that just holds the program, of several shapes.
TEST(Layout, TrialsGoingOnFromEarlierWalksLayOutAsFreshOnes) {
  struct Shape {
    const char* name;
    std::function<char(int, int)> paint;
  };
  const std::vector<Shape> shapes = {
      {"full", nullptr},
      {"ring", [](int r, int c) { return r < 3 || c < 12 || c >= 58 || r % 9 == 0 ? '#' : ' '; }},
      {"fill bands",
       [](int r, int c) { return r > 4 && r % 7 == 3 && c > 10 && c < 50 ? '.' : '#'; }},
      {"stripes", [](int r, int c) { return r < 3 || (c / 6) % 3 != 2 ? '#' : ' '; }},
      {"diagonal", [](int r, int c) { return r < 3 || (c + 2 * r) % 11 < 8 ? '#' : '.'; }},
  };
  const ProgramPieces pieces = read_program_logic(logic_for_tests(), "logic");
  int held = 0, failed = 0;
  for (const Shape& shape : shapes) {
    for (int height : {20, 26, 30, 34, 38, 44, 52, 60, 70}) {
      const Picture picture = parse_text_picture(drawing(70, height, shape.paint), "f.txt");
      SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(height) + " rows");
      // The layout with each way of walking, or why it failed.
      const auto lay_out = [&](bool reuse, Layout& layout) -> std::string {
        LayoutOptions options;
        options.reuse_walks = reuse;
        try {
          layout = lay_out_program(picture, pieces, 5, options);
          return "";
        } catch (const PortraitError& error) {
          return error.what();
        }
      };
      Layout fresh, reused;
      const std::string fresh_failure = lay_out(false, fresh);
      EXPECT_EQ(lay_out(true, reused), fresh_failure);
      if (!fresh_failure.empty()) {
        ++failed;
        continue;
      }
      ++held;
      EXPECT_EQ(runs_text(reused.rows), runs_text(fresh.rows));
      EXPECT_EQ(reused.opening, fresh.opening);
      EXPECT_EQ(reused.joint, fresh.joint);
      EXPECT_EQ(reused.tail, fresh.tail);
      EXPECT_EQ(reused.picture_bytes, fresh.picture_bytes);
      EXPECT_EQ(reused.nudged_cells, fresh.nudged_cells);
    }
  }
  EXPECT_GT(held, 0) << "no fixture holds the program";
  EXPECT_GT(failed, 0) << "every fixture holds the program";
}

}  // namespace
}  // namespace portrait
