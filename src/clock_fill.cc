#include "clock_fill.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace portrait {
namespace {

// Cells [begin, end) of one row, all of one kind.
struct Run {
  Cell kind;
  std::size_t begin, end;
  std::size_t length() const { return end - begin; }
};

// The runs of one row, left to right.
std::vector<Run> runs_of(const std::vector<Cell>& row) {
  std::vector<Run> runs;
  for (std::size_t c = 0; c < row.size();) {
    std::size_t end = c;
    while (end < row.size() && row[end] == row[c]) ++end;
    runs.push_back({row[c], c, end});
    c = end;
  }
  return runs;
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
    const std::vector<Run> runs = runs_of(picture.rows[r]);
    bool code_before = false;
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
      if (runs[i].kind == Cell::kCode) code_before = true;
      const Run& next = runs[i + 1];
      if (code_before && runs[i].kind == ending && next.kind == following) {
        edges.push_back(
            {r, next.begin, runs[i].length(), next.length(), next.end == picture.rows[r].size()});
      }
    }
  }
  // The longest runs first; among equals, the rows spread top to bottom as they come.
  std::stable_sort(edges.begin(), edges.end(),
                   [](const Edge& a, const Edge& b) { return a.before > b.before; });
  return edges;
}

// Turns cells after each edge into fill, four where there is room and never fewer than
// show, until `most` are turned; the following run keeps its last cell unless it reaches
// the row's end, so that fill never joins the next run.
std::size_t shade(Picture& picture, const std::vector<Edge>& edges, std::size_t most) {
  std::size_t turned = 0;
  for (const Edge& edge : edges) {
    if (turned >= most) break;
    const std::size_t room = edge.row_ends ? edge.after : edge.after - 1;
    const std::size_t length = std::min<std::size_t>(4, room);
    if (length < kShortestShownFill) continue;
    auto& row = picture.rows[edge.row];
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
    for (const Run& run : runs_of(row)) {
      if (run.kind == Cell::kFill && code_before && run.length() >= kShortestShownFill) {
        shown += run.length();
      }
      if (run.kind == Cell::kCode) code_before = true;
    }
  }
  return shown;
}

std::size_t fill_deep_interior(Picture& picture, std::size_t most) {
  if (most == 0) return 0;
  // Distance of every code cell from the nearest cell that is not code, in steps.
  const std::size_t rows = picture.rows.size(), width = picture_width(picture);
  std::vector<int> depth(rows * width, -1);
  std::deque<std::size_t> queue;
  auto code_at = [&](std::size_t r, std::size_t c) {
    return c < picture.rows[r].size() && picture.rows[r][c] == Cell::kCode;
  };
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < width; ++c) {
      const bool code = code_at(r, c);
      const bool edge = r == 0 || c == 0 || r + 1 == rows || c + 1 == width;
      if (!code || edge) {
        depth[r * width + c] = code ? 1 : 0;
        queue.push_back(r * width + c);
      }
    }
  }
  while (!queue.empty()) {
    const std::size_t i = queue.front();
    queue.pop_front();
    const std::size_t r = i / width, c = i % width;
    const std::size_t next[4] = {r > 0 ? i - width : i, r + 1 < rows ? i + width : i,
                                 c > 0 ? i - 1 : i, c + 1 < width ? i + 1 : i};
    for (std::size_t j : next) {
      if (depth[j] < 0) {
        depth[j] = depth[i] + 1;
        queue.push_back(j);
      }
    }
  }
  std::vector<std::size_t> deep;
  for (std::size_t i = 0; i < depth.size(); ++i) {
    if (depth[i] >= 3) deep.push_back(i);
  }
  std::stable_sort(deep.begin(), deep.end(),
                   [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
  if (deep.size() > most) deep.resize(most);
  std::vector<bool> chosen(depth.size(), false);
  for (std::size_t i : deep) chosen[i] = true;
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

void show_the_clock(Picture& picture, bool figure_is_blank) {
  // Counted against the drawn cells: every fill run costs the picture's description bytes,
  // and line art has few drawn cells in a large box.
  const std::size_t cells = count_cells(picture, Cell::kCode) + count_cells(picture, Cell::kFill);
  const std::size_t shown = shown_fill_cells(picture);
  if (40 * shown >= cells) return;
  std::size_t wanted = cells / 30 - shown;
  if (figure_is_blank) {
    wanted -= std::min(wanted, shade_holes(picture, wanted));
    fill_deep_interior(picture, wanted);
  } else {
    wanted -= std::min(wanted, fill_deep_interior(picture, wanted));
    shade_strokes(picture, wanted);
  }
}

}  // namespace portrait
