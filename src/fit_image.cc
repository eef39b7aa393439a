#include "fit_image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "clock_fill.h"
#include "error.h"
#include "figure.h"

namespace portrait {

// The program text holds the tail, all of the code, twice (once in x).
std::size_t least_code_cells(const std::string& logic, const std::string& logic_name) {
  const ProgramPieces pieces = read_program_logic(logic, logic_name);
  std::size_t tail = 0;
  for (const ProgramToken& token : pieces.tail_tokens) tail += token.text.size();
  return 2 * tail;
}

std::size_t typical_code_cells(std::size_t least) { return least + least / 2 + 100; }

std::string describe_holding(const FittedImage& fitted, const std::string& path) {
  const std::string at = " (" + std::to_string(fitted.columns) + " columns)";
  switch (fitted.holding) {
    case Holding::kAsDrawn:
      break;
    case Holding::kThickened:
      return path + ": too thin to hold the program as drawn; drew its strokes a cell thicker" + at;
    case Holding::kThickenedTwice:
      return path + ": too thin to hold the program as drawn; drew its strokes two cells thicker" +
             at;
    case Holding::kInteriorsFilled:
      return path + ": too thin to hold the program as drawn; filled its enclosed areas with code" +
             at;
    case Holding::kPlate:
      return path + ": too little figure to hold the program; cut it out of a plate of code" + at;
  }
  if (fitted.code_bias > 0) {
    return path + " has too little dark for the program; drew the darker " +
           std::to_string(static_cast<int>(fitted.code_bias * 100)) +
           "% of its middle tones as code";
  }
  return "";
}

FittedImage fit_image(const Image& image, const std::string& path, const std::string& logic,
                      const std::string& logic_name, const FitOptions& options,
                      const LayoutOptions& layout) {
  const std::size_t least = least_code_cells(logic, logic_name);
  // The image is prepared once: by lightness when levels or invert are asked for, else as its
  // figure on its ground.
  const bool by_lightness = options.cells.has_levels || options.cells.invert;
  LightnessSampler lightness;
  FigureSampler figure;
  if (by_lightness) {
    lightness = prepare_lightness(image, options.cells);
  } else {
    figure = prepare_figure(image, typical_code_cells(least), kPreferredColumns);
  }
  double bias = 0;  // how far the code level moves towards the fill level
  auto as_drawn = [&](int columns) {
    if (!by_lightness) return draw_figure(figure, columns);
    Levels levels = options.cells.has_levels ? Levels{options.cells.low, options.cells.high}
                                             : compute_levels(lightness, columns);
    levels.low += bias * (levels.high - levels.low);
    return draw_by_levels(lightness, columns, levels);
  };
  // A plate has two columns of margin on either side of the picture.
  constexpr int kPlateMargin = 2;
  // The picture cut out of a plate with at least `code_cells` code cells once it shows the
  // clock (whose fill takes code from the plate).
  auto plate_holding = [&](int columns, std::size_t code_cells) {
    if (columns <= 2 * kPlateMargin) return Picture{};
    const Picture figure_drawn = as_drawn(columns - 2 * kPlateMargin);
    for (std::size_t asked = code_cells;;) {
      Picture plate = cut_out_of_plate(figure_drawn, columns, asked);
      show_the_clock(plate, true);
      const std::size_t code = count_cells(plate, Cell::kCode);
      if (code >= code_cells) return plate;
      asked += code_cells - code;
    }
  };
  std::map<std::tuple<int, double, int>, Picture> pictures;  // each is drawn once
  auto picture_at = [&](Holding holding, int columns) -> const Picture& {
    const auto key = std::make_tuple(static_cast<int>(holding), bias, columns);
    auto found = pictures.find(key);
    if (found != pictures.end()) return found->second;
    Picture picture;
    switch (holding) {
      case Holding::kAsDrawn:
        picture = as_drawn(columns);
        break;
      case Holding::kThickened:
        picture = columns > 1 ? thicken_strokes(as_drawn(columns - 1)) : Picture{};
        break;
      case Holding::kThickenedTwice:
        picture = columns > 2 ? thicken_strokes(thicken_strokes(as_drawn(columns - 2))) : Picture{};
        break;
      case Holding::kInteriorsFilled:
        picture = fill_enclosed_interiors(as_drawn(columns));
        break;
      case Holding::kPlate:
        picture = plate_holding(columns, typical_code_cells(least));
        break;
    }
    if (holding != Holding::kPlate) show_the_clock(picture, false);
    return pictures.emplace(key, std::move(picture)).first->second;
  };
  auto code_cells_at = [&](Holding holding, int columns) {
    return count_cells(picture_at(holding, columns), Cell::kCode);
  };

  FittedImage fitted;
  std::string failure;
  auto holds = [&](Holding holding, int columns, std::size_t* short_by) {
    Picture picture = picture_at(holding, columns);
    if (count_cells(picture, Cell::kCode) < least) return false;
    // A plate grows by rows until it holds the program, whose description grows with it.
    for (int attempt = 0;; ++attempt) {
      try {
        fitted.program = lay_out_logic(picture, logic, logic_name, layout);
        break;
      } catch (const PictureTooSmall& error) {
        failure = error.what();
        if (holding == Holding::kPlate && attempt < 8) {
          picture = plate_holding(columns, count_cells(picture, Cell::kCode) + error.short_by +
                                               static_cast<std::size_t>(columns));
          continue;
        }
        if (short_by) *short_by = error.short_by;
        return false;
      } catch (const PortraitError& error) {
        failure = error.what();
        return false;
      }
    }
    fitted.picture = picture;
    fitted.columns = static_cast<int>(picture_width(picture));
    fitted.code_bias = bias;
    fitted.holding = holding;
    return true;
  };

  const std::vector<Holding> ways = {Holding::kAsDrawn, Holding::kThickened,
                                     Holding::kThickenedTwice, Holding::kInteriorsFilled,
                                     Holding::kPlate};
  const std::vector<double> biases = by_lightness && !options.cells.has_levels
                                         ? std::vector<double>{0, 0.25, 0.5, 0.75}
                                         : std::vector<double>{0};
  if (options.columns > 0) {
    for (double next_bias : biases) {
      bias = next_bias;
      for (Holding holding : ways) {
        if (holds(holding, options.columns, nullptr)) return fitted;
      }
    }
    throw PortraitError(path + " at " + std::to_string(options.columns) + " columns: " +
                        (failure.empty() ? "the picture has too few code cells for the program; "
                                           "give a larger --width"
                                         : failure));
  }

  // Code cells grow with the width, so each search starts where there are enough of them and
  // widens the picture until the program fits; when the layout says how many code cells it
  // lacks, the search jumps that far.
  auto narrowest = [&](Holding holding, int low, int high) -> bool {
    auto narrowest_with = [&](std::size_t wanted, int from, int to) {
      while (from < to) {
        const int mid = (from + to) / 2;
        if (code_cells_at(holding, mid) >= wanted) {
          to = mid;
        } else {
          from = mid + 1;
        }
      }
      return from;
    };
    for (int columns = narrowest_with(least, low, high + 1); columns <= high;) {
      std::size_t short_by = 0;
      if (holds(holding, columns, &short_by)) return true;
      const std::size_t code_cells = code_cells_at(holding, columns);
      columns =
          short_by > 0
              ? std::max(columns + 1, narrowest_with(code_cells + short_by, columns + 1, high + 1))
              : columns + 1;
    }
    return false;
  };
  const int limit = std::max(1, options.max_columns);
  std::vector<int> bounds = {std::min(kPreferredColumns, limit)};
  if (limit > bounds[0]) bounds.push_back(limit);
  // The picture as drawn, at the preferred width or wider; only then what changes its look.
  for (int bound : bounds) {
    for (double next_bias : biases) {
      bias = next_bias;
      if (narrowest(Holding::kAsDrawn, 1, bound)) return fitted;
    }
  }
  for (Holding holding :
       {Holding::kThickened, Holding::kThickenedTwice, Holding::kInteriorsFilled}) {
    for (int bound : bounds) {
      for (double next_bias : biases) {
        bias = next_bias;
        if (narrowest(holding, 1, bound)) return fitted;
      }
    }
  }
  // The plate always has code enough; it is drawn at a width that shows the picture.
  // The plate is drawn at least as wide as makes the picture itself about as many cells as
  // the program needs, so that a wide picture is not a strip on a tall plate.
  bias = 0;
  const Picture& natural = picture_at(Holding::kAsDrawn, kPreferredColumns);
  const double aspect = natural.rows.empty()
                            ? 1.0
                            : static_cast<double>(picture_width(natural)) / natural.rows.size();
  const int plate_from = std::min(
      limit, std::max(60, static_cast<int>(std::sqrt(
                              1.2 * static_cast<double>(typical_code_cells(least)) * aspect))));
  if (narrowest(Holding::kPlate, plate_from, limit)) return fitted;
  if (count_cells(picture_at(Holding::kAsDrawn, limit), Cell::kCode) == 0 &&
      count_cells(picture_at(Holding::kAsDrawn, limit), Cell::kFill) == 0) {
    throw PortraitError(path + ": the picture is all background at every width up to " +
                        std::to_string(limit) + " columns; set --levels or try --invert");
  }
  throw PortraitError(path + ": the program does not fit the picture within " +
                      std::to_string(limit) + " columns, even cut out of a plate of code" +
                      (failure.empty() ? "" : " (" + failure + ")") +
                      "; allow more with --max-width");
}

}  // namespace portrait
