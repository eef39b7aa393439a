/*
 * Turns drawn text into a grid of blank, fill and code cells, and such a grid into a greyscale
 * image. The parser walks the bytes once, keeping the row and column for its error messages and
 * checking the size as the grid grows, so oversized input is refused early. Trimming comes after
 * the last byte, and a picture without code cells is refused.
 */
#include "text_picture.h"

#include <algorithm>
#include <cstdio>

#include "error.h"

namespace portrait {
namespace {

// Throws unless a picture `widest` columns wide and `rows` rows tall is small enough to read.
void check_size(std::size_t widest, std::size_t rows, const std::string& path, int row,
                int column) {
  // An empty row counts as one column wide, so a text of nothing but newlines still runs into the
  // limit.
  if (std::max<std::size_t>(widest, 1) * rows <= kMaxTextPictureCells) return;
  throw PortraitError(source_position(path, row, column) + "the picture is larger than the " +
                      std::to_string(kMaxTextPictureCells) + " cells a text picture may have (" +
                      std::to_string(widest) + " wide, " + std::to_string(rows) +
                      " tall so far); draw it smaller");
}

}  // namespace

Picture parse_text_picture(const std::string& contents, const std::string& path) {
  Picture picture;
  // The first row exists before any byte is read, so back() is valid from the start.
  picture.rows.emplace_back();
  int row = 1, column = 1;
  std::size_t widest = 0;
  // A UTF-8 byte order mark, which editors may write first and which shows as nothing, is no
  // part of the picture.
  const std::size_t start = contents.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  for (std::size_t i = start; i < contents.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(contents[i]);
    auto& cells = picture.rows.back();
    if (c == '\n') {
      // Checked with the coming row counted in, before it is added.
      check_size(widest, picture.rows.size() + 1, path, row + 1, 1);
      picture.rows.emplace_back();
      ++row;
      column = 1;
      continue;
    } else if (c == '\r' && (i + 1 == contents.size() || contents[i + 1] == '\n')) {
      continue;
    } else if (c == '\t') {
      // Adds at least one blank, then goes on to the next multiple of 8: from 3 cells to 8, and
      // from 8 to 16.
      do {
        cells.push_back(Cell::kBlank);
      } while (cells.size() % 8 != 0);
      column = static_cast<int>(cells.size()) + 1;
    } else if (c >= 32 && c < 127) {
      cells.push_back(c == ' ' ? Cell::kBlank : c == '.' ? Cell::kFill : Cell::kCode);
      ++column;
    } else {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", c);
      throw PortraitError(source_position(path, row, column) + "byte " + byte +
                          " is not a printable ASCII character; draw with ' ' for blank, '.' for "
                          "fill and any other printable character for code");
    }
    // Only a new widest row can raise the product here, since new rows are checked at the newline.
    if (cells.size() > widest) {
      widest = cells.size();
      check_size(widest, picture.rows.size(), path, row, column - 1);
    }
  }
  trim_picture(picture);
  if (count_cells(picture, Cell::kCode) == 0) {
    throw PortraitError(printable(path) +
                        ": the picture has no code cells; draw its shape with characters "
                        "other than ' ' and '.'");
  }
  return picture;
}

Image picture_to_image(const Picture& picture) {
  Image image;
  image.width = static_cast<int>(picture_width(picture));
  image.height = static_cast<int>(kTextPictureCellPixels * picture.rows.size());
  // Starts out light, so the space to the right of a shorter row looks the same as blank cells.
  image.luminance.assign(static_cast<std::size_t>(image.width) * image.height, 1.0f);
  image.alpha.assign(image.luminance.size(), 1.0f);
  for (std::size_t r = 0; r < picture.rows.size(); ++r) {
    for (std::size_t c = 0; c < picture.rows[r].size(); ++c) {
      const Cell cell = picture.rows[r][c];
      const float lightness = cell == Cell::kCode ? 0.0f : cell == Cell::kFill ? 0.5f : 1.0f;
      // A cell is one pixel wide and kTextPictureCellPixels tall. Were that 2, the cell at row 3,
      // column 4 of a picture 10 wide would fill indexes 64 and 74.
      for (std::size_t part = 0; part < kTextPictureCellPixels; ++part) {
        image.luminance[(kTextPictureCellPixels * r + part) * image.width + c] = lightness;
      }
    }
  }
  return image;
}

}  // namespace portrait
