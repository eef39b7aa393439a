/*
 * Shrinks an image while its rows arrive, keeping only one row of box sums besides the output.
 * add_row adds each pixel to its column's sums, finish_row turns a full row of boxes into pixels,
 * and result flushes the last boxes and adds the lightness. Rows must come in order from the top,
 * and result comes last, once, because it moves the image out.
 */
#include "box_shrink.h"

#include <algorithm>

namespace portrait {

// Whole division rounds down, so the result may exceed the box: 4096 wide for 640 gives 6, and
// about 683 columns.
int box_factor(int width, int height, int box_width, int box_height) {
  return std::max(1, std::max(width / std::max(1, box_width), height / std::max(1, box_height)));
}

BoxShrink::BoxShrink(int width, int height, int bands, int factor)
    : width_(width), bands_(bands), factor_(factor) {
  // Rounds up so that leftover pixels get a box: 5 wide by 2 gives 3 columns, the last one pixel
  // wide.
  out_.width = (width + factor - 1) / factor;
  out_.height = (height + factor - 1) / factor;
  const std::size_t columns = static_cast<std::size_t>(out_.width);
  out_.rgb.reserve(columns * out_.height * 3);
  out_.alpha.reserve(columns * out_.height);
  alpha_sum_.assign(columns, 0);
  colour_sum_.assign(columns * 3, 0);
}

void BoxShrink::add_row(const std::uint8_t* samples) {
  // Unshrunk, each pixel is its own box: its colour where it has any opacity, as the sums give.
  if (factor_ == 1) {
    for (int x = 0; x < width_; ++x, samples += bands_) {
      const unsigned alpha = bands_ == 4 ? samples[3] : 255;
      for (int c = 0; c < 3; ++c) out_.rgb.push_back(alpha ? samples[c] : 0);
      out_.alpha.push_back(static_cast<float>(static_cast<double>(alpha) / 255.0));
    }
    return;
  }
  for (int column = 0, x = 0; x < width_; ++column) {
    std::uint64_t alpha_sum = 0, red = 0, green = 0, blue = 0;
    for (const int end = std::min(width_, x + factor_); x < end; ++x, samples += bands_) {
      const unsigned alpha = bands_ == 4 ? samples[3] : 255;
      alpha_sum += alpha;
      red += samples[0] * alpha;
      green += samples[1] * alpha;
      blue += samples[2] * alpha;
    }
    alpha_sum_[column] += alpha_sum;
    colour_sum_[3 * column] += red;
    colour_sum_[3 * column + 1] += green;
    colour_sum_[3 * column + 2] += blue;
  }
  if (++rows_in_box_ == factor_) finish_row();
}

void BoxShrink::finish_row() {
  const int box_height = rows_in_box_;
  for (int column = 0; column < out_.width; ++column) {
    // The last column may hold fewer pixels, and dividing by a full box would make its edge look
    // translucent.
    const int box_width = std::min(factor_, width_ - column * factor_);
    const std::uint64_t pixels = static_cast<std::uint64_t>(box_width) * box_height;
    const std::uint64_t alpha = alpha_sum_[column];
    for (int c = 0; c < 3; ++c) {
      const std::uint64_t sum = colour_sum_[3 * column + c];
      // Adding half the divisor rounds to nearest. Zero opacity gives black and skips the
      // division.
      out_.rgb.push_back(alpha ? static_cast<std::uint8_t>((sum + alpha / 2) / alpha) : 0);
    }
    out_.alpha.push_back(static_cast<float>(static_cast<double>(alpha) / (255.0 * pixels)));
  }
  std::fill(alpha_sum_.begin(), alpha_sum_.end(), 0);
  std::fill(colour_sum_.begin(), colour_sum_.end(), 0);
  rows_in_box_ = 0;
}

Image BoxShrink::result() && {
  // Flushes a bottom row of boxes that never filled. At a factor of 1 the count stays 0, so
  // nothing is added twice.
  if (rows_in_box_ > 0) finish_row();
  out_.luminance.resize(out_.alpha.size());
  luminance_from_rgb8_row(out_.rgb.data(), out_.luminance.size(), 3, out_.luminance.data());
  return std::move(out_);
}

}  // namespace portrait
