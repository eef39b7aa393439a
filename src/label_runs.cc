/*
 * Scans the box twice, along its rows and then down its columns, with one run finder that differs
 * only in its stride through the row-major raster.
 */
#include "label_runs.h"

namespace portrait {

namespace {

// Appends the runs of labels other than 0 in `count` pixels `step` apart from `first`.
void append_runs(const std::uint8_t* first, int count, std::size_t step,
                 std::vector<LabelRun>& runs) {
  for (int at = 0; at < count;) {
    const std::uint8_t label = first[at * step];
    int end = at + 1;
    while (end < count && first[end * step] == label) ++end;
    // Ground is dropped but still parts its neighbours: 1 1 0 1 gives label 1 at 0-2 and 3-4.
    if (label != 0) runs.push_back({at, end, label});
    at = end;
  }
}

}  // namespace

LabelRuns label_runs(const std::vector<std::uint8_t>& raster, int raster_width, const PixelBox& box,
                     int labels) {
  LabelRuns runs;
  // Here even the start lists stay empty, so row_starts[0] does not exist.
  if (box.empty()) return runs;
  runs.width = box.width();
  runs.height = box.height();
  runs.labels = labels;
  const std::uint8_t* corner =
      raster.data() + static_cast<std::size_t>(box.top) * raster_width + box.left;
  runs.row_starts.reserve(static_cast<std::size_t>(runs.height) + 1);
  for (int y = 0; y < runs.height; ++y) {
    runs.row_starts.push_back(runs.rows.size());
    append_runs(corner + static_cast<std::size_t>(y) * raster_width, runs.width, 1, runs.rows);
  }
  // The closing start lets the last row end like the others; a row all ground has two equal
  // starts.
  runs.row_starts.push_back(runs.rows.size());
  runs.column_starts.reserve(static_cast<std::size_t>(runs.width) + 1);
  for (int x = 0; x < runs.width; ++x) {
    runs.column_starts.push_back(runs.columns.size());
    append_runs(corner + x, runs.height, static_cast<std::size_t>(raster_width), runs.columns);
  }
  runs.column_starts.push_back(runs.columns.size());
  return runs;
}

}  // namespace portrait
