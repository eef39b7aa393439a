// Telling a picture's figure from its ground: by transparency, and by the colour at its border.
#ifndef PORTRAIT_BACKGROUND_H_
#define PORTRAIT_BACKGROUND_H_

#include <cstdint>
#include <vector>

#include "image.h"

namespace portrait {

// A colour in CIE L*a*b* (D65): L from 0 (black) to 100 (white); a distance of about 2.3 is the
// least a viewer sees, and regions more than about 15 apart read as different colours.
struct Lab {
  float l = 100, a = 0, b = 0;
};

// Distance between two colours, with lightness counted half again as much as hue: on a
// terminal the program's text shows lightness better than hue.
float colour_distance(const Lab& one, const Lab& other);

// The L*a*b* colour of an sRGB colour given as 8-bit samples.
Lab lab_from_rgb8(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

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

// What the picture's ground is.
struct Ground {
  bool found = false;        // false: the picture is figure to its edges (a photo, a plate)
  bool transparent = false;  // the ground is (mostly) transparent
  Lab colour;                // the ground's colour, when it is opaque
};

// Pixels at least this transparent are ground wherever they are; a translucent panel or a
// faint glow above it is figure.
constexpr float kTransparent = 0.1f;

// Looks at the raster's border: when most of it is transparent, or the picture has some
// transparency anywhere (2% of it), the ground is transparency;
// when most of it is one colour (within the distance of two regions), that colour; otherwise
// there is none.
Ground find_ground(const Raster& raster);

// Which pixels are ground: the transparent ones, and those of about the ground's colour that
// are reached from the border through such pixels. A region of the ground's colour enclosed by
// the figure (the white inside a letter on a badge) is figure. When the ground's colour would
// leave under half a percent of figure, the picture is one colour and all of it is figure.
std::vector<bool> ground_mask(const Raster& raster, const Ground& ground);

}  // namespace portrait

#endif  // PORTRAIT_BACKGROUND_H_
