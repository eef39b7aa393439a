// The builder's pipeline: a picture file's contents and the readable logic in, the checked
// program and a note on what was done to the picture out.
#ifndef PORTRAIT_PORTRAIT_H_
#define PORTRAIT_PORTRAIT_H_

#include <cstdint>
#include <string>

#include "built_program.h"
#include "fit_image.h"
#include "image_reader.h"
#include "layout.h"
#include "likeness.h"
#include "program_text.h"

namespace portrait {

// Everything the user chose about the program to build.
struct PortraitOptions {
  long clock = 0;                               // the clock value the program is printed at
  std::int64_t max_pixels = kDefaultMaxPixels;  // the largest image read
  FitOptions fit;                               // the width, and how an image becomes cells
  LayoutOptions layout;
};

// What the pipeline made.
struct Portrait {
  BuiltProgram program;
  std::string note;   // one line for the user on what was done to the picture; empty if nothing
  int columns = 0;    // the picture's width
  std::string width;  // the width in words, and why when it was chosen by likeness
  Holding holding = Holding::kAsDrawn;
  double likeness = 0;  // how much the program looks like the picture, 0..1 (see likeness.h)
};

// Builds the program laid out in the picture whose file holds `contents` (an image or a text
// picture, told by content); `path` names the picture in messages. A text picture is used as
// drawn when it holds the program, else drawn larger like an image; an image is drawn at the
// narrowest width that holds the program (see fit_image). Throws UsageError for options that
// do not suit the picture, PortraitError when the picture cannot hold the program or cannot
// be read.
Portrait make_portrait(const std::string& contents, const std::string& path,
                       const ReadableLogic& logic, const PortraitOptions& options);

// The picture whose file holds `contents` as make_portrait's likeness measure scores a
// program's cells against it with these options: to score a program made elsewhere, or by an
// earlier builder, as this one would. Throws PortraitError when the picture cannot be read.
LikenessTarget likeness_target_of(const std::string& contents, const std::string& path,
                                  const PortraitOptions& options);

}  // namespace portrait

#endif  // PORTRAIT_PORTRAIT_H_
