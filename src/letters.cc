#include "letters.h"

#include <algorithm>
#include <cmath>

namespace portrait {

namespace {

// A letter is at least this many pixels tall, and its width over its height is in this range
// (an l to a wide m).
constexpr int kLeastLetterPixels = 4;
constexpr double kNarrowestLetter = 0.1, kWidestLetter = 2;
// A letter covers at least this share of its bounding box and at most this: no sliver of an
// outline, no solid block or bar.
constexpr double kThinnestLetter = 0.15, kSolidestLetter = 0.85;
// Letters of a row are this close in height (the taller over the shorter), their middles within
// this share of the height, and at most this many heights apart.
constexpr double kLikeHeights = 1.4, kSameLine = 0.35, kLetterGap = 1.2;
// A row of letters is at least this share of the figure's width: a word, not a label's print.
constexpr double kLeastRowShare = 0.25;
// Letters in a row at least.
constexpr int kLeastLettersInARow = 3;
// Shapes looked at as letters at most, the largest.
constexpr std::size_t kMostLetterShapes = 1500;

// Whether a shape may be a letter by its own measure.
bool letter_like(const Shape& shape) {
  if (shape.height < kLeastLetterPixels) return false;
  const double across = static_cast<double>(shape.width) / shape.height;
  const double cover =
      static_cast<double>(shape.pixels) / (static_cast<double>(shape.width) * shape.height);
  return across >= kNarrowestLetter && across <= kWidestLetter && cover >= kThinnestLetter &&
         cover <= kSolidestLetter;
}

// Whether two letter-like shapes may be letters of one row: of about one height, on one line.
bool same_row(const Shape& one, const Shape& other) {
  const double tall = std::max(one.height, other.height),
               short_ = std::min(one.height, other.height);
  if (tall > kLikeHeights * short_) return false;
  const double middle = one.top + one.height / 2.0, other_middle = other.top + other.height / 2.0;
  return std::abs(middle - other_middle) <= kSameLine * tall;
}

}  // namespace

double letter_height(const std::vector<Shape>& shapes, int figure_width) {
  std::vector<const Shape*> letters;
  for (const Shape& shape : shapes) {
    if (letter_like(shape)) letters.push_back(&shape);
  }
  if (letters.size() > kMostLetterShapes) {
    std::nth_element(letters.begin(), letters.begin() + kMostLetterShapes, letters.end(),
                     [](const Shape* a, const Shape* b) { return a->pixels > b->pixels; });
    letters.resize(kMostLetterShapes);
  }
  std::sort(letters.begin(), letters.end(),
            [](const Shape* a, const Shape* b) { return a->left < b->left; });
  double tallest = 0;
  std::vector<const Shape*> row;
  std::vector<int> heights;
  for (const Shape* seed : letters) {
    if (seed->height <= tallest) continue;
    // The shapes of the seed's row, left to right, chained from the seed by letter gaps.
    row.clear();
    for (const Shape* other : letters) {
      if (same_row(*seed, *other)) row.push_back(other);
    }
    const double gap = kLetterGap * seed->height;
    const auto at = std::find(row.begin(), row.end(), seed);
    // A shape whose middle lies within the row's letters so far is nested in them (an outline
    // inside an outline, a frame in a frame), not a letter beside them.
    heights.assign(1, seed->height);
    int right = seed->left + seed->width;
    for (auto next = at + 1; next != row.end() && (*next)->left <= right + gap; ++next) {
      if (2 * (*next)->left + (*next)->width < 2 * right) continue;
      right = std::max(right, (*next)->left + (*next)->width);
      heights.push_back((*next)->height);
    }
    int left = seed->left;
    for (auto before = at; before != row.begin();) {
      --before;
      if ((*before)->left + (*before)->width < left - gap) break;
      if (2 * (*before)->left + (*before)->width > 2 * left) continue;
      left = std::min(left, (*before)->left);
      heights.push_back((*before)->height);
    }
    if (static_cast<int>(heights.size()) < kLeastLettersInARow) continue;
    if (right - left < kLeastRowShare * figure_width) continue;
    // The row's letters are as tall as the middle of them.
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    tallest = std::max(tallest, static_cast<double>(heights[heights.size() / 2]));
  }
  return tallest;
}

int least_columns_for_letters(double height, int box_width, double cell_aspect) {
  if (height <= 0 || box_width <= 0) return 0;
  return static_cast<int>(std::ceil(kLeastLetterRows * cell_aspect * box_width / height));
}

}  // namespace portrait
