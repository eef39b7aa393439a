// Text pictures: one cell per character.
#ifndef PORTRAIT_TEXT_PICTURE_H_
#define PORTRAIT_TEXT_PICTURE_H_

#include <cstddef>
#include <string>

#include "image.h"
#include "picture.h"

namespace portrait {

// The most cells (its width times its rows) a text picture may span as read, blank margins
// included: as many as the largest picture drawn from an image (levels' kMaxPictureCells).
constexpr std::size_t kMaxTextPictureCells = std::size_t{1} << 20;

// Reads a text picture: a blank is a blank cell, '.' a fill cell, any other
// printable character a code cell; tabs reach the next multiple of 8 columns. A UTF-8 byte
// order mark at the start is skipped.
// Refuses one larger than kMaxTextPictureCells as soon as it reads that far.
Picture parse_text_picture(const std::string& contents, const std::string& path);

// Pixels down each cell of a text picture made an image: a text picture is drawn in a terminal,
// whose cells are twice as tall as wide, whatever cells its program is shown in.
constexpr int kTextPictureCellPixels = 2;

// The picture as an image to scale: each cell kTextPictureCellPixels pixels tall and one
// wide, so that the image's aspect is the picture's as drawn; code black, fill grey,
// blank white.
Image picture_to_image(const Picture& picture);

// Lightness levels that give every cell of such an image its own kind back.
constexpr double kPictureImageLow = 0.25, kPictureImageHigh = 0.75;

}  // namespace portrait

#endif  // PORTRAIT_TEXT_PICTURE_H_
