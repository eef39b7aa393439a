#include "layout_bound.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "drawn_picture_for_tests.h"
#include "error.h"
#include "program_text.h"
#include "tail_key_search.h"

namespace portrait {
namespace {

// The bound counts, for each row, the least of its runs up to a code run kept and the code
// cells after it, on top of the text and a line end between rows.
TEST(LayoutBound, CountsTheCheapestEndOfEachRow) {
  struct Case {
    const char* picture;
    long beyond_text;
  };
  const Case cases[] = {
      {"#\n", 1},                         // one run
      {"# # #\n", 3},                     // all code blank is cheapest, as is keeping the first run
      {"### ### ###\n", 5},               // keeping every run
      {"######### #\n", 2},               // the last cell is cheaper blank than its two runs
      {"...###\n", 1 - 3},                // fill before the first code may join it as code
      {"#.#.#\n", 1 - 2},                 // and fill too short to show inside a literal
      {"###...###\n", 1 + 1},             // longer fill joins code once the code before is blank
      {"###...\n   \n###\n", 2 + 1 + 1},  // fill after the last code run is dropped
  };
  const std::string long_runs = std::string(70, '#') + std::string(50, ' ') + std::string(70, '#');
  const std::string long_cases[][2] = {
      {std::string(40, '#'), "2"},  // a piece of code holds 34 cells at most
      {long_runs, "8"},             // and a piece of blank 48
  };
  for (const auto& c : long_cases) {
    const Picture picture = parse_text_picture(c[0] + "\n", "fixture.txt");
    EXPECT_EQ(layout_code_cells_needed(picture, 100), 100 + std::stoul(c[1])) << c[0];
  }
  for (const Case& c : cases) {
    const Picture picture = parse_text_picture(c.picture, "fixture.txt");
    EXPECT_EQ(static_cast<long>(layout_code_cells_needed(picture, 100)), 100 + c.beyond_text)
        << c.picture;
  }
}

// Whether the bound refuses the text picture, and whether the logic's layout holds in it.
std::pair<bool, bool> bound_and_layout(const std::string& text, const ReadableLogic& logic,
                                       std::size_t least_text) {
  const Picture picture = parse_text_picture(text, "fixture.txt");
  const bool refuses =
      count_cells(picture, Cell::kCode) < layout_code_cells_needed(picture, least_text);
  try {
    lay_out_logic(picture, logic, LayoutOptions{});
  } catch (const PortraitError&) {
    return {refuses, false};
  }
  return {refuses, true};
}

// A picture of short code runs between fill: the description takes many code cells.
std::string striped(int width, int height, int period) {
  return drawing(width, height,
                 [period](int r, int c) { return (c + r) % period < period / 2 ? '#' : '.'; });
}

// Wherever the bound refuses a picture the layout fails in it too, and wherever the layout holds
// the bound lets it through, across pictures on both sides of the threshold.
TEST(LayoutBound, RefusesOnlyPicturesTheLayoutCannotHold) {
  struct Case {
    int width, height, period;
  };
  const Case cases[] = {
      {60, 30, 6},  {80, 40, 6},   {100, 45, 6}, {120, 50, 6}, {70, 30, 8},
      {90, 40, 8},  {110, 50, 8},  {60, 40, 4},  {100, 60, 4}, {140, 60, 4},
      {80, 30, 12}, {120, 45, 12}, {50, 20, 1},  {70, 30, 1},
  };
  const ReadableLogic logic{logic_for_tests(), program_logic_path()};
  const std::size_t least_text = least_laid_out_text(logic);
  bool refused = false, held = false;
  for (const Case& c : cases) {
    const std::string text =
        c.period == 1 ? drawing(c.width, c.height) : striped(c.width, c.height, c.period);
    const auto [refuses, holds] = bound_and_layout(text, logic, least_text);
    EXPECT_FALSE(refuses && holds) << c.width << "x" << c.height << " period " << c.period;
    refused = refused || refuses;
    held = held || holds;
  }
  // The table has pictures on both sides, so the bound is tested where it matters.
  EXPECT_TRUE(refused);
  EXPECT_TRUE(held);
}

// The text a layout writes besides the picture's description is never shorter than
// least_laid_out_text, which counts more of it than least_program_text: the tail's copies of the
// opening and the joint, twice.
TEST(LayoutBound, LaidOutTextIsAtLeastTheLeastCounted) {
  struct Case {
    int width, height, lead;  // `lead` cells of fill start every row
  };
  const Case cases[] = {{70, 30, 0}, {100, 45, 0}, {140, 60, 0}, {40, 55, 20}};
  const ReadableLogic logic{logic_for_tests(), program_logic_path()};
  const std::size_t least = least_laid_out_text(logic);
  EXPECT_GT(least, least_program_text(logic));
  for (const Case& c : cases) {
    const std::string text =
        drawing(c.width, c.height, [&c](int, int column) { return column < c.lead ? '.' : '#'; });
    const Layout layout = lay_out_logic(parse_text_picture(text, "fixture.txt"), logic).layout;
    const std::size_t written =
        layout.opening.size() + layout.joint.size() + 2 * layout.tail.size();
    EXPECT_LE(least, written) << c.width << "x" << c.height << " lead " << c.lead;
  }
}

// Fill before a row's first code can become code, its cells joining the program's: the bound
// lets through a picture whose rows start with fill wherever the layout holds the program there.
TEST(LayoutBound, CountsFillBeforeARowsFirstCodeAsCodeItMayBecome) {
  struct Case {
    int width, height, lead;
  };
  const Case cases[] = {
      {30, 40, 10}, {30, 45, 10}, {30, 50, 10}, {30, 55, 10}, {30, 60, 10},
      {40, 35, 20}, {40, 40, 20}, {40, 45, 20}, {40, 50, 20}, {40, 55, 20},
      {24, 60, 6},  {24, 65, 6},  {24, 70, 6},  {24, 75, 6},  {24, 80, 6},
  };
  const ReadableLogic logic{logic_for_tests(), program_logic_path()};
  const std::size_t least_text = least_laid_out_text(logic);
  for (const Case& c : cases) {
    const std::string text =
        drawing(c.width, c.height, [&c](int, int column) { return column < c.lead ? '.' : '#'; });
    const auto [refuses, holds] = bound_and_layout(text, logic, least_text);
    EXPECT_FALSE(refuses && holds) << c.width << "x" << c.height << " lead " << c.lead;
  }
}

}  // namespace
}  // namespace portrait
