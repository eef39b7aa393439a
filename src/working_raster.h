// An image resampled to the size its figure is looked for at, in L*a*b* and opacity.
#ifndef PORTRAIT_WORKING_RASTER_H_
#define PORTRAIT_WORKING_RASTER_H_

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

// The image resampled so that it has about `pixels` pixels, keeping its aspect: large images are
// area-averaged (colour weighted by opacity), small ones repeat their pixels, so a 16x16 icon
// keeps its hard edges. An image without colour (empty rgb) is grey from its lightness.
Raster working_raster(const Image& image, long pixels);

}  // namespace portrait

#endif  // PORTRAIT_WORKING_RASTER_H_
