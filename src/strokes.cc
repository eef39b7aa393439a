#include "strokes.h"

#include <algorithm>
#include <array>

namespace portrait {

namespace {

// A thin label takes a cell it crosses when it covers at least this share of it: a line of a
// pixel across a cell fifty pixels wide.
constexpr double kStrokeCover = 0.02;
// ... and crosses at least this share of the cell's pixel rows or columns.
constexpr double kStrokeSpan = 0.5;

// Which of `cells` equal parts of `length` pixels each pixel falls in.
std::vector<int> part_of_pixel(int length, int cells) {
  std::vector<int> part(static_cast<std::size_t>(length));
  for (int p = 0; p < length; ++p) {
    part[p] = std::min(cells - 1, static_cast<int>(static_cast<long>(p) * cells / length));
  }
  return part;
}

}  // namespace

std::vector<std::uint8_t> cell_labels(const std::vector<std::uint8_t>& raster, int raster_width,
                                      const PixelBox& box, int columns, int rows, int labels) {
  const std::size_t cells = static_cast<std::size_t>(columns) * rows;
  const std::size_t n = static_cast<std::size_t>(labels);
  std::vector<long> cover(cells * n, 0), row_hits(cells * n, 0), column_hits(cells * n, 0);
  const std::vector<int> column_of = part_of_pixel(box.width(), columns);
  const std::vector<int> row_of = part_of_pixel(box.height(), rows);
  std::vector<int> cell_width(columns, 0), cell_height(rows, 0);
  for (int c : column_of) ++cell_width[c];
  for (int r : row_of) ++cell_height[r];

  // Labels seen in each cell's stretch of the current pixel row, and in each pixel column's
  // stretch of the current row of cells.
  std::vector<unsigned> in_row(columns, 0), in_column(box.width(), 0);
  auto flush_columns = [&](int cell_row) {
    for (int x = 0; x < box.width(); ++x) {
      const std::size_t cell = static_cast<std::size_t>(cell_row) * columns + column_of[x];
      for (std::size_t k = 0; k < n; ++k) column_hits[cell * n + k] += (in_column[x] >> k) & 1;
      in_column[x] = 0;
    }
  };
  for (int y = 0; y < box.height(); ++y) {
    const int cell_row = row_of[y];
    if (y > 0 && row_of[y - 1] != cell_row) flush_columns(row_of[y - 1]);
    const std::uint8_t* line = &raster[static_cast<std::size_t>(box.top + y) * raster_width + box.left];
    const std::size_t first = static_cast<std::size_t>(cell_row) * columns;
    for (int x = 0; x < box.width(); ++x) {
      const unsigned label = line[x];
      const unsigned bit = 1u << label;
      ++cover[(first + column_of[x]) * n + label];
      in_row[column_of[x]] |= bit;
      in_column[x] |= bit;
    }
    for (int c = 0; c < columns; ++c) {
      for (std::size_t k = 0; k < n; ++k) row_hits[(first + c) * n + k] += (in_row[c] >> k) & 1;
      in_row[c] = 0;
    }
  }
  if (box.height() > 0) flush_columns(row_of[box.height() - 1]);

  // The label covering most of each cell, and which labels keep under half their pixels so.
  std::vector<std::uint8_t> majority(cells, 0);
  std::vector<long> kept(n, 0), total(n, 0);
  for (std::size_t cell = 0; cell < cells; ++cell) {
    const long* here = &cover[cell * n];
    majority[cell] = static_cast<std::uint8_t>(std::max_element(here, here + n) - here);
    kept[majority[cell]] += here[majority[cell]];
    for (std::size_t k = 0; k < n; ++k) total[k] += here[k];
  }
  std::array<bool, kMostLabels> thin{};
  for (std::size_t k = 1; k < n; ++k) thin[k] = total[k] > 0 && 2 * kept[k] < total[k];

  std::vector<std::uint8_t> shown = majority;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::size_t cell = static_cast<std::size_t>(r) * columns + c;
      const double area = static_cast<double>(cell_width[c]) * cell_height[r];
      if (area <= 0) continue;
      double strongest = 0;
      for (std::size_t k = 1; k < n; ++k) {
        if (!thin[k] || k == majority[cell]) continue;
        const double share = cover[cell * n + k] / area;
        const double span = std::max(static_cast<double>(row_hits[cell * n + k]) / cell_height[r],
                                     static_cast<double>(column_hits[cell * n + k]) / cell_width[c]);
        if (share >= kStrokeCover && span >= kStrokeSpan && share > strongest) {
          strongest = share;
          shown[cell] = static_cast<std::uint8_t>(k);
        }
      }
    }
  }
  return shown;
}

}  // namespace portrait
