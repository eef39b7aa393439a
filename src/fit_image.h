// Scaling an image until the program fits its code cells.
#ifndef PORTRAIT_FIT_IMAGE_H_
#define PORTRAIT_FIT_IMAGE_H_

#include <string>

#include "holding.h"
#include "image.h"
#include "layout.h"
#include "levels.h"
#include "likeness.h"
#include "program_text.h"
#include "tail_key_search.h"

namespace portrait {

// Widest picture the builder makes by default: a wide terminal.
constexpr int kDefaultMaxColumns = 160;
// Width the builder keeps to wherever the picture allows.
constexpr int kPreferredColumns = 80;

struct FitOptions {
  int columns = 0;                       // a fixed width in cells; 0 to search
  int max_columns = kDefaultMaxColumns;  // the widest the search goes
  CellOptions cells;
};

struct FittedImage {
  Picture picture;
  int columns = 0;
  double code_bias = 0;  // 0, or how far the code level was moved towards the fill level
  Holding holding = Holding::kAsDrawn;
  double likeness = 0;        // how much the picture looks like the image, 0..1 (see likeness.h)
  int narrowest_columns = 0;  // the narrowest width that held, when the width was searched
  double narrowest_likeness = 0;  // and its picture's likeness
  // When another way of holding was chosen for looking more alike: the width as drawn took,
  // and its likeness; 0 otherwise.
  int drawn_columns = 0;
  double drawn_likeness = 0;
  bool letters_fused = false;  // set between bands as its strokes thickened fused its letters
  LaidOutProgram program;
};

// Whether a width wider than the narrowest that holds was chosen, for its likeness.
bool chosen_by_likeness(const FittedImage& fitted);

// The width in words, and why when it was chosen by likeness: "120 columns, chosen by likeness
// (0.71, the narrowest 64 gave 0.52)".
std::string width_in_words(const FittedImage& fitted);

// One line on what fit_image did to make the picture hold the program, for the user; empty
// when it did nothing.
std::string describe_holding(const FittedImage& fitted, const std::string& path);

// What fit_image draws a photo by, computed where the image is decoded when libvips decoded it
// (so started there already): the image's lightness with local contrast (see
// photo_local_contrast in photo.h) at the size fit_image will find its figure at with these
// options, to be the image's plane. Empty when the image is no photo, or is drawn by levels or
// inverted.
GreyMap photo_local_contrast(const Image& image, const FitOptions& options);

// The image as fit_image's likeness measure scores its pictures against it with these options:
// for scoring a picture of it made elsewhere as fit_image would have scored it.
LikenessTarget fit_likeness_target(const Image& image, const FitOptions& options);

// Finds the narrowest width at which the image's picture holds the program, 80 columns or
// fewer wherever it can and at most the limit, then a wider one up to the limit when it looks
// more like the image (see choose_width), and lays the program out in it. Without levels
// or invert the picture is the image's figure on its ground (see draw_figure), its tones'
// kinds chosen to keep its look at the narrowest width they can (see choose_kinds); with them
// it is drawn by lightness, and adapted levels may draw more of the middle tones as code.
// When the picture as drawn does not hold the program up to the limit, it tries, in turn, its
// strokes a cell thicker, its enclosed interiors filled with code (each at 80 columns first),
// and last, as it changes the look most, the picture cut out of a plate of code. `path` names
// the image in error messages. A photo is drawn by its plane when it has one (see
// photo_local_contrast), else by the same local contrast found from the raster it is searched
// in.
FittedImage fit_image(const Image& image, const std::string& path, const ReadableLogic& logic,
                      const FitOptions& options, const LayoutOptions& layout = {});

}  // namespace portrait

#endif  // PORTRAIT_FIT_IMAGE_H_
