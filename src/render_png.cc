#include "render_png.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "error.h"
#include "vips_library.h"

namespace portrait {

namespace {

constexpr char kFontName[] = "DejaVu Sans Mono 14";
constexpr char kFullBlock[] = "\xe2\x96\x88";  // U+2588, whose ink fills its cell

// The images a drawing makes, unreferenced when it ends.
struct Images {
  const VipsLibrary& vips;
  std::vector<VipsImage*> held;
  ~Images() {
    for (VipsImage* image : held) vips.g_object_unref(image);
  }
  // Keeps `image`, made with `status`, or throws saying what `doing` failed at. (The image is
  // taken by reference: it is read after the call that makes it.)
  VipsImage* keep(int status, VipsImage*& image, const char* doing) {
    if (image) held.push_back(image);
    if (status != 0 || !image) {
      const std::string why = vips.vips_error_buffer();
      vips.vips_error_clear();
      throw PortraitError(std::string("libvips could not ") + doing + " (" +
                          why.substr(0, why.find('\n')) + ")");
    }
    return image;
  }
};

// The colour #rrggbb as a libvips background of three bands.
std::vector<double> bands_of(const std::string& colour) {
  const long value = std::strtol(colour.c_str() + 1, nullptr, 16);
  return {static_cast<double>(value >> 16 & 255), static_cast<double>(value >> 8 & 255),
          static_cast<double>(value & 255)};
}

// The text drawn as Pango markup: each line starts with a full block drawn transparent, so
// that the drawing's ink starts at the first cell's left and its first line's top whatever
// the text, and the fill is in its colour.
std::string markup_of(const ShownProgram& shown, const RenderColours& colours, int line_pitch) {
  std::string markup = "<span foreground=\"" + colours.text + "\" line_height=\"" +
                       std::to_string(line_pitch * 1024) + "\">";
  const std::string& frame = shown.frames.front();
  const std::string block = std::string("<span fgalpha=\"1\">") + kFullBlock + "</span>";
  markup += block;
  bool in_fill = false;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const bool fill = shown.is_fill[i];
    if (fill != in_fill) {
      markup += fill ? "<span foreground=\"" + colours.fill + "\">" : std::string("</span>");
    }
    in_fill = fill;
    const char c = frame[i];
    if (c == '&') {
      markup += "&amp;";
    } else if (c == '<') {
      markup += "&lt;";
    } else if (c == '>') {
      markup += "&gt;";
    } else {
      markup += c;
    }
    if (c == '\n' && i + 1 < frame.size()) markup += block;
  }
  if (in_fill) markup += "</span>";
  return markup + "</span>";
}

}  // namespace

std::string render_png(const ShownProgram& shown, const RenderLook& look) {
  if (access(kMonospaceFontFile, R_OK) != 0) {
    throw PortraitError(std::string(kMonospaceFontFile) +
                        ": cannot read the font the PNG is drawn in; install it (Debian package "
                        "fonts-dejavu-core), or render .svg or .html");
  }
  const VipsLibrary& vips = vips_library();
  Images images{vips, {}};
  // The font's cell: ten full blocks measure its advance and the height of its ink.
  VipsImage* blocks = nullptr;
  std::string ten_blocks;
  for (int i = 0; i < 10; ++i) ten_blocks += kFullBlock;
  images.keep(vips.vips_text(&blocks, ten_blocks.c_str(), "font", kFontName, "fontfile",
                             kMonospaceFontFile, "dpi", 72, nullptr),
              blocks, "measure the font");
  const int advance = std::max(1, vips.vips_image_get_width(blocks) / 10);
  const int block_height = vips.vips_image_get_height(blocks);
  const int pitch = std::max(1, static_cast<int>(std::lround(advance * look.cell_aspect)));

  const RenderColours colours = colours_of(look);
  VipsImage* text = nullptr;
  images.keep(vips.vips_text(&text, markup_of(shown, colours, pitch).c_str(), "font", kFontName,
                             "fontfile", kMonospaceFontFile, "dpi", 72, "rgba", TRUE, nullptr),
              text, "draw the text");
  const std::vector<double> ground = bands_of(colours.background);
  VipsArrayDouble* background = vips.vips_array_double_new(ground.data(), 3);
  struct Unref {
    const VipsLibrary& vips;
    VipsArrayDouble* area;
    ~Unref() { vips.vips_area_unref(reinterpret_cast<VipsArea*>(area)); }
  } unref{vips, background};
  VipsImage* flat = nullptr;
  images.keep(vips.vips_flatten(text, &flat, "background", background, nullptr), flat,
              "lay the text on its ground");
  // Without the blocks' column, and no wider than the program.
  const int text_width =
      std::min(vips.vips_image_get_width(flat) - advance, shown.columns * advance);
  VipsImage* cropped = nullptr;
  images.keep(vips.vips_extract_area(flat, &cropped, advance, 0, std::max(1, text_width),
                                     vips.vips_image_get_height(flat), nullptr),
              cropped, "cut the text out");
  const int margin = 2 * advance;
  VipsImage* page = nullptr;
  images.keep(vips.vips_embed(cropped, &page, margin, margin + (pitch - block_height) / 2,
                              shown.columns * advance + 2 * margin, shown.rows * pitch + 2 * margin,
                              "extend", VIPS_EXTEND_BACKGROUND, "background", background, nullptr),
              page, "lay out the picture");
  void* bytes = nullptr;
  std::size_t length = 0;
  if (vips.vips_pngsave_buffer(page, &bytes, &length, "compression", 6, nullptr) != 0) {
    VipsImage* none = nullptr;
    images.keep(1, none, "write the PNG");
  }
  std::string png(static_cast<const char*>(bytes), length);
  vips.g_free(bytes);
  return png;
}

}  // namespace portrait
