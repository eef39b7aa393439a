// Turning the pixels of an image into blank, fill and code cells.
#ifndef PORTRAIT_IMAGE_TO_PICTURE_H_
#define PORTRAIT_IMAGE_TO_PICTURE_H_

#include "image.h"
#include "picture.h"

namespace portrait {

// Two lightness thresholds in 0..1 that split pixels into dark (< low), middle (< high) and
// light (the rest).
struct Levels {
  double low, high;
};

// How pixels become cells. With has_levels, low and high are used as the Levels; otherwise they
// are computed from the image. invert makes light pixels code and dark ones blank, for
// light-on-dark art; the levels stay on the same lightness scale either way.
struct CellOptions {
  bool has_levels = false;
  double low = 0, high = 0;
  bool invert = false;
};

// Largest picture image_to_picture makes, in cells (columns times rows).
constexpr long kMaxPictureCells = 1L << 20;

// Levels adapted to the image: a three-class Otsu split of the lightness histogram of its opaque
// pixels (alpha >= 0.5), so a light icon on a transparent ground still gets all three classes.
// With only one lightness present it is dark unless it is white; with two, the darker is dark
// and the lighter is middle when the image has transparent pixels (the ground is elsewhere) and
// light when it has none. An image with no opaque pixel gets {1/3, 2/3}.
Levels compute_levels(const Image& image);

// Draws the image in cells that are twice as tall as wide, columns cells across at the widest.
// Transparent pixels count as background: light, or dark with invert, so they end up blank.
// Background margins are cut off first; each cell is the area average of the pixels under it;
// dark averages become code, middle ones fill and light ones blank (swapped with invert), and
// the result is trimmed with trim_picture. An image with nothing but background gives an empty
// picture. Throws PortraitError for columns < 1, levels outside 0 <= low <= high <= 1, or a
// picture of more than kMaxPictureCells cells.
Picture image_to_picture(const Image& image, int columns, const CellOptions& options);

// The same with the given levels, whatever options.has_levels says.
Picture image_to_picture(const Image& image, int columns, const CellOptions& options,
                         const Levels& levels);

}  // namespace portrait

#endif  // PORTRAIT_IMAGE_TO_PICTURE_H_
