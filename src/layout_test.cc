#include "layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "built_program.h"
#include "check.h"
#include "encoding.h"
#include "error.h"
#include "file_io.h"
#include "program_logic.h"
#include "text_picture.h"

namespace portrait {
namespace {

ReadableLogic logic() { return {read_file(program_logic_path()), program_logic_path()}; }

// A text picture `width` x `height` of code cells, with `paint` changing cells.
std::string drawing(int width, int height,
                    const std::function<char(int row, int column)>& paint = nullptr) {
  std::string text;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) text += paint ? paint(r, c) : '#';
    text += '\n';
  }
  return text;
}

BuiltProgram build(const std::string& picture_text, long clock = 92) {
  return build_program(parse_text_picture(picture_text, "fixture.txt"), logic(), clock);
}

// Every byte of the stored x and f can stand raw inside their literals.
void expect_storable(const BuiltProgram& built) {
  for (const std::string* text : {&built.texts.x, &built.texts.f}) {
    for (char c : *text) {
      ASSERT_TRUE(is_storable_byte(static_cast<unsigned char>(c)))
          << "byte " << int(c) << " in " << (text == &built.texts.x ? "x" : "f");
    }
  }
}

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
  const BuiltProgram built = build(picture);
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

TEST(Layout, IsReproducibleAndDiffersOnlyInFillAcrossClockValues) {
  const std::string picture =
      drawing(64, 40, [](int r, int c) { return r % 7 == 3 && c > 10 && c < 50 ? '.' : '#'; });
  const BuiltProgram first = build(picture, 5);
  EXPECT_EQ(build(picture, 5).source, first.source);
  const BuiltProgram other = build(picture, 700);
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
      build(c.picture);
      ADD_FAILURE() << c.what << ": built";
    } catch (const PortraitError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
}

// The program's buffers grow with the picture: 10000 bytes unless it needs more.
TEST(Layout, SizesTheProgramsBuffersToThePicture) {
  EXPECT_EQ(build(drawing(70, 40)).texts.buffer_size, 10000u);
  // Code at the top, for the include lines, and down the left; a fill cell ends every row.
  const std::string wide = drawing(160, 70, [](int r, int c) {
    return r < 3 || c < 40 ? '#' : c < 159 ? ' ' : '.';
  });
  const BuiltProgram larger = build(wide);
  EXPECT_EQ(larger.texts.buffer_size, 12000u);  // 160 * 70 cells, 69 line ends and 3 more
  EXPECT_NE(larger.source.find("[12000]"), std::string::npos);
  // Laid out with the least buffers, the same picture does not fit.
  const ProgramPieces pieces = read_program_logic(logic().text, "logic", "", 10000);
  try {
    lay_out_program(parse_text_picture(wide, "f.txt"), pieces, 5);
    ADD_FAILURE() << "laid out";
  } catch (const PortraitError& error) {
    EXPECT_NE(std::string(error.what()).find("at most 9997"), std::string::npos) << error.what();
  }
}

// A C compiler need take no string literal longer than 4095 bytes, blanks and
// fill between the code cells included. A picture with code to spare in two
// columns far apart: its description, which absorbs the spare code cells,
// would make f's literal about 4600 bytes long; the tail's padding takes
// enough of them for it to fit.
TEST(Layout, KeepsEveryLiteralShortEnoughForC) {
  const BuiltProgram built =
      build(drawing(100, 90, [](int, int c) { return c < 20 || c >= 80 ? '#' : ' '; }));
  const BuiltInTexts literals = read_built_in_texts(built.source, built.layout.tail_key, "p.cpp");
  EXPECT_LE(literals.x.size(), kLongestLiteral);
  EXPECT_LE(literals.f.size(), kLongestLiteral);
  EXPECT_GT(literals.f.size(), 3500u) << "the fixture no longer tests the limit";
  // Where x's literal alone is too long, nothing helps: sparse rows below the
  // include lines hold x, dense ones the rest.
  const std::string sparse = drawing(
      80, 122, [](int r, int c) { return r < 2 || r >= 62 || c < 8 || c >= 72 ? '#' : ' '; });
  try {
    build(sparse);
    ADD_FAILURE() << "built";
  } catch (const PortraitError& error) {
    EXPECT_NE(std::string(error.what()).find("a C compiler must accept"), std::string::npos)
        << error.what();
  }
}

TEST(Layout, NudgesOnlyWhatTheRulesForbid) {
  // Rows count from 0. Row 12 holds one code cell: inside x's literal it would print a lone quote.
  // Row 14 starts with fill, which inside a literal has nowhere to go.
  // Row 16 has fill two cells wide: too narrow for its plus marks.
  const std::string picture = drawing(66, 40, [](int r, int c) {
    if (r == 12) return c == 30 ? '#' : ' ';
    if (r == 14 && c < 5) return '.';
    if (r == 16 && (c == 20 || c == 21)) return '.';
    return '#';
  });
  const BuiltProgram built = build(picture);
  expect_storable(built);
  EXPECT_GE(built.layout.nudged_cells, 1 + 5 + 2);
  EXPECT_LE(built.layout.nudged_cells, 1 + 5 + 2 + 12);
  const LayoutRows& rows = built.layout.rows;
  EXPECT_TRUE(rows[12].empty()) << "the lone cell became blank";
  EXPECT_EQ(rows[14].front().kind, LayoutRun::kBlank);
}

TEST(Layout, TokensFitShortRuns) {
  // Runs of nine cells, with a break after each: the longest tokens just fit,
  // and no token may be cut by a break.
  const std::string picture = drawing(76, 50, [](int r, int c) {
    if (r < 2) return '#';
    return c % 10 < 9 ? '#' : ' ';
  });
  const BuiltProgram built = build(picture);
  expect_storable(built);
  // Runs shorter than the longest token cannot hold the program.
  EXPECT_THROW(build(drawing(76, 50, [](int r, int c) { return r < 2 || c % 7 < 5 ? '#' : ' '; })),
               PortraitError);
}

TEST(Encoding, DescribesRowsInExactlyTheAskedLength) {
  const LayoutRows rows = {
      {{LayoutRun::kCode, 40}, {LayoutRun::kBlank, 60}, {LayoutRun::kMarkedFill, 10}},
      {},
      {{LayoutRun::kFill, 3}, {LayoutRun::kCode, 2}}};
  // 40 = 34 + 6, 60 = 48 + 12, marked 10 = mark, 7, 1, mark; two line ends.
  ASSERT_EQ(minimal_picture_length(rows), 2u + 2 + 4 + 2 + 2);
  const std::string minimal = encode_picture(rows, 12);
  EXPECT_EQ(minimal, std::string("~b[7*)#*!!%^"));
  const std::string longer = encode_picture(rows, 20);
  EXPECT_EQ(longer.size(), 20u);
  // Splitting code runs draws the same picture.
  BuiltInTexts texts;
  texts.x = std::string(200, 'q');
  texts.f = minimal;
  const std::string drawn = run_program_logic(texts, 0).printed;
  texts.f = longer;
  EXPECT_EQ(run_program_logic(texts, 0).printed, drawn);
  EXPECT_THROW(encode_picture(rows, 11), PortraitError);
  for (char c : longer) EXPECT_TRUE(is_storable_byte(static_cast<unsigned char>(c)));
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

TEST(TailKey, KeepsEveryTailByteStorableInX) {
  const ProgramPieces pieces = read_program_logic(logic().text, "logic");
  // Under key 2 a blank would be stored as a double quote.
  EXPECT_FALSE(tail_key_suits(2, pieces, "ab"));
  const BuiltProgram built = build(drawing(64, 40, [](int, int) { return '#'; }));
  const int key = built.layout.tail_key;
  EXPECT_TRUE(tail_key_suits(key, pieces, "selfportrait"));
  // Bytes of the tail's literals that x could not store are spelt as octal escapes.
  if (!is_storable_byte('.' ^ key)) {
    std::string tail;
    for (char c : built.layout.tail) {
      if (c != ' ') tail += c;
    }
    EXPECT_NE(tail.find("time\\56h"), std::string::npos) << tail;
  }
  expect_storable(built);
}

}  // namespace
}  // namespace portrait
