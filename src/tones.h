// Splitting a picture's figure into regions of like colour, and choosing what kind of cell each
// region is drawn in.
#ifndef PORTRAIT_TONES_H_
#define PORTRAIT_TONES_H_

#include <cstdint>
#include <vector>

#include "colour.h"
#include "details.h"
#include "ground.h"
#include "picture.h"
#include "working_raster.h"

namespace portrait {

// Label of ground pixels; a figure pixel's label is 1 + the index of its tone.
constexpr std::uint8_t kGroundLabel = 0;

// Most tones a figure is split into.
constexpr int kMostTones = 5;

struct Tone {
  Lab colour;       // the mean colour of its pixels
  long pixels = 0;  // how many pixels of the raster it has
};

// The figure's pixels grouped by colour.
struct Tones {
  std::vector<Tone> tones;           // darkest first
  std::vector<std::uint8_t> labels;  // per raster pixel: kGroundLabel or 1 + tone index
  // touching[a][b]: how many pairs of neighbouring pixels have labels a and b (a != b).
  std::vector<std::vector<long>> touching;
  std::vector<Shape> details;  // the shapes the figure encloses, the largest first
  double letter_height = 0;    // in pixels, of the tallest row of letters (see letters.h); 0: none
};

// Groups the figure (the pixels that are not ground) into at most kMostTones tones of colours a
// viewer tells apart: k-means in L*a*b*, then tones nearer each other than two regions are
// merged, and tones of under 1% of the figure go to their nearest neighbour, except one of
// `hole_colour` (the ground's, where it has one): the figure's holes, such as a letter's, are kept.
// It also finds the shapes the figure encloses and the height of its letters.
Tones find_tones(const Raster& raster, const std::vector<bool>& ground,
                 const Lab* hole_colour = nullptr);

// Chooses the kind of cell for each tone (kinds[i] for tones[i]). The tones that show most
// against the ground (the darkest on a light ground, the lightest on a dark one, the darkest
// without a ground) become code and the next fill, so that the look follows the picture's own
// light and dark; tones that touch get different kinds where they can, the more the more they
// differ, and less where one is a band under two cells wide (cell_width raster pixels a cell
// at the preferred width), an outline that merged loses only itself; a tone that touches the
// ground is not blank, or it would vanish into it, and is code rather than fill where it can,
// as fill beside blank cells is often drawn blank in the program's literals. A shape the figure
// encloses (see find_shapes) of at least two cells across is seen: its ink (code and fill are
// both ink from a step away) differs from that of the tones around it where it can. Code covering
// `code_share` of the figure's box (what the program needs at the preferred width) is preferred,
// the more the wider the picture would have to be, up to twice as wide; beyond that it is all but
// ruled out, and lighter tones are drawn as code when the darker ones are too small.
std::vector<Cell> choose_kinds(const Tones& tones, const Ground& ground, double code_share,
                               long box_pixels, double cell_width);

}  // namespace portrait

#endif  // PORTRAIT_TONES_H_
