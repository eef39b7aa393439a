#include "figure.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace portrait {

long figure_rows(const PixelBox& box, int columns) {
  if (box.empty()) return 0;
  return std::max(1L, std::lround(static_cast<double>(columns) * box.height() / box.width() / 2));
}

FigureSampler prepare_figure(const Image& image, std::size_t code_cells_needed, int columns) {
  FigureSampler sampler;
  sampler.code_cells_needed = code_cells_needed;
  sampler.raster = working_raster(image, kWorkingPixels);
  sampler.ground = find_ground(sampler.raster);
  const std::vector<bool> ground = ground_mask(sampler.raster, sampler.ground);
  sampler.tones = find_tones(sampler.raster, ground);
  PixelBox box{sampler.raster.width, sampler.raster.height, 0, 0};
  for (int y = 0; y < sampler.raster.height; ++y) {
    for (int x = 0; x < sampler.raster.width; ++x) {
      if (ground[static_cast<std::size_t>(y) * sampler.raster.width + x]) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  if (box.empty()) return sampler;
  sampler.box = box;
  const double cells = static_cast<double>(columns) * figure_rows(box, columns);
  const double share = std::min(1.0, 1.1 * code_cells_needed / cells);
  sampler.kinds = choose_kinds(sampler.tones, sampler.ground, share,
                               static_cast<long>(box.width()) * box.height());
  return sampler;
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
  for (std::size_t i : deep) picture.rows[i / width][i % width] = Cell::kFill;
  return deep.size();
}

Picture draw_figure(const FigureSampler& sampler, int columns) {
  Picture picture;
  if (sampler.box.empty() || columns < 1) return picture;
  const long rows = figure_rows(sampler.box, columns);
  const int labels = static_cast<int>(sampler.tones.tones.size()) + 1;
  const std::vector<std::uint8_t> shown = cell_labels(
      sampler.tones.labels, sampler.raster.width, sampler.box, columns, static_cast<int>(rows), labels);
  picture.rows.assign(static_cast<std::size_t>(rows), std::vector<Cell>(columns, Cell::kBlank));
  for (long r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::uint8_t label = shown[static_cast<std::size_t>(r) * columns + c];
      if (label != kGroundLabel) picture.rows[r][c] = sampler.kinds[label - 1];
    }
  }
  trim_picture(picture);
  const std::size_t code = count_cells(picture, Cell::kCode), fill = count_cells(picture, Cell::kFill);
  const std::size_t all = code + fill + count_cells(picture, Cell::kBlank);
  // Some fill, where the code can spare it, so that the program shows the clock.
  if (50 * fill < all) {
    const std::size_t needed = sampler.code_cells_needed + sampler.code_cells_needed / 10;
    const std::size_t spare = code > needed ? code - needed : 0;
    fill_deep_interior(picture, std::min(spare, all / 25));
  }
  return picture;
}

}  // namespace portrait
