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
  // Per pixel, the parts its first and its last counted pixel fall in.
  std::vector<int> first_part, last_part;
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
  split.first_part.resize(static_cast<std::size_t>(std::max(length, 0)));
  split.last_part.resize(split.first_part.size());
  for (int pixel = 0, part = 0; pixel < length; ++pixel) {
    while (split.starts[part + 1] <= pixel * split.repeat) ++part;
    split.first_part[pixel] = part;
    while (split.starts[part + 1] <= (pixel + 1) * split.repeat - 1) ++part;
    split.last_part[pixel] = part;
  }
  return split;
}

// Calls visit(part, counted pixels in it) for each part that pixels [start, end) reach.
template <typename Visit>
void for_each_part(const CellSplit& split, int start, int end, Visit visit) {
  const long from = start * split.repeat, to = end * split.repeat;
  // Pixels within one part, as most are, count whole in it.
  if (end > start && split.first_part[start] == split.last_part[end - 1]) {
    visit(split.first_part[start], to - from);
    return;
  }
  for (int part = split.first_part[start]; part < split.cells && split.starts[part] < to; ++part) {
    visit(part, std::min(to, split.starts[part + 1]) - std::max(from, split.starts[part]));
  }
}

// The lowest bit set in `bits`, which is not 0.
inline std::size_t lowest_bit(unsigned bits) {
  return static_cast<std::size_t>(__builtin_ctz(bits));
}

// A label other than a cell's majority that crosses the cell as a stroke does: it takes the
// cell when it turns out thin.
struct StrokeCandidate {
  std::size_t cell;
  std::uint8_t label;
  double share;  // of the cell it covers
};

// A label's bit in a pixel column's run that reaches a row of cells.
struct ColumnLabels {
  int row, x;
  unsigned labels;
};

// For each run of each pixel column, an entry for each row of cells `down` it reaches: by row
// of cells, then pixel column, then run. The cost is that of the runs and the rows they cross.
std::vector<ColumnLabels> column_labels_by_row(const LabelRuns& runs, const CellSplit& down,
                                               int rows) {
  std::vector<std::size_t> count(static_cast<std::size_t>(rows) + 1, 0);
  // The rows of cells a run reaches: those its counted pixel rows fall in.
  auto rows_of = [&](const LabelRun& run) {
    const int first = down.first_part[run.start];
    const int last = std::min(rows - 1, down.last_part[run.end - 1]);
    return std::make_pair(first, last);
  };
  for (const LabelRun& run : runs.columns) {
    const auto [first, last] = rows_of(run);
    for (int r = first; r <= last; ++r) ++count[static_cast<std::size_t>(r) + 1];
  }
  for (std::size_t r = 1; r < count.size(); ++r) count[r] += count[r - 1];
  std::vector<ColumnLabels> entries(count.back());
  for (int x = 0; x < runs.width; ++x) {
    for (std::size_t i = runs.column_starts[x]; i < runs.column_starts[x + 1]; ++i) {
      const LabelRun& run = runs.columns[i];
      const auto [first, last] = rows_of(run);
      for (int r = first; r <= last; ++r) entries[count[r]++] = {r, x, 1u << run.label};
    }
  }
  return entries;
}

}  // namespace

std::vector<std::uint8_t> cell_labels(const LabelRuns& runs, int columns, int rows) {
  const std::size_t cells = static_cast<std::size_t>(columns) * rows;
  const std::size_t n = static_cast<std::size_t>(std::max(runs.labels, 1));
  if (cells == 0 || runs.width <= 0 || runs.height <= 0) return std::vector<std::uint8_t>(cells, 0);
  const CellSplit across = split_cells(runs.width, columns, kLeastPixelsAcross);
  const CellSplit down = split_cells(runs.height, rows, kLeastPixelsDown);
  // For the row of cells at hand, per cell and label: counted pixels, and counted pixel rows
  // and columns it appears in.
  std::vector<long> cover(columns * n), row_hits(columns * n), column_hits(columns * n);
  // The pass of the pixel row a label was last seen in a cell in, so a row counts it once.
  std::vector<long> seen(columns * n, -1);
  long pass = 0;
  const std::vector<ColumnLabels> band_columns = column_labels_by_row(runs, down, rows);
  std::size_t next_column = 0;  // the first entry of band_columns for the row of cells at hand
  std::vector<std::uint8_t> majority(cells, 0);
  std::vector<long> kept(n, 0), total(n, 0);
  std::vector<StrokeCandidate> candidates;

  // Per cell of the row of cells at hand, a bit for each label but the ground that reaches it:
  // only those labels' counts are read, and cleared for the next row.
  std::vector<unsigned> present_in(static_cast<std::size_t>(columns), 0);

  for (int r = 0; r < rows; ++r) {
    const long top = down.starts[r], bottom = down.starts[r + 1];
    // The pixel rows the row of cells counts, each for the counted rows it has in it.
    for (long y = top / down.repeat; y * down.repeat < bottom; ++y) {
      const long repeats = std::min(bottom, (y + 1) * down.repeat) - std::max(top, y * down.repeat);
      ++pass;
      const LabelRun* last = runs.rows.data() + runs.row_starts[y + 1];
      for (const LabelRun* run = runs.rows.data() + runs.row_starts[y]; run != last; ++run) {
        const std::size_t k = run->label;
        for_each_part(across, run->start, run->end, [&](int column, long length) {
          const std::size_t at = static_cast<std::size_t>(column) * n + k;
          present_in[column] |= 1u << k;
          cover[at] += length * repeats;
          if (seen[at] != pass) {
            seen[at] = pass;
            row_hits[at] += repeats;
          }
        });
      }
    }
    // The labels each pixel column has in the row of cells.
    for (std::size_t& i = next_column; i < band_columns.size() && band_columns[i].row == r;) {
      const int x = band_columns[i].x;
      unsigned present = 0;
      for (; i < band_columns.size() && band_columns[i].row == r && band_columns[i].x == x; ++i) {
        present |= band_columns[i].labels;
      }
      for_each_part(across, x, x + 1, [&](int column, long repeats) {
        present_in[column] |= present;
        for (unsigned bits = present; bits != 0; bits &= bits - 1) {
          column_hits[static_cast<std::size_t>(column) * n + lowest_bit(bits)] += repeats;
        }
      });
    }
    // The ground covers what the runs leave of each cell. The label covering most of each
    // cell (the first of the largest, the ground before the others), how much of each label is
    // kept so, and the labels that cross a cell as a stroke.
    const double height = static_cast<double>(down.size_of(r));
    for (int c = 0; c < columns; ++c) {
      const std::size_t cell = static_cast<std::size_t>(r) * columns + c;
      const unsigned present = present_in[c];
      present_in[c] = 0;
      const long area = across.size_of(c) * down.size_of(r);
      if (present == 0) {
        majority[cell] = 0;
        kept[0] += area;
        total[0] += area;
        continue;
      }
      const long* here = &cover[static_cast<std::size_t>(c) * n];
      // One label over the whole cell: it is the majority, and no other crosses it.
      if ((present & (present - 1)) == 0 && area > 0 && here[lowest_bit(present)] == area) {
        const std::size_t k = lowest_bit(present);
        const std::size_t at = static_cast<std::size_t>(c) * n + k;
        majority[cell] = static_cast<std::uint8_t>(k);
        kept[k] += area;
        total[k] += area;
        cover[at] = row_hits[at] = column_hits[at] = 0;
        continue;
      }
      long ground = area;
      for (unsigned bits = present; bits != 0; bits &= bits - 1) ground -= here[lowest_bit(bits)];
      std::size_t most = 0;
      long most_cover = ground;
      for (unsigned bits = present; bits != 0; bits &= bits - 1) {
        const std::size_t k = lowest_bit(bits);
        if (here[k] > most_cover) {
          most = k;
          most_cover = here[k];
        }
        total[k] += here[k];
      }
      majority[cell] = static_cast<std::uint8_t>(most);
      kept[most] += most_cover;
      total[0] += ground;
      const double width = static_cast<double>(across.size_of(c));
      for (unsigned bits = present; bits != 0; bits &= bits - 1) {
        const std::size_t k = lowest_bit(bits);
        const std::size_t at = static_cast<std::size_t>(c) * n + k;
        if (k != most && area > 0) {
          const double share = here[k] / (width * height);
          const double span = std::max(row_hits[at] / height, column_hits[at] / width);
          if (share >= kStrokeCover && span >= kStrokeSpan) {
            candidates.push_back({cell, static_cast<std::uint8_t>(k), share});
          }
        }
        cover[at] = row_hits[at] = column_hits[at] = 0;
      }
    }
  }

  // Labels that keep under half their pixels by majority are thin; each cell a thin label
  // crosses shows the one that covers most of it.
  std::array<bool, kMostLabels> thin{};
  for (std::size_t k = 1; k < n; ++k) thin[k] = total[k] > 0 && 2 * kept[k] < total[k];
  std::vector<std::uint8_t> shown = majority;
  double strongest = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const StrokeCandidate& candidate = candidates[i];
    if (i == 0 || candidates[i - 1].cell != candidate.cell) strongest = 0;
    if (thin[candidate.label] && candidate.share > strongest) {
      strongest = candidate.share;
      shown[candidate.cell] = candidate.label;
    }
  }
  return shown;
}

long cells_holding(const LabelRuns& runs, unsigned labels, int columns, int rows, int reach) {
  if (columns <= 0 || rows <= 0 || runs.width <= 0 || runs.height <= 0) return 0;
  const CellSplit across = split_cells(runs.width, columns, kLeastPixelsAcross);
  const CellSplit down = split_cells(runs.height, rows, kLeastPixelsDown);
  // Per row of cells, where the runs reaching it open (+1) and close (-1) a span of cells, the
  // cells `reach` cells on either side of it counted in it, in a row `reach` cells longer at
  // each end.
  const int spread = columns + 2 * reach;
  std::vector<int> opened(static_cast<std::size_t>(spread) + 1);
  long holding = 0;
  for (int r = 0; r < rows; ++r) {
    std::fill(opened.begin(), opened.end(), 0);
    const long top = down.starts[r], bottom = down.starts[r + 1];
    for (long y = top / down.repeat; y * down.repeat < bottom; ++y) {
      const LabelRun* last = runs.rows.data() + runs.row_starts[y + 1];
      for (const LabelRun* run = runs.rows.data() + runs.row_starts[y]; run != last; ++run) {
        if (((labels >> run->label) & 1u) == 0) continue;
        ++opened[across.first_part[run->start]];
        --opened[across.last_part[run->end - 1] + 2 * reach + 1];
      }
    }
    int depth = 0;
    for (int c = 0; c < spread; ++c) {
      depth += opened[c];
      holding += depth > 0;
    }
  }
  return holding;
}

std::vector<std::uint8_t> cell_labels(const std::vector<std::uint8_t>& raster, int raster_width,
                                      const PixelBox& box, int columns, int rows, int labels) {
  return cell_labels(label_runs(raster, raster_width, box, labels), columns, rows);
}

}  // namespace portrait
