#include "photo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace portrait {

namespace {

// How many of the commonest colours the share of drawn art is counted in, and the share they
// cover at most in a photo.
constexpr std::size_t kCommonestColours = 8;
constexpr double kMostCommonShare = 0.4;
// The most pixels whose colours are counted.
constexpr std::size_t kColoursSampled = 1 << 15;
// Of the tones: how much is the photo's own lightness, the rest its local contrast.
constexpr float kOwnLightness = 0.5f;
// Cells of the widest picture across each pixel of the map a photo's local contrast is found
// in: the lightness smoothed so texture does not break it into flecks, and few pixels for
// libvips to equalise, at about a pixel per cell of the width a photo is drawn at.
constexpr double kCellsPerContrastPixel = 2;
// The fewest pixels across a photo's shorter side: a strip or an icon is no photo.
constexpr int kLeastPhotoSide = 16;
// Runs of code shorter than this become fill; fill shorter than this between code, code.
constexpr std::size_t kShortestCode = 4, kShortestFill = 3;
// Code cells each run of a photo's cells costs the program, at the least.
constexpr double kCodeCellsPerRun = 2.5;
// Cells of code that fill beside a blank gets on that side: an outline it can be held in.
constexpr std::size_t kFillEdge = 2;

// The share of the raster's pixels in its commonest colours, told apart by every bit of their
// samples (two colours whose bits hash alike, rarely, count as one).
double commonest_colours_share(const Raster& raster) {
  std::unordered_map<std::uint64_t, long> counts;
  // A large raster is sampled: the share of its commonest colours shows in a part of it.
  const std::size_t step = std::max<std::size_t>(1, raster.colour.size() / kColoursSampled);
  std::size_t sampled = 0;
  for (std::size_t i = 0; i < raster.colour.size(); i += step, ++sampled) {
    const Lab& colour = raster.colour[i];
    std::uint32_t l, a, b;
    std::memcpy(&l, &colour.l, sizeof l);
    std::memcpy(&a, &colour.a, sizeof a);
    std::memcpy(&b, &colour.b, sizeof b);
    ++counts[(std::uint64_t{l} << 32) ^ (std::uint64_t{a} << 16) ^ b ^ (std::uint64_t{b} << 48)];
  }
  std::vector<long> sizes;
  sizes.reserve(counts.size());
  for (const auto& entry : counts) sizes.push_back(entry.second);
  const std::size_t kept = std::min(kCommonestColours, sizes.size());
  std::partial_sort(sizes.begin(), sizes.begin() + static_cast<long>(kept), sizes.end(),
                    [](long one, long other) { return one > other; });
  long covered = 0;
  for (std::size_t i = 0; i < kept; ++i) covered += sizes[i];
  return static_cast<double>(covered) / static_cast<double>(sampled);
}

// The map's value at (x, y) of a map `width` x `height` covering the same picture, between its
// four nearest values.
float sampled(const GreyMap& map, int x, int y, int width, int height) {
  const auto position = [](int at, int from, int to) {
    return std::clamp((at + 0.5) * to / from - 0.5, 0.0, to - 1.0);
  };
  const double px = position(x, width, map.width), py = position(y, height, map.height);
  const int x0 = static_cast<int>(px), y0 = static_cast<int>(py);
  const int x1 = std::min(x0 + 1, map.width - 1), y1 = std::min(y0 + 1, map.height - 1);
  const auto at = [&map](int column, int row) {
    return map.values[static_cast<std::size_t>(row) * map.width + column];
  };
  const float fx = static_cast<float>(px - x0), fy = static_cast<float>(py - y0);
  const float top = at(x0, y0) + fx * (at(x1, y0) - at(x0, y0));
  const float bottom = at(x0, y1) + fx * (at(x1, y1) - at(x0, y1));
  return top + fy * (bottom - top);
}

// The map shrunk `factor` times each way (at least to a pixel), each value the mean of the
// values whose box it covers.
GreyMap shrunk(const GreyMap& map, double factor) {
  if (factor <= 1) return map;
  GreyMap out;
  out.width = std::max(1, static_cast<int>(std::lround(map.width / factor)));
  out.height = std::max(1, static_cast<int>(std::lround(map.height / factor)));
  out.values.assign(static_cast<std::size_t>(out.width) * out.height, 0.0f);
  std::vector<int> column_of(static_cast<std::size_t>(map.width));
  for (int x = 0; x < map.width; ++x) column_of[x] = x * out.width / map.width;
  std::vector<float> counts(out.values.size(), 0.0f);
  for (int y = 0; y < map.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y * out.height / map.height) * out.width;
    const float* values = &map.values[static_cast<std::size_t>(y) * map.width];
    for (int x = 0; x < map.width; ++x) {
      out.values[row + column_of[x]] += values[x];
      counts[row + column_of[x]] += 1;
    }
  }
  for (std::size_t i = 0; i < out.values.size(); ++i) out.values[i] /= counts[i];
  return out;
}

// The raster's lightness, 0..1.
GreyMap lightness_of(const Raster& raster) {
  GreyMap lightness;
  lightness.width = raster.width;
  lightness.height = raster.height;
  lightness.values.resize(raster.colour.size());
  for (std::size_t i = 0; i < raster.colour.size(); ++i) {
    lightness.values[i] = std::clamp(raster.colour[i].l / 100, 0.0f, 1.0f);
  }
  return lightness;
}

// Calls visit(kind, start, end) for each run of cells of one kind in the row, left to right.
template <typename Visit>
void each_run(const std::vector<Cell>& row, Visit visit) {
  for (std::size_t start = 0; start < row.size();) {
    std::size_t end = start;
    while (end < row.size() && row[end] == row[start]) ++end;
    visit(row[start], start, end);
    start = end;
  }
}

}  // namespace

bool is_photo(const Raster& raster, const Ground& ground) {
  if (ground.found || std::min(raster.width, raster.height) < kLeastPhotoSide) return false;
  for (float alpha : raster.alpha) {
    if (alpha < 1.0f) return false;
  }
  return ground.gradient || commonest_colours_share(raster) < kMostCommonShare;
}

GreyMap photo_local_contrast(const Raster& raster, const Ground& ground, int widest_columns) {
  if (!is_photo(raster, ground)) return {};
  return local_contrast_of_photo(raster, widest_columns);
}

GreyMap local_contrast_of_photo(const Raster& raster, int widest_columns) {
  const double cell = static_cast<double>(raster.width) / std::max(1, widest_columns);
  return equalise_locally(shrunk(lightness_of(raster), cell * kCellsPerContrastPixel));
}

GreyMap photo_tones(const Raster& raster, const GreyMap& local_contrast) {
  GreyMap tones = lightness_of(raster);
  if (local_contrast.values.empty() ||
      local_contrast.values.size() !=
          static_cast<std::size_t>(local_contrast.width) * local_contrast.height) {
    return tones;
  }
  for (int y = 0; y < tones.height; ++y) {
    for (int x = 0; x < tones.width; ++x) {
      float& tone = tones.values[static_cast<std::size_t>(y) * tones.width + x];
      tone = kOwnLightness * tone +
             (1 - kOwnLightness) * sampled(local_contrast, x, y, tones.width, tones.height);
    }
  }
  return tones;
}

Image tones_image(const GreyMap& tones) {
  Image image;
  image.width = tones.width;
  image.height = tones.height;
  image.luminance = tones.values;
  image.alpha.assign(tones.values.size(), 1.0f);
  return image;
}

std::size_t photo_code_needed(const Picture& picture, std::size_t least_text) {
  std::size_t runs = 0;
  for (const auto& row : picture.rows) {
    each_run(row, [&runs](Cell, std::size_t, std::size_t) { ++runs; });
  }
  return least_text + static_cast<std::size_t>(kCodeCellsPerRun * static_cast<double>(runs));
}

void tidy_photo_cells(Picture& picture) {
  std::vector<CellRun> runs;
  for (auto& row : picture.rows) tidy_photo_row(row, runs);
  trim_picture(picture);
}

void tidy_photo_row(std::vector<Cell>& row, std::vector<CellRun>& runs) {
  const std::size_t size = row.size();
  if (size == 0) return;
  // The runs the cells make once each lone cell takes its neighbours' kind (each cell decided
  // after the one before it, against the one after it as drawn), code runs under four cells
  // counting as fill and joining the fill beside them.
  runs.clear();
  const auto add = [&runs](Cell kind, std::size_t start, std::size_t end) {
    if (kind == Cell::kCode && end - start < kShortestCode) kind = Cell::kFill;
    if (!runs.empty() && runs.back().kind == kind) {
      runs.back().end = end;
    } else {
      runs.push_back({kind, start, end});
    }
  };
  Cell kind = row[0], before = row[0];
  std::size_t start = 0;
  for (std::size_t c = 1; c < size; ++c) {
    Cell cell = row[c];
    if (c + 1 < size && before == row[c + 1] && cell != before) cell = before;
    if (cell != kind) {
      add(kind, start, c);
      kind = cell;
      start = c;
    }
    before = cell;
  }
  add(kind, start, size);
  // Each run written back; fill beside a blank or the row's end gets an edge of code there,
  // and fill left too short becomes code.
  std::size_t last_ink = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const CellRun run = runs[i];
    Cell* cells = row.data();
    if (run.kind != Cell::kFill) {
      std::fill(cells + run.start, cells + run.end, run.kind);
    } else {
      const std::size_t edge = kFillEdge;
      const bool code_before = i > 0 && runs[i - 1].kind == Cell::kCode;
      const bool code_after = i + 1 < runs.size() && runs[i + 1].kind == Cell::kCode;
      const std::size_t from = code_before ? run.start : run.start + edge;
      const std::size_t to = code_after ? run.end : (run.end > edge ? run.end - edge : 0);
      if (to < from + kShortestFill) {
        std::fill(cells + run.start, cells + run.end, Cell::kCode);
      } else {
        std::fill(cells + run.start, cells + from, Cell::kCode);
        std::fill(cells + from, cells + to, Cell::kFill);
        std::fill(cells + to, cells + run.end, Cell::kCode);
      }
    }
    if (run.kind != Cell::kBlank) last_ink = run.end;
  }
  row.resize(last_ink);  // no blank at the row's end
}

}  // namespace portrait
