#include "glyph_atlas.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "error.h"
#include "render_look.h"
#include "render_png.h"
#include "vips_library.h"

namespace portrait {
namespace {

// Skips the test where DejaVu Sans Mono is not installed, or fails where CI requires it.
#define NEED_THE_FONT()                                                               \
  do {                                                                                \
    if (access(kMonospaceFontFile, R_OK) != 0) {                                      \
      if (std::getenv("CI")) FAIL() << kMonospaceFontFile << " is missing";           \
      GTEST_SKIP() << kMonospaceFontFile << " is missing: install fonts-dejavu-core"; \
    }                                                                                 \
  } while (0)

// A glyph's coverage cut to its ink's bounding box, row by row.
struct Ink {
  int width = 0, height = 0;
  std::vector<int> coverage;
};
Ink ink_of(const std::vector<std::uint8_t>& coverage, int width, int height) {
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (coverage[y * width + x] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  Ink ink;
  if (right < 0) return ink;
  ink.width = right - left + 1;
  ink.height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) ink.coverage.push_back(coverage[y * width + x]);
  }
  return ink;
}

// The character as libvips' text rendering (Pango and cairo) draws it in the same font, which
// fontconfig finds installed. (libvips 8.14 reads freed memory when a second call names the
// font's file again, so none does.)
Ink drawn_by_pango(char32_t character) {
  vips_library();
  const std::string text = escaped_for_markup(std::string(1, static_cast<char>(character)));
  VipsImage* image = nullptr;
  EXPECT_EQ(vips_text(&image, text.c_str(), "font", "DejaVu Sans Mono 14", "dpi", 72, nullptr), 0)
      << vips_error_buffer();
  if (!image) return {};
  const int width = vips_image_get_width(image), height = vips_image_get_height(image);
  std::size_t size = 0;
  void* memory = vips_image_write_to_memory(image, &size);
  const auto* bytes = static_cast<const std::uint8_t*>(memory);
  const Ink ink = ink_of(std::vector<std::uint8_t>(bytes, bytes + size), width, height);
  g_free(memory);
  g_object_unref(image);
  return ink;
}

std::vector<char32_t> printable_ascii() {
  std::vector<char32_t> characters;
  for (char32_t c = '!'; c <= '~'; ++c) characters.push_back(c);
  return characters;
}

// The glyphs are DejaVu's as a desktop's text library draws them: the same ink, pixel for
// pixel, as Pango draws for each printable character.
TEST(GlyphAtlas, DrawsEachCharacterAsPangoDoes) {
  NEED_THE_FONT();
  const GlyphAtlas atlas = glyph_atlas(kMonospaceFontFile, 14, 2.0, printable_ascii());
  for (char32_t c : printable_ascii()) {
    const Glyph& glyph = atlas.glyphs.at(c);
    const Ink ours = ink_of(glyph.coverage, glyph.width, glyph.height);
    const Ink pango = drawn_by_pango(c);
    ASSERT_EQ(ours.width, pango.width) << static_cast<char>(c);
    ASSERT_EQ(ours.height, pango.height) << static_cast<char>(c);
    int most = 0;
    for (std::size_t i = 0; i < ours.coverage.size(); ++i) {
      most = std::max(most, std::abs(ours.coverage[i] - pango.coverage[i]));
    }
    EXPECT_LE(most, 2) << static_cast<char>(c);
  }
}

// The cell is the font's advance wide and --cell-aspect times as tall, and the text sits in its
// middle: every printable character's ink inside the cell (but for the pixel of the wider ones
// that spills to the right, as in a terminal), its highest and lowest ink as far from the top
// as from the foot but for a pixel, and a blank has none.
TEST(GlyphAtlas, CentresTheFontsLineInCellsOfTheAskedShape) {
  NEED_THE_FONT();
  const struct {
    double aspect;
    int width, height;
  } cases[] = {{2.0, 8, 16}, {2.5, 8, 20}, {3.0, 8, 24}, {2.1, 8, 17}};
  std::vector<char32_t> characters = printable_ascii();
  characters.push_back(' ');
  for (const auto& c : cases) {
    const GlyphAtlas atlas = glyph_atlas(kMonospaceFontFile, 14, c.aspect, characters);
    EXPECT_EQ(atlas.cell_width, c.width) << c.aspect;
    EXPECT_EQ(atlas.cell_height, c.height) << c.aspect;
    int top = atlas.cell_height, bottom = 0;
    for (char32_t character : printable_ascii()) {
      const Glyph& glyph = atlas.glyphs.at(character);
      ASSERT_GT(glyph.height, 0) << static_cast<char>(character);
      EXPECT_GE(glyph.left, 0) << static_cast<char>(character);
      EXPECT_LE(glyph.left + glyph.width, atlas.cell_width + 1) << static_cast<char>(character);
      top = std::min(top, glyph.top);
      bottom = std::max(bottom, glyph.top + glyph.height);
    }
    EXPECT_GE(top, 0) << c.aspect;
    EXPECT_LE(bottom, atlas.cell_height) << c.aspect;
    EXPECT_LE(std::abs(top - (atlas.cell_height - bottom)), 1) << c.aspect;
    EXPECT_EQ(atlas.glyphs.at(' ').height * atlas.glyphs.at(' ').width, 0);
  }
}

// A file that is no font is refused in one line naming it.
TEST(GlyphAtlas, RefusesAFileThatIsNoFont) {
  const std::string path = testing::TempDir() + "/glyph_atlas_not_a_font.ttf";
  std::ofstream(path) << "not a font\n";
  try {
    glyph_atlas(path, 14, 2.0, {U'a'});
    FAIL() << "read " << path << " as a font";
  } catch (const PortraitError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.find(path), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace portrait
