#include "render_png.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "error.h"
#include "glyph_atlas.h"
#include "png_writer.h"

namespace portrait {

namespace {

// The font's size in pixels an em: a cell of 8 by 16 pixels at the usual shape.
constexpr int kFontPixels = 14;
// The shades of each ink between the ground and the ink itself, so that the ground and two
// inks fit one byte's palette.
constexpr int kShades = 127;

// One character of a frame: its code point, where it starts and whether it is fill.
struct ShownCharacter {
  char32_t code = 0;
  int row = 0, column = 0;
  bool fill = false;
};

// The frame's characters that leave ink (not blanks or line ends), decoding UTF-8; a byte that
// starts no character stands for itself.
std::vector<ShownCharacter> inked_characters(const ShownProgram& shown) {
  const std::string& frame = shown.frames.front();
  std::vector<ShownCharacter> characters;
  int row = 0, column = 0;
  for (std::size_t i = 0; i < frame.size();) {
    const unsigned char lead = static_cast<unsigned char>(frame[i]);
    const std::size_t start = i;
    int length = lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x3f >> (length - 1));
    for (int k = 1; k < length; ++k) {
      const unsigned char next = i + k < frame.size() ? frame[i + k] : 0;
      if ((next & 0xc0) != 0x80) {
        length = 1;
        code = lead;
        break;
      }
      code = code << 6 | (next & 0x3f);
    }
    i += static_cast<std::size_t>(length);
    if (lead == '\n') {
      ++row;
      column = 0;
      continue;
    }
    const bool fill = start < shown.is_fill.size() && shown.is_fill[start];
    if (code > ' ' && code != 0x7f) characters.push_back({code, row, column, fill});
    ++column;
  }
  return characters;
}

// The colour #rrggbb as red, green and blue.
std::array<int, 3> rgb_of(const std::string& colour) {
  const long value = std::strtol(colour.c_str() + 1, nullptr, 16);
  return {static_cast<int>(value >> 16 & 255), static_cast<int>(value >> 8 & 255),
          static_cast<int>(value & 255)};
}

// The palette: the ground, then the text's shades from faint to full, then the fill's.
std::vector<std::array<std::uint8_t, 3>> palette_of(const RenderColours& colours) {
  const std::array<int, 3> ground = rgb_of(colours.background);
  std::vector<std::array<std::uint8_t, 3>> palette;
  palette.push_back({static_cast<std::uint8_t>(ground[0]), static_cast<std::uint8_t>(ground[1]),
                     static_cast<std::uint8_t>(ground[2])});
  for (const std::string* ink : {&colours.text, &colours.fill}) {
    const std::array<int, 3> full = rgb_of(*ink);
    for (int shade = 1; shade <= kShades; ++shade) {
      std::array<std::uint8_t, 3> colour;
      for (int band = 0; band < 3; ++band) {
        const int mixed = ground[band] * (kShades - shade) + full[band] * shade;
        colour[band] = static_cast<std::uint8_t>((mixed + kShades / 2) / kShades);
      }
      palette.push_back(colour);
    }
  }
  return palette;
}

}  // namespace

std::string render_png(const ShownProgram& shown, const RenderLook& look) {
  if (access(kMonospaceFontFile, R_OK) != 0) {
    throw PortraitError(std::string(kMonospaceFontFile) +
                        ": cannot read the font the PNG is drawn in; install it (Debian package "
                        "fonts-dejavu-core), or render .svg or .html");
  }
  const std::vector<ShownCharacter> characters = inked_characters(shown);
  std::vector<char32_t> codes;
  for (const ShownCharacter& shown_character : characters) codes.push_back(shown_character.code);
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  const GlyphAtlas atlas = glyph_atlas(kMonospaceFontFile, kFontPixels, look.cell_aspect, codes);

  // The page: the cells, two cells' width of ground around them.
  const int margin = 2 * atlas.cell_width;
  PalettedImage page;
  page.width = shown.columns * atlas.cell_width + 2 * margin;
  page.height = shown.rows * atlas.cell_height + 2 * margin;
  page.palette = palette_of(colours_of(look));
  // Each pixel's palette index: its ink's shade, past the text's shades for the fill. Where
  // glyphs overlap (a glyph may spill over its cell), the darker shade wins.
  std::array<std::uint8_t, 256> shade_of;
  for (int coverage = 0; coverage < 256; ++coverage) {
    shade_of[coverage] = static_cast<std::uint8_t>((coverage * kShades + 127) / 255);
  }
  page.indices.assign(static_cast<std::size_t>(page.width) * page.height, 0);
  for (const ShownCharacter& character : characters) {
    const Glyph& glyph = atlas.glyphs.at(character.code);
    const int left = margin + character.column * atlas.cell_width + glyph.left;
    const int top = margin + character.row * atlas.cell_height + glyph.top;
    const int ink = character.fill ? kShades : 0;
    for (int y = std::max(0, -top); y < glyph.height && top + y < page.height; ++y) {
      const std::uint8_t* from = &glyph.coverage[static_cast<std::size_t>(y) * glyph.width];
      std::uint8_t* row = &page.indices[static_cast<std::size_t>(top + y) * page.width];
      for (int x = std::max(0, -left); x < glyph.width && left + x < page.width; ++x) {
        std::uint8_t& to = row[left + x];
        const int shade = shade_of[from[x]];
        const int there = to > kShades ? to - kShades : to;
        if (shade > there) to = static_cast<std::uint8_t>(shade + ink);
      }
    }
  }
  return png_of(page);
}

}  // namespace portrait
