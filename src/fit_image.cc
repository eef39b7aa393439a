#include "fit_image.h"

#include <algorithm>
#include <map>
#include <vector>

#include "error.h"

namespace portrait {

// The program text holds the tail, all of the code, twice (once in x).
std::size_t least_code_cells(const std::string& logic, const std::string& logic_name) {
  const ProgramPieces pieces = read_program_logic(logic, logic_name);
  std::size_t tail = 0;
  for (const ProgramToken& token : pieces.tail_tokens) tail += token.text.size();
  return 2 * tail;
}

FittedImage fit_image(const Image& image, const std::string& path, const std::string& logic,
                      const std::string& logic_name, const FitOptions& options,
                      const LayoutOptions& layout) {
  // The image is prepared once; the levels follow the cells at each width unless given.
  const CellSampler sampler = prepare_image(image, options.cells);
  double bias = 0;  // how far the code level moves towards the fill level
  auto draw_at = [&](int columns) {
    Levels levels = options.cells.has_levels ? Levels{options.cells.low, options.cells.high}
                                             : compute_levels(sampler, columns);
    levels.low += bias * (levels.high - levels.low);
    return image_to_picture(sampler, columns, levels);
  };
  FittedImage fitted;
  if (options.columns > 0) {
    fitted.columns = options.columns;
    fitted.picture = draw_at(options.columns);
    if (count_cells(fitted.picture, Cell::kCode) == 0) {
      throw PortraitError(path + ": the picture has no code cells at " +
                          std::to_string(options.columns) +
                          " columns; set --levels or try --invert");
    }
    try {
      fitted.program = lay_out_logic(fitted.picture, logic, logic_name, layout);
    } catch (const PortraitError& error) {
      throw PortraitError(path + " at " + std::to_string(options.columns) +
                          " columns: " + error.what());
    }
    return fitted;
  }

  // Code cells grow with the width, so the search starts where there are
  // enough of them and widens the picture until the program fits; when the
  // layout says how many code cells it lacks, the search jumps that far.
  const std::size_t least = least_code_cells(logic, logic_name);
  std::map<int, Picture> pictures;  // each width is drawn once
  auto picture_at = [&](int columns) -> const Picture& {
    auto found = pictures.find(columns);
    if (found == pictures.end()) {
      found = pictures.emplace(columns, draw_at(columns)).first;
    }
    return found->second;
  };
  auto code_cells_at = [&](int columns) { return count_cells(picture_at(columns), Cell::kCode); };
  const int widest = std::max(1, options.max_columns);
  auto narrowest_with = [&](std::size_t wanted, int low, int high) {
    while (low < high) {
      const int mid = (low + high) / 2;
      if (code_cells_at(mid) >= wanted) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    return low;
  };
  std::string failure;
  std::size_t code_cells = 0;
  // With levels adapted to the image, a picture that has too little dark for
  // the program at the widest may draw more of its middle tones as code.
  const std::vector<double> biases =
      options.cells.has_levels ? std::vector<double>{0} : std::vector<double>{0, 0.25, 0.5, 0.75};
  for (double next_bias : biases) {
    bias = next_bias;
    pictures.clear();
    for (int columns = narrowest_with(least, 1, widest); columns <= widest;) {
      const Picture& picture = picture_at(columns);
      code_cells = count_cells(picture, Cell::kCode);
      try {
        fitted.program = lay_out_logic(picture, logic, logic_name, layout);
        fitted.picture = picture;
        fitted.columns = columns;
        fitted.code_bias = bias;
        return fitted;
      } catch (const PictureTooSmall& error) {
        failure = error.what();
        columns = std::max(columns + 1,
                           narrowest_with(code_cells + error.short_by, columns + 1, widest + 1));
      } catch (const PortraitError& error) {
        failure = error.what();
        ++columns;
      }
    }
  }
  bias = 0;
  pictures.clear();
  code_cells = code_cells_at(widest);
  if (code_cells == 0) {
    throw PortraitError(path + ": no code cells at any width up to " + std::to_string(widest) +
                        " columns; the image may be all background: set --levels or try "
                        "--invert");
  }
  // Wider than the limit, the program may fit: say where, so that --width can ask for it.
  for (int columns = widest + 1; columns <= 4 * widest; ++columns) {
    Picture picture = draw_at(columns);
    if (count_cells(picture, Cell::kCode) < least) continue;
    try {
      lay_out_logic(picture, logic, logic_name, layout);
    } catch (const PortraitError&) {
      continue;
    }
    throw PortraitError(path + ": at " + std::to_string(widest) + " columns the picture has " +
                        std::to_string(code_cells) +
                        " code cells, too few for the program; it fits at --width " +
                        std::to_string(columns) + " (or make more of it dark, with --levels)");
  }
  throw PortraitError(path + ": the program does not fit the picture at any width (at " +
                      std::to_string(widest) + " columns it has " + std::to_string(code_cells) +
                      " code cells" + (failure.empty() ? "" : "; " + failure) +
                      "); try --levels or --invert");
}

}  // namespace portrait
