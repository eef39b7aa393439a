#include "details.h"

#include <algorithm>

namespace portrait {

std::vector<Detail> find_details(const std::vector<std::uint8_t>& labels, int width, int height,
                                 long least_pixels, std::size_t most) {
  std::vector<Detail> details;
  if (width <= 0 || height <= 0) return details;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::vector<bool> seen(count, false);
  std::vector<std::size_t> stack;
  for (std::size_t start = 0; start < count; ++start) {
    if (seen[start] || labels[start] == 0) continue;
    Detail shape;
    shape.label = labels[start];
    bool enclosed = true;
    int left = width, right = 0, top = height, bottom = 0;
    seen[start] = true;
    stack.assign(1, start);
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      ++shape.pixels;
      const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
      left = std::min(left, x);
      right = std::max(right, x + 1);
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
      if (x == 0 || y == 0 || x + 1 == width || y + 1 == height) enclosed = false;
      const std::size_t neighbours[4] = {x > 0 ? i - 1 : i, x + 1 < width ? i + 1 : i,
                                         y > 0 ? i - width : i, y + 1 < height ? i + width : i};
      for (std::size_t n : neighbours) {
        if (n == i) continue;
        const std::uint8_t label = labels[n];
        if (label == shape.label) {
          if (!seen[n]) {
            seen[n] = true;
            stack.push_back(n);
          }
          continue;
        }
        if (label == 0) enclosed = false;
        if (label < kMostDetailLabels) ++shape.touching[label];
      }
    }
    if (!enclosed || shape.pixels < least_pixels) continue;
    shape.width = right - left;
    shape.height = bottom - top;
    details.push_back(shape);
  }
  std::stable_sort(details.begin(), details.end(),
                   [](const Detail& a, const Detail& b) { return a.pixels > b.pixels; });
  if (details.size() > most) details.resize(most);
  return details;
}

}  // namespace portrait
