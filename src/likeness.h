// How much a picture of cells looks like the image it was drawn from, as a viewer sees the two
// side by side.
#ifndef PORTRAIT_LIKENESS_H_
#define PORTRAIT_LIKENESS_H_

#include <memory>
#include <vector>

#include "cell_shape.h"
#include "figure.h"
#include "image.h"
#include "picture.h"
#include "pixel_box.h"

namespace portrait {

// The image's side of the measure, prepared once and scored against many pictures: its tone
// on paper (0 paper .. 1 ink) area-averaged to a fine grid, kept as sums from the top left so
// that any rectangle's mean tone costs four look-ups, and the box of its content.
//
// The tone is the image's darkness on white paper, what is transparent paper; an image of one
// tone all over is that tone. A viewer takes an image's ground as the paper it is drawn on, so an
// opaque image with a dark border (light art on a dark ground) is taken in negative, the
// ground's tone as paper: its light parts are the ink.
struct LikenessTarget {
  int width = 0, height = 0;  // the fine grid
  std::vector<double> sums;   // (width + 1) * (height + 1): tone summed above and left
  PixelBox content;           // the grid's samples that are not paper; empty when none are
  bool negative = false;      // whether the image was taken in negative
  // How surely each part of a photo is its subject (0 surroundings .. 1 subject, see
  // photo_subject), a map of any size over the whole grid; empty for other pictures, whose
  // parts all weigh alike.
  GreyMap subject;
};

// The weights of a terminal's cells: paper, and ink of about the same weight for code and for
// fill, which repeats two characters as a texture.
constexpr double kCodeInk = 1.0, kFillInk = 0.85;

// Prepares the image for scoring by its lightness: its tone map, no larger than about 2^18
// samples.
LikenessTarget prepare_likeness(const Image& image);

// Prepares the image for scoring as the builder sees its figure on its ground: the ground is
// paper, transparent or of any colour. On a transparent ground the figure is as dark as it looks
// on white, so that its light parts (a lens, a white belly) look like paper, as blind viewers
// judged the programs that draw them blank. On a coloured ground the figure is as dark as it is
// far from the ground's colour, but a part it encloses that is much nearer the paper than its
// typical tone (lighter, or on a dark ground darker) is paper-like, the more the nearer; a
// light part that reaches the ground is the silhouette and stays ink. An image that is figure to
// its edges (a photo) is its darkness on white.
LikenessTarget prepare_likeness(const FigureSampler& figure);

struct SeenFrame;  // the image seen at one frame of cells (likeness.cc)

// The image's side of the measure at the frames of cells pictures were last scored in, kept so
// that pictures of one frame (a width before and after it shows the clock) share that work.
struct LikenessCache {
  std::vector<std::shared_ptr<const SeenFrame>> frames;  // the latest last
};

// How much the picture, as a terminal shows it (its cells `cell_aspect` times as tall as wide),
// looks like the image, in 0..1.
//
// Both are seen at the picture's cell grid, the image's content stretched onto the picture's
// ink (trimming and margins are not part of the look), with a margin of paper around. Both
// tone maps are blurred by about a cell (the scale a viewer takes a picture of characters in:
// the characters' own shapes are gone, the shapes they draw remain), then compared twice:
//  - structure: the mean structural similarity of the two tone maps, in windows of a few
//    cells (local mean, contrast and correlation; a window of paper in both counts as alike),
//    negative values counted as 0;
//  - edges: the recall of the image's strong edges (its steepest changes of tone, weighted
//    by how steep): how much of each the picture has at the same place and in the same
//    direction (ink on the same side); the blur lets an edge a cell away count, less.
// The likeness is their mean (the structure alone when the image has no strong edge).
// A photo with a subject map is seen as a viewer looks at one: its subject weighs more than its
// surroundings in both, and where the picture draws the surroundings as an even backdrop (paper,
// or one texture) behind a subject it clearly sets apart, they count as alike however the
// photo's surroundings look. A
// picture of the image's own shape scores near 1, one moved within its frame lower, a solid
// block lower again, a blank 0 and the inverse, ink where the image is paper, near 0. Costs a
// few passes over the cells; the image's side of them is kept in `cache`, when given, for the
// next picture of the same frame.
double likeness(const LikenessTarget& target, const Picture& picture,
                double cell_aspect = kCellAspect, LikenessCache* cache = nullptr);

}  // namespace portrait

#endif  // PORTRAIT_LIKENESS_H_
