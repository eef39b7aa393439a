// Telling a photo from drawn art, and drawing a photo by its tones: a photo has no one ground,
// so it is drawn as a printed picture is seen, blank where it is light, code where it is dark
// and fill between.
#ifndef PORTRAIT_PHOTO_H_
#define PORTRAIT_PHOTO_H_

#include <cstddef>
#include <vector>

#include "ground.h"
#include "image.h"
#include "levels.h"
#include "local_equalisation.h"
#include "picture.h"
#include "working_raster.h"

namespace portrait {

// Whether the raster is a photo: at least 16 pixels each way, figure to its edges (no one
// ground at its border), opaque, and
// of many colours, as light and shade make them, rather than the flat colours of drawn art,
// which repeat exactly (its eight commonest colours cover under two fifths of it), or a
// gradient its border was taken for a ground in (a wallpaper's glow), which is light and shade
// however few its colours.
bool is_photo(const Raster& raster, const Ground& ground);

// A photo's lightness with local contrast, what photo_tones draws it by: its lightness shrunk
// to about a pixel per cell of a picture `widest_columns` wide, so texture does not break it
// into flecks, then equalised locally by libvips (see equalise_locally), so its features keep
// their light and dark wherever they are lit (libvips is started for it in a child process,
// see local_equalisation.h). Empty when the raster is not a photo (see is_photo).
GreyMap photo_local_contrast(const Raster& raster, const Ground& ground, int widest_columns);

// photo_local_contrast of a raster already found to be a photo, without finding it again.
GreyMap local_contrast_of_photo(const Raster& raster, int widest_columns);

// The photo's tones, 0 dark .. 1 light, at the raster's size: its own lightness half and half
// with its local contrast (photo_local_contrast's map, of any size, sampled smoothly), so its
// lit and shaded parts stay apart. Without local contrast (an empty map), its own lightness.
GreyMap photo_tones(const Raster& raster, const GreyMap& local_contrast);

// The tones as an opaque grey image, to be drawn by levels.
Image tones_image(const GreyMap& tones);

// Tidies a photo drawn by levels into runs the program can hold, keeping where it is blank and
// where it is ink (code and fill alike): a lone cell between two of one kind takes their kind,
// code runs under four cells become fill, fill beside a blank or the row's end gets an edge of
// two code cells there (an outline, and code for the program's literals to close in), and fill
// left shorter than three cells becomes code. Then trims it.
void tidy_photo_cells(Picture& picture);

// A run of cells of one kind in a row: [start, end).
struct CellRun {
  Cell kind;
  std::size_t start, end;
};

// tidy_photo_cells for one row, in one pass over its cells, without the blank at its end;
// `runs` is worked in, kept from row to row.
void tidy_photo_row(std::vector<Cell>& row, std::vector<CellRun>& runs);

// The fewest code cells a photo drawn this way holds the program in, as far as can be told
// without laying it out: the program's text (`least_text` cells), and about two and a half code
// cells for each run of its cells, a byte of the picture's description and what runs too short
// for the program's tokens leave unused. A photo's many runs make this far more than its text.
std::size_t photo_code_needed(const Picture& picture, std::size_t least_text);

}  // namespace portrait

#endif  // PORTRAIT_PHOTO_H_
