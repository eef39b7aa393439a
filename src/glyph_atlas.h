// The characters of a monospace font, each drawn once by FreeType at the size of a terminal
// cell, for a picture of a program to be put together from.
#ifndef PORTRAIT_GLYPH_ATLAS_H_
#define PORTRAIT_GLYPH_ATLAS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace portrait {

// One character's ink: its coverage (0 none to 255 full), row by row, and where it lies from
// its cell's top left corner (it may spill over the cell's edges).
struct Glyph {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> coverage;  // width * height of them
};

// A font's cell and the characters drawn in it.
struct GlyphAtlas {
  int cell_width = 0, cell_height = 0;  // in pixels
  std::map<char32_t, Glyph> glyphs;
};

// The characters (Unicode code points) of the font file at `pixel_size` pixels an em, in cells
// as wide as the font's advance and `cell_aspect` times as tall, the ink of printable ASCII
// centred in each from top to foot. Throws PortraitError, saying what to install, when FreeType
// cannot be loaded or the file is no font it reads.
GlyphAtlas glyph_atlas(const std::string& font_file, int pixel_size, double cell_aspect,
                       const std::vector<char32_t>& characters);

}  // namespace portrait

#endif  // PORTRAIT_GLYPH_ATLAS_H_
