#include "glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "error.h"
#include "loaded_library.h"

namespace portrait {

namespace {

// The FreeType functions the atlas calls, looked up when FreeType is loaded.
struct FreetypeLibrary {
  decltype(&::FT_Init_FreeType) FT_Init_FreeType = nullptr;
  decltype(&::FT_Done_FreeType) FT_Done_FreeType = nullptr;
  decltype(&::FT_New_Face) FT_New_Face = nullptr;
  decltype(&::FT_Done_Face) FT_Done_Face = nullptr;
  decltype(&::FT_Set_Pixel_Sizes) FT_Set_Pixel_Sizes = nullptr;
  decltype(&::FT_Get_Char_Index) FT_Get_Char_Index = nullptr;
  decltype(&::FT_Load_Glyph) FT_Load_Glyph = nullptr;
  decltype(&::FT_Render_Glyph) FT_Render_Glyph = nullptr;
};

// FreeType, loaded on the first call.
const FreetypeLibrary& freetype_library() {
  static FreetypeLibrary freetype;
  static const std::string failure = [] {
    LoadedLibrary library = open_library(PORTRAIT_FREETYPE_LIBRARY, "FreeType", "libfreetype6",
                                         "to render .png, or render .svg or .html");
    bind_function(library, freetype.FT_Init_FreeType, "FT_Init_FreeType");
    bind_function(library, freetype.FT_Done_FreeType, "FT_Done_FreeType");
    bind_function(library, freetype.FT_New_Face, "FT_New_Face");
    bind_function(library, freetype.FT_Done_Face, "FT_Done_Face");
    bind_function(library, freetype.FT_Set_Pixel_Sizes, "FT_Set_Pixel_Sizes");
    bind_function(library, freetype.FT_Get_Char_Index, "FT_Get_Char_Index");
    bind_function(library, freetype.FT_Load_Glyph, "FT_Load_Glyph");
    bind_function(library, freetype.FT_Render_Glyph, "FT_Render_Glyph");
    return library.failure;
  }();
  if (!failure.empty()) throw PortraitError(failure);
  return freetype;
}

// A FreeType instance and one face of it, let go when the drawing ends.
struct OpenFace {
  const FreetypeLibrary& ft;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~OpenFace() {
    if (face) ft.FT_Done_Face(face);
    if (library) ft.FT_Done_FreeType(library);
  }
};

// Loads the character's glyph, hinted lightly as desktop text is, and draws it with grey
// edges; false when the font cannot.
bool draw_character(const OpenFace& open, char32_t character) {
  const FT_UInt index = open.ft.FT_Get_Char_Index(open.face, character);
  return open.ft.FT_Load_Glyph(open.face, index, FT_LOAD_TARGET_LIGHT) == 0 &&
         open.ft.FT_Render_Glyph(open.face->glyph, FT_RENDER_MODE_LIGHT) == 0;
}

// The glyph just drawn, placed against the baseline `baseline` pixels below its cell's top.
Glyph drawn_glyph(const FT_GlyphSlot slot, int baseline) {
  const FT_Bitmap& bitmap = slot->bitmap;
  Glyph glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = baseline - slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
  for (int y = 0; y < glyph.height; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    std::copy(row, row + glyph.width, glyph.coverage.begin() + y * glyph.width);
  }
  return glyph;
}

}  // namespace

GlyphAtlas glyph_atlas(const std::string& font_file, int pixel_size, double cell_aspect,
                       const std::vector<char32_t>& characters) {
  OpenFace open{freetype_library()};
  if (open.ft.FT_Init_FreeType(&open.library) != 0) {
    throw PortraitError("FreeType could not start; free some memory and try again");
  }
  if (open.ft.FT_New_Face(open.library, font_file.c_str(), 0, &open.face) != 0 ||
      open.ft.FT_Set_Pixel_Sizes(open.face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    throw PortraitError(font_file +
                        ": FreeType cannot read this font; reinstall it (Debian package "
                        "fonts-dejavu-core)");
  }
  GlyphAtlas atlas;
  // The cell: the font's advance, rounded to whole pixels as terminals do, and cell_aspect
  // times as tall.
  if (!draw_character(open, U'0')) {
    throw PortraitError(font_file + ": FreeType cannot draw the font's digits; reinstall it");
  }
  atlas.cell_width = std::max(1, static_cast<int>((open.face->glyph->advance.x + 32) / 64));
  atlas.cell_height = std::max(1, static_cast<int>(std::lround(atlas.cell_width * cell_aspect)));
  // The line: from the top of the tallest printable ASCII character to the foot of the lowest,
  // centred in the cell, so that a program's text sits in the middle of its cells.
  int line_top = 0, line_bottom = 0;
  for (char32_t character = '!'; character <= '~'; ++character) {
    if (!draw_character(open, character)) continue;
    const Glyph glyph = drawn_glyph(open.face->glyph, 0);
    line_top = std::min(line_top, glyph.top);
    line_bottom = std::max(line_bottom, glyph.top + glyph.height);
  }
  const int baseline = (atlas.cell_height - (line_bottom - line_top)) / 2 - line_top;
  for (char32_t character : characters) {
    if (atlas.glyphs.count(character)) continue;
    atlas.glyphs[character] =
        draw_character(open, character) ? drawn_glyph(open.face->glyph, baseline) : Glyph{};
  }
  return atlas;
}

}  // namespace portrait
