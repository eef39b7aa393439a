#include "label_runs.h"

#include <gtest/gtest.h>

#include <string>

namespace portrait {
namespace {

// The runs as text: each line one row's or column's runs, as label:start-end.
std::string runs_text(const std::vector<LabelRun>& runs, const std::vector<std::size_t>& starts) {
  std::string text;
  for (std::size_t line = 0; line + 1 < starts.size(); ++line) {
    for (std::size_t i = starts[line]; i < starts[line + 1]; ++i) {
      text += std::to_string(runs[i].label) + ":" + std::to_string(runs[i].start) + "-" +
              std::to_string(runs[i].end) + " ";
    }
    text += "|";
  }
  return text;
}

// The runs are of the box alone, in its own coordinates, and leave out the ground (label 0).
TEST(LabelRuns, RowsAndColumnsOfTheBoxWithoutTheGround) {
  // A 5x4 raster; the box is its middle 3x2.
  const std::vector<std::uint8_t> raster = {
      2, 2, 2, 2, 2,  //
      2, 1, 1, 0, 2,  //
      2, 0, 2, 2, 2,  //
      2, 2, 2, 2, 2,  //
  };
  const LabelRuns runs = label_runs(raster, 5, PixelBox{1, 1, 4, 3}, 3);
  EXPECT_EQ(runs.width, 3);
  EXPECT_EQ(runs.height, 2);
  EXPECT_EQ(runs.labels, 3);
  EXPECT_EQ(runs_text(runs.rows, runs.row_starts), "1:0-2 |2:1-3 |");
  EXPECT_EQ(runs_text(runs.columns, runs.column_starts), "1:0-1 |1:0-1 2:1-2 |2:1-2 |");
}

TEST(LabelRuns, AnEmptyBoxHasNone) {
  const LabelRuns runs = label_runs({1, 1, 1, 1}, 2, PixelBox{}, 2);
  EXPECT_EQ(runs.width, 0);
  EXPECT_TRUE(runs.rows.empty());
  EXPECT_TRUE(runs.columns.empty());
}

}  // namespace
}  // namespace portrait
