#include "clock_fill.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace portrait {
namespace {

// Cells [begin, end) of one row, all of one kind.
struct Run {
  Cell kind;
  std::size_t begin, end;
  std::size_t length() const { return end - begin; }
};

// Calls visit(run) for each run of one row, left to right.
template <typename Visit>
void for_each_run(const std::vector<Cell>& row, Visit visit) {
  for (std::size_t c = 0; c < row.size();) {
    std::size_t end = c + 1;
    while (end < row.size() && row[end] == row[c]) ++end;
    visit(Run{row[c], c, end});
    c = end;
  }
}

// A place where a run of one kind meets the next run on its row.
struct Edge {
  std::size_t row;
  std::size_t at;      // first cell after the run
  std::size_t before;  // length of the run that ends here
  std::size_t after;   // length of the run that follows
  bool row_ends;       // the following run reaches the end of the row
};

// Every place on every row where a run of `ending` is followed by a run of `following`,
// with code before it on the row (the ending run itself, when it is code).
std::vector<Edge> find_edges(const Picture& picture, Cell ending, Cell following) {
  std::vector<Edge> edges;
  for (std::size_t r = 0; r < picture.rows.size(); ++r) {
    const std::vector<Cell>& row = picture.rows[r];
    bool code_before = false, first = true;
    Run run{Cell::kBlank, 0, 0};  // the run before the one visited
    for_each_run(row, [&](const Run& next) {
      if (!first) {
        if (run.kind == Cell::kCode) code_before = true;
        if (code_before && run.kind == ending && next.kind == following) {
          edges.push_back({r, next.begin, run.length(), next.length(), next.end == row.size()});
        }
      }
      first = false;
      run = next;
    });
  }
  // The longest runs first; among equals, the rows spread top to bottom as they come.
  std::stable_sort(edges.begin(), edges.end(),
                   [](const Edge& a, const Edge& b) { return a.before > b.before; });
  return edges;
}

// Code cells a row keeps after its last fill: the layout drops a row's trailing fill, and a
// literal's last run needs a cell for a character beside its closing quote.
constexpr std::size_t kCodeEndingRow = 2;

// Turns cells after each edge into fill, four where there is room and never fewer than
// show, until `most` are turned; the following run keeps its last cell, so that fill never
// joins the next run, and at the row's end its last kCodeEndingRow (all of it when blank), so
// that fill shows and a hole cut out of a plate stays closed.
std::size_t shade(Picture& picture, const std::vector<Edge>& edges, std::size_t most) {
  std::size_t turned = 0;
  for (const Edge& edge : edges) {
    if (turned >= most) break;
    auto& row = picture.rows[edge.row];
    const std::size_t kept = !edge.row_ends                ? 1
                             : row[edge.at] == Cell::kCode ? kCodeEndingRow
                                                           : edge.after;
    const std::size_t room = edge.after - std::min(kept, edge.after);
    const std::size_t length = std::min<std::size_t>(4, room);
    if (length < kShortestShownFill) continue;
    for (std::size_t i = 0; i < length; ++i) row[edge.at + i] = Cell::kFill;
    turned += length;
  }
  return turned;
}

}  // namespace

std::size_t shown_fill_cells(const Picture& picture) {
  std::size_t shown = 0;
  for (const auto& row : picture.rows) {
    bool code_before = false;
    std::size_t before_last_code = 0;  // fill cells that show if code follows them
    for_each_run(row, [&](const Run& run) {
      if (run.kind == Cell::kFill && code_before && run.length() >= kShortestShownFill) {
        before_last_code += run.length();
      }
      if (run.kind == Cell::kCode) {
        code_before = true;
        shown += before_last_code;
        before_last_code = 0;
      }
    });
  }
  return shown;
}

void close_fill_at_row_ends(Picture& picture) {
  constexpr std::size_t kEdge = 2;
  trim_picture(picture);
  for (std::vector<Cell>& row : picture.rows) {
    // The row's last run of fill, when no code follows it: code that closes it also closes
    // every run before it.
    std::size_t end = row.size();
    while (end > 0 && row[end - 1] == Cell::kBlank) --end;
    if (end == 0 || row[end - 1] != Cell::kFill) continue;
    std::size_t begin = end;
    while (begin > 0 && row[begin - 1] == Cell::kFill) --begin;
    const std::size_t from = end - begin >= kEdge + kShortestShownFill ? end - kEdge : begin;
    std::fill(row.begin() + static_cast<long>(from), row.begin() + static_cast<long>(end),
              Cell::kCode);
  }
  trim_picture(picture);
}

std::size_t fill_deep_interior(Picture& picture, std::size_t most) {
  if (most == 0) return 0;
  // Distance of every code cell from the nearest cell that is not code, in steps.
  const std::size_t rows = picture.rows.size(), width = picture_width(picture);
  // Every step goes to a neighbour across an edge, so the distance is the city-block distance
  // to the nearest cell that is not code (or one more than to the picture's edge), found in
  // one pass forward and one back.
  constexpr int kFar = std::numeric_limits<int>::max() / 2;
  std::vector<int> depth(rows * width, 0);
  for (std::size_t r = 0; r < rows; ++r) {
    const auto& row = picture.rows[r];
    const bool edge_row = r == 0 || r + 1 == rows;
    int* out = &depth[r * width];
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (row[c] == Cell::kCode) out[c] = edge_row || c == 0 || c + 1 == width ? 1 : kFar;
    }
  }
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < width; ++c) {
      int& d = depth[r * width + c];
      if (r > 0) d = std::min(d, depth[(r - 1) * width + c] + 1);
      if (c > 0) d = std::min(d, depth[r * width + c - 1] + 1);
    }
  }
  std::size_t deepest = 0;
  for (std::size_t r = rows; r-- > 0;) {
    for (std::size_t c = width; c-- > 0;) {
      int& d = depth[r * width + c];
      if (r + 1 < rows) d = std::min(d, depth[(r + 1) * width + c] + 1);
      if (c + 1 < width) d = std::min(d, depth[r * width + c + 1] + 1);
      deepest = std::max(deepest, static_cast<std::size_t>(d));
    }
  }
  // The `most` deepest cells at least three steps deep, in reading order among equals: all
  // below the shallowest depth taken, and the first of that depth.
  std::vector<std::size_t> at_depth(deepest + 1, 0);
  for (int d : depth) ++at_depth[static_cast<std::size_t>(d)];
  std::size_t shallowest = deepest + 1, taken = 0;
  while (shallowest > 3 && taken < most) taken += at_depth[--shallowest];
  std::size_t of_shallowest =
      at_depth[std::min(shallowest, deepest)] - (taken - std::min(taken, most));
  std::vector<std::uint8_t> chosen(depth.size(), 0);
  for (std::size_t i = 0; i < depth.size(); ++i) {
    const std::size_t d = static_cast<std::size_t>(depth[i]);
    if (d > shallowest ||
        (d == shallowest && d <= deepest && of_shallowest > 0 && of_shallowest--)) {
      chosen[i] = 1;
    }
  }
  // Only runs long enough to show become fill.
  std::size_t turned = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < width;) {
      std::size_t end = c;
      while (end < width && chosen[r * width + end]) ++end;
      if (end - c >= kShortestShownFill) {
        for (std::size_t i = c; i < end; ++i) picture.rows[r][i] = Cell::kFill;
        turned += end - c;
      }
      c = end > c ? end : c + 1;
    }
  }
  return turned;
}

std::size_t shade_strokes(Picture& picture, std::size_t most) {
  return shade(picture, find_edges(picture, Cell::kCode, Cell::kBlank), most);
}

std::size_t shade_holes(Picture& picture, std::size_t most) {
  return shade(picture, find_edges(picture, Cell::kBlank, Cell::kCode), most);
}

// Code cells kept on either side of a run of fill put into a run of code, and how far apart such
// runs of fill stand.
constexpr std::size_t kCodeBesideFill = 3, kFillSpacing = 30;

std::size_t break_code_runs(Picture& picture, std::size_t most) {
  const std::size_t fill = static_cast<std::size_t>(kShortestShownFill);
  std::size_t turned = 0;
  for (auto& row : picture.rows) {
    for (std::size_t c = 0; c < row.size() && turned < most;) {
      if (row[c] != Cell::kCode) {
        ++c;
        continue;
      }
      std::size_t end = c;
      while (end < row.size() && row[end] == Cell::kCode) ++end;
      for (std::size_t at = c + kCodeBesideFill;
           at + fill + kCodeBesideFill <= end && turned < most; at += kFillSpacing) {
        std::fill(row.begin() + static_cast<long>(at), row.begin() + static_cast<long>(at + fill),
                  Cell::kFill);
        turned += fill;
      }
      c = end;
    }
  }
  return turned;
}

void show_the_clock(Picture& picture, bool figure_is_blank) {
  close_fill_at_row_ends(picture);
  // Counted against the drawn cells: every fill run costs the picture's description bytes,
  // and line art has few drawn cells in a large box.
  std::size_t cells = 0;
  for (const auto& row : picture.rows)
    cells +=
        row.size() - static_cast<std::size_t>(std::count(row.begin(), row.end(), Cell::kBlank));
  const std::size_t shown = shown_fill_cells(picture);
  if (40 * shown >= cells) return;
  std::size_t wanted = cells / 30 - shown;
  if (figure_is_blank) {
    wanted -= std::min(wanted, shade_holes(picture, wanted));
    fill_deep_interior(picture, wanted);
  } else {
    wanted -= std::min(wanted, fill_deep_interior(picture, wanted));
    wanted -= std::min(wanted, shade_strokes(picture, wanted));
  }
  // Code with neither depth nor strokes beside blank (stripes a row thick) still shows it.
  if (shown_fill_cells(picture) == 0) break_code_runs(picture, wanted);
}

}  // namespace portrait
