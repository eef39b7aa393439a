#include "strokes.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace portrait {

namespace {

// A thin label takes a cell it crosses when it covers at least this share of it: a line of a
// pixel across a cell fifty pixels wide.
constexpr double kStrokeCover = 0.02;
// ... and crosses at least this share of the cell's pixel rows or columns.
constexpr double kStrokeSpan = 0.5;
// Pixels across and down a cell that are counted at least: a smaller box is counted with each
// of its pixels repeated, as the image grown would be.
constexpr long kLeastPixelsAcross = 4, kLeastPixelsDown = 8;

// One side of the cells: `length` pixels each counted `repeat` times, split into `cells` equal
// parts; the part starting at each counted pixel.
struct CellSplit {
  long repeat = 1;
  long counted = 0;  // length * repeat
  int cells = 0;
  std::vector<long> starts;  // cells + 1 entries, the last `counted`

  // The part the counted pixel `at` falls in.
  int part_of(long at) const { return static_cast<int>(at * cells / counted); }
  // Counted pixels of part `cell`.
  long size_of(int cell) const { return starts[cell + 1] - starts[cell]; }
};

// The split of `length` pixels into `cells` parts of at least `least` counted pixels each.
// Pixels are repeated only when too few, and then so that each part's edges fall where they
// would on the image grown without end.
CellSplit split_cells(int length, int cells, long least) {
  CellSplit split;
  const long wanted = static_cast<long>(cells) * least;
  if (length < wanted) {
    const long step = cells / std::gcd(static_cast<long>(length), static_cast<long>(cells));
    const long fewest = (wanted + length - 1) / length;
    split.repeat = (fewest + step - 1) / step * step;
  }
  split.counted = length * split.repeat;
  split.cells = cells;
  split.starts.resize(static_cast<std::size_t>(cells) + 1);
  for (int c = 0; c <= cells; ++c) split.starts[c] = (c * split.counted + cells - 1) / cells;
  return split;
}

// Calls visit(part, counted pixels in it) for each part that pixels [start, end) reach.
template <typename Visit>
void for_each_part(const CellSplit& split, int start, int end, Visit visit) {
  const long from = start * split.repeat, to = end * split.repeat;
  for (int part = split.part_of(from); part < split.cells && split.starts[part] < to; ++part) {
    visit(part, std::min(to, split.starts[part + 1]) - std::max(from, split.starts[part]));
  }
}

}  // namespace

std::vector<std::uint8_t> cell_labels(const LabelRuns& runs, int columns, int rows) {
  const std::size_t cells = static_cast<std::size_t>(columns) * rows;
  const std::size_t n = static_cast<std::size_t>(std::max(runs.labels, 1));
  if (cells == 0 || runs.width <= 0 || runs.height <= 0) return std::vector<std::uint8_t>(cells, 0);
  const CellSplit across = split_cells(runs.width, columns, kLeastPixelsAcross);
  const CellSplit down = split_cells(runs.height, rows, kLeastPixelsDown);
  // Per cell and label: counted pixels, and counted pixel rows and columns it appears in.
  std::vector<long> cover(cells * n, 0), row_hits(cells * n, 0), column_hits(cells * n, 0);

  // Each pixel row adds to the rows of cells its counted rows fall in: once a label and cell
  // for the whole stretch of the row in the cell, which `seen` marks by the pass it was seen in.
  std::vector<long> seen(std::max<std::size_t>(columns, rows) * n, -1);
  long pass = 0;
  for (int y = 0; y < runs.height; ++y) {
    const LabelRun* first = runs.rows.data() + runs.row_starts[y];
    const LabelRun* last = runs.rows.data() + runs.row_starts[y + 1];
    if (first == last) continue;
    for_each_part(down, y, y + 1, [&](int row, long repeats) {
      ++pass;
      const std::size_t row_first = static_cast<std::size_t>(row) * columns;
      for (const LabelRun* run = first; run != last; ++run) {
        const std::size_t k = run->label;
        for_each_part(across, run->start, run->end, [&](int column, long length) {
          const std::size_t cell = row_first + column;
          cover[cell * n + k] += length * repeats;
          long& mark = seen[static_cast<std::size_t>(column) * n + k];
          if (mark != pass) {
            mark = pass;
            row_hits[cell * n + k] += repeats;
          }
        });
      }
    });
  }
  std::fill(seen.begin(), seen.end(), -1);
  for (int x = 0; x < runs.width; ++x) {
    const LabelRun* first = runs.columns.data() + runs.column_starts[x];
    const LabelRun* last = runs.columns.data() + runs.column_starts[x + 1];
    if (first == last) continue;
    for_each_part(across, x, x + 1, [&](int column, long repeats) {
      ++pass;
      for (const LabelRun* run = first; run != last; ++run) {
        const std::size_t k = run->label;
        for_each_part(down, run->start, run->end, [&](int row, long) {
          long& mark = seen[static_cast<std::size_t>(row) * n + k];
          if (mark != pass) {
            mark = pass;
            column_hits[(static_cast<std::size_t>(row) * columns + column) * n + k] += repeats;
          }
        });
      }
    });
  }

  // The ground covers what the runs leave of each cell. The label covering most of each cell,
  // and which labels keep under half their pixels so.
  std::vector<std::uint8_t> majority(cells, 0);
  std::vector<long> kept(n, 0), total(n, 0);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::size_t cell = static_cast<std::size_t>(r) * columns + c;
      long* here = &cover[cell * n];
      here[0] = across.size_of(c) * down.size_of(r);
      for (std::size_t k = 1; k < n; ++k) here[0] -= here[k];
      majority[cell] = static_cast<std::uint8_t>(std::max_element(here, here + n) - here);
      kept[majority[cell]] += here[majority[cell]];
      for (std::size_t k = 0; k < n; ++k) total[k] += here[k];
    }
  }
  std::array<bool, kMostLabels> thin{};
  for (std::size_t k = 1; k < n; ++k) thin[k] = total[k] > 0 && 2 * kept[k] < total[k];

  std::vector<std::uint8_t> shown = majority;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::size_t cell = static_cast<std::size_t>(r) * columns + c;
      const double width = static_cast<double>(across.size_of(c));
      const double height = static_cast<double>(down.size_of(r));
      const double area = width * height;
      if (area <= 0) continue;
      double strongest = 0;
      for (std::size_t k = 1; k < n; ++k) {
        if (!thin[k] || k == majority[cell]) continue;
        const double share = cover[cell * n + k] / area;
        const double span =
            std::max(row_hits[cell * n + k] / height, column_hits[cell * n + k] / width);
        if (share >= kStrokeCover && span >= kStrokeSpan && share > strongest) {
          strongest = share;
          shown[cell] = static_cast<std::uint8_t>(k);
        }
      }
    }
  }
  return shown;
}

std::vector<std::uint8_t> cell_labels(const std::vector<std::uint8_t>& raster, int raster_width,
                                      const PixelBox& box, int columns, int rows, int labels) {
  return cell_labels(label_runs(raster, raster_width, box, labels), columns, rows);
}

}  // namespace portrait
