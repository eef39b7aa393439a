// Shrinking an image as it is decoded, a row at a time, by averaging whole boxes of pixels.
#ifndef PORTRAIT_BOX_SHRINK_H_
#define PORTRAIT_BOX_SHRINK_H_

#include <cstdint>
#include <vector>

#include "image.h"

namespace portrait {

// The whole factor (at least 1) that shrinks width x height to fit box_width x box_height, or to
// less than twice the box in the dimension that binds: whole boxes, and never fewer pixels than
// the box asks for.
int box_factor(int width, int height, int box_width, int box_height);

// Averages factor x factor boxes of 8-bit sRGB pixels (3 bands, or 4 with alpha) fed in row by
// row: the colour weighted by opacity (as if premultiplied), so that what is transparent adds
// no colour, and the opacity averaged. Boxes at the right and bottom edges average the pixels
// they hold. Holds one row of sums, whatever the image's height.
class BoxShrink {
 public:
  BoxShrink(int width, int height, int bands, int factor);

  // Adds the next row: width * bands samples.
  void add_row(const std::uint8_t* samples);

  // The shrunk image, once every row is in: colour, opacity and lightness per pixel.
  Image result() &&;

 private:
  void finish_row();
  // Adds a row at a factor of 1: each box is one pixel, so it is copied.
  void copy_row(const std::uint8_t* samples);

  int width_, bands_, factor_;
  int rows_in_box_ = 0;
  Image out_;
  // Per output column: the sums of opacity, and of each colour sample times its opacity.
  std::vector<std::uint64_t> alpha_sum_, colour_sum_;
};

}  // namespace portrait

#endif  // PORTRAIT_BOX_SHRINK_H_
