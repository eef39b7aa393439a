// An image at the size its figure is looked for at, in L*a*b* and opacity.
#ifndef PORTRAIT_WORKING_RASTER_H_
#define PORTRAIT_WORKING_RASTER_H_

#include <utility>
#include <vector>

#include "colour.h"
#include "image.h"

namespace portrait {

// An image resampled to a working size, as colour and opacity per pixel.
struct Raster {
  int width = 0, height = 0;
  std::vector<Lab> colour;
  std::vector<float> alpha;  // 0..1
};

// The image no wider than `most_width` pixels, keeping its aspect: a wider one is
// area-averaged (colour weighted by opacity), a narrower one kept pixel for pixel (a 16x16 icon
// stays 16x16; its cells count its pixels as if repeated, see cell_labels). An image without
// colour (empty rgb) is grey from its lightness. Each colour is converted once.
Raster working_raster(const Image& image, int most_width);

// The width and height of the image's working raster.
std::pair<int, int> working_raster_size(const Image& image, int most_width);

// The working raster of an opaque image (every alpha 1) with only the listed pixels' colours
// found, as working_raster finds them, the others black: for a test that reads only those.
Raster opaque_working_raster_at(const Image& image, int most_width,
                                const std::vector<std::size_t>& pixels);

}  // namespace portrait

#endif  // PORTRAIT_WORKING_RASTER_H_
