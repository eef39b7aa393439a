// Telling a picture's figure from its ground: by transparency, and by the colour at its border.
#ifndef PORTRAIT_GROUND_H_
#define PORTRAIT_GROUND_H_

#include <vector>

#include "colour.h"
#include "working_raster.h"

namespace portrait {

// What the picture's ground is.
struct Ground {
  bool found = false;        // false: the picture is figure to its edges (a photo, a plate)
  bool transparent = false;  // the ground is (mostly) transparent
  Lab colour;                // the ground's colour, when it is opaque
  int frame = 0;          // the width in pixels of a frame of another colour round the ground, or 0
  bool gradient = false;  // not found, as the border's one colour fades into the figure
};

// The widest frame round a picture that is taken for a frame, in pixels: a 32nd of the
// picture's shorter side, and at least a pixel.
int widest_frame(int width, int height);

// Pixels at least this transparent are ground wherever they are; a translucent panel or a
// faint glow above it is figure.
constexpr float kTransparent = 0.1f;

// Looks at the raster's border: when most of it is transparent, or the picture has some
// transparency anywhere (2% of it), the ground is transparency;
// when most of it is one colour (within the distance of two regions), that colour; otherwise
// there is none. A border of one colour that is only a thin frame (a splash screen's rule, a
// screenshot's edge), up to widest_frame, inside which the picture's border is mostly another
// one colour, is a frame: the ground is the colour inside it, and the frame is ground too.
Ground find_ground(const Raster& raster);

// The ring of pixels `depth` pixels in from the edge of a `width` x `height` raster.
std::vector<std::size_t> ring_pixels(int width, int height, int depth);

// The outermost rings of pixels of a `width` x `height` raster, to one ring deeper than the
// widest frame: the only pixels whose colours find_ground reads.
std::vector<std::size_t> border_pixels(int width, int height);

// Which pixels are ground: the transparent ones, the frame's, and those of about the ground's
// colour that are reached from the border or the frame through such pixels. A region of the
// ground's colour enclosed by the figure (the white inside a letter on a badge) is figure. When the
// ground's colour would leave under half a percent of figure, the picture is one colour and all of
// it is figure.
std::vector<bool> ground_mask(const Raster& raster, const Ground& ground);

// Whether the ground fades into the figure rather than meeting it at an edge: across most of
// the boundary between them (its median), the colour steps less than kLeastGroundEdge from a
// ground pixel to the figure pixel two on. Where a gradient (a wallpaper's glow, a vignette)
// was taken for a ground, the tolerance cuts it along a line of no edge, and the figure it
// leaves is no shape the picture has.
bool fades_into_figure(const Raster& raster, const std::vector<bool>& ground_pixels);

// The least median colour step, in colour_distance's units, of an edge between a ground and
// its figure.
constexpr float kLeastGroundEdge = 5;

// The raster's ground (find_ground) and its pixels (ground_mask), as the figure is drawn on it:
// a ground that fades into the figure (fades_into_figure) is none, every pixel figure, and
// says it was a gradient.
Ground find_ground_and_pixels(const Raster& raster, std::vector<bool>* ground_pixels);

}  // namespace portrait

#endif  // PORTRAIT_GROUND_H_
