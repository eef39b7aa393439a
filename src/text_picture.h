// Text pictures: one cell per character.
#ifndef PORTRAIT_TEXT_PICTURE_H_
#define PORTRAIT_TEXT_PICTURE_H_

#include <string>

#include "picture.h"

namespace portrait {

// Reads a text picture: a blank is a blank cell, '.' a fill cell, any other
// printable character a code cell; tabs reach the next multiple of 8 columns.
Picture parse_text_picture(const std::string& contents, const std::string& path);

}  // namespace portrait

#endif  // PORTRAIT_TEXT_PICTURE_H_
