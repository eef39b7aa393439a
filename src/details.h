// The parts of a figure that must be seen: shapes of one tone enclosed by the figure's other
// tones (a house on a folder, a mark on a badge, the hole of a letter).
#ifndef PORTRAIT_DETAILS_H_
#define PORTRAIT_DETAILS_H_

#include <array>
#include <cstdint>
#include <vector>

namespace portrait {

// Most labels the details of a raster are found among (the ground and the figure's tones).
constexpr int kMostDetailLabels = 8;

// A connected shape of one tone's pixels that touches neither the ground nor the raster's edge.
struct Detail {
  std::uint8_t label = 0;  // its tone's label (see Tones::labels)
  long pixels = 0;
  int width = 0, height = 0;  // of its bounding box, in pixels
  // touching[k]: neighbouring pairs of pixels, one its own and one of label k.
  std::array<long, kMostDetailLabels> touching{};
};

// The details of a label raster `width` pixels a row (label 0 the ground, every label below
// kMostDetailLabels), the largest first, at most `most` of them; shapes of fewer than
// `least_pixels` pixels are left out. Pixels are neighbours across a side.
std::vector<Detail> find_details(const std::vector<std::uint8_t>& labels, int width, int height,
                                 long least_pixels, std::size_t most);

}  // namespace portrait

#endif  // PORTRAIT_DETAILS_H_
