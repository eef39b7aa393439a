// Scaling an image until the program fits its code cells.
#ifndef PORTRAIT_FIT_IMAGE_H_
#define PORTRAIT_FIT_IMAGE_H_

#include <string>

#include "image.h"
#include "image_to_picture.h"
#include "portrait.h"

namespace portrait {

struct FitOptions {
  int columns = 0;       // a fixed width in cells; 0 to search
  int max_columns = 80;  // the widest the search goes
  CellOptions cells;
};

struct FittedImage {
  Picture picture;
  int columns = 0;
  double code_bias = 0;  // 0, or how far the code level was moved towards the fill level
  LaidOutProgram program;
};

// Fewer code cells than this can never hold the program text.
std::size_t least_code_cells(const std::string& logic, const std::string& logic_name);

// Finds the narrowest width, up to the limit, at which the image's picture
// holds the program, and lays the program out in it. With adapted levels, when
// no width does, it draws more and more of the middle tones as code. `path` names the image
// in error messages.
FittedImage fit_image(const Image& image, const std::string& path, const std::string& logic,
                      const std::string& logic_name, const FitOptions& options,
                      const LayoutOptions& layout = {});

}  // namespace portrait

#endif  // PORTRAIT_FIT_IMAGE_H_
