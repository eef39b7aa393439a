#include "fit_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "clock_fill.h"
#include "error.h"
#include "figure.h"
#include "layout.h"
#include "layout_bound.h"
#include "letters.h"
#include "levels.h"
#include "likeness.h"
#include "photo.h"
#include "subject.h"
#include "width_choice.h"

namespace portrait {

std::string width_in_words(const FittedImage& fitted) {
  const std::string width = std::to_string(fitted.columns) + " columns";
  if (!chosen_by_likeness(fitted)) return width;
  char why[96];
  std::snprintf(why, sizeof why, ", chosen by likeness (%.2f, the narrowest %d gave %.2f)",
                fitted.likeness, fitted.narrowest_columns, fitted.narrowest_likeness);
  return width + why;
}

bool chosen_by_likeness(const FittedImage& fitted) {
  return fitted.narrowest_columns > 0 && fitted.columns != fitted.narrowest_columns;
}

std::string describe_holding(const FittedImage& fitted, const std::string& path) {
  const std::string at = " (" + width_in_words(fitted) + ")";
  if (fitted.holding != Holding::kAsDrawn && fitted.drawn_columns > 0) {
    char why[128];
    std::snprintf(why, sizeof why,
                  ", more alike than as drawn (%d columns, likeness %.2f; as drawn it took %d "
                  "columns, %.2f)",
                  fitted.columns, fitted.likeness, fitted.drawn_columns, fitted.drawn_likeness);
    return path + ": " + holding_in_words(fitted.holding) + why;
  }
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
    case Holding::kBanded:
      if (fitted.letters_fused) {
        return path + ": too thin to hold the program as drawn, and its letters run together " +
               "thicker; set it between bands of code, its letters as drawn" + at;
      }
      return path + ": too little figure to hold the program; set it between bands of code, " +
             "its letters as drawn" + at;
  }
  if (fitted.code_bias > 0) {
    return path + " has too little dark for the program; drew the darker " +
           std::to_string(static_cast<int>(fitted.code_bias * 100)) +
           "% of its middle tones as code" + (chosen_by_likeness(fitted) ? at : "");
  }
  return chosen_by_likeness(fitted) ? path + ": " + width_in_words(fitted) : "";
}

namespace {

// Letters that need up to this many times the limit to be drawn kLeastLetterRows tall are drawn
// at the limit, about as tall; smaller ones cannot be read at any width allowed.
constexpr double kLettersBeyondTheLimit = 1.25;

// A plate has two columns of margin on either side of the picture.
constexpr int kPlateMargin = 2;

// Whether a picture made to hold in this way grows by rows until it holds: a plate, or the
// picture between bands of code.
bool grows_by_rows(Holding holding) {
  return holding == Holding::kPlate || holding == Holding::kBanded;
}

// The most cells a picture the search tries may have: many times what any program needs, and
// few enough that a failing layout of it costs little. A picture drawn larger than this at a
// width is larger still at every wider one, so the search goes no wider.
constexpr std::size_t kMostCellsSearched = 65536;

// How much more alike the figure drawn in the kinds chosen for the widest width must look, as
// drawn at that width, for the search to be made in them, and must print, found, to be drawn
// in them. The search costs about as much again, and the pictures viewers saw gain by them
// promised more than this.
constexpr double kWideKindsPromise = 0.15, kWideKindsMargin = 0.05;

// The widest picture the search draws.
int widest_columns_drawn(const FitOptions& options) {
  return options.columns > 0 ? options.columns : options.max_columns;
}

// The image's working raster and ground, as the search scores pictures against them (its
// figure's tones are found after, see find_figure).
FigureSampler search_figure(const Image& image, const CellOptions& cells, int widest_columns) {
  return prepare_ground(image, kPreferredColumns, widest_columns, cells.cell_aspect);
}

// What a photo's tones take besides its lightness: the image's plane when it has one, else its
// local contrast found from the raster it is searched in (a photo's), and none when a pixel of
// the image is not opaque.
GreyMap photo_contrast(const Image& image, const Raster& raster, int widest_columns) {
  if (!image.plane.values.empty()) return image.plane;
  for (float alpha : image.alpha) {
    if (alpha < 1.0f) return {};
  }
  return local_contrast_of_photo(raster, widest_columns);
}

// The image's pictures, each drawn once: at a width, in a way of holding, and, drawn by
// lightness, with the code level moved `code_bias` of the way towards the fill level.
class Drawings {
 public:
  Drawings(const Image& image, const CellOptions& cells, std::size_t typical_code_cells,
           int widest_columns)
      : cells_(cells), typical_code_cells_(typical_code_cells) {
    // The image is prepared once: by lightness when levels or invert are asked for, else as
    // its figure on its ground.
    if (by_lightness()) {
      lightness_ = prepare_lightness(image, cells);
      likeness_ = prepare_likeness(image);
    } else {
      figure_ = search_figure(image, cells, widest_columns);
      likeness_ = prepare_likeness(figure_);
      // A photo has no one ground: it is drawn by its tones instead of as a figure, its
      // subject set apart from what surrounds it, and needs no figure's tones found.
      if (!is_photo(figure_.raster, figure_.ground)) {
        find_figure(figure_, typical_code_cells, kPreferredColumns, widest_columns);
      } else {
        GreyMap tones =
            photo_tones(figure_.raster, photo_contrast(image, figure_.raster, widest_columns));
        likeness_.subject = photo_subject(figure_.raster);
        set_subject_apart(tones, likeness_.subject);
        lightness_ = prepare_lightness(tones_image(tones), cells);
        photo_ = true;
        photo_width_ = tones.width;
        photo_height_ = tones.height;
      }
      // The raster is for the likeness only; the draws read the runs.
      figure_.raster = Raster{};
      figure_.ground_pixels = std::vector<bool>{};
    }
  }

  // The image as the likeness measure scores pictures against it.
  const LikenessTarget& likeness_target() const { return likeness_; }

  // Draws the figure from now on in the kinds chosen for the widest width (see
  // FigureSampler::wide_kinds), forgetting what was drawn; false, and nothing changed, when
  // there are none.
  bool use_wide_kinds() {
    if (figure_.wide_kinds.empty()) return false;
    figure_.kinds = std::move(figure_.wide_kinds);
    figure_.wide_kinds.clear();
    own_.clear();
    held_.clear();
    drawn_.clear();
    return true;
  }

  // The most cells a picture `columns` wide can have, without drawing it; 0 when unknown.
  long most_cells(int columns) const {
    if (by_lightness()) return 0;
    if (photo_) {
      return static_cast<long>(columns) *
             rows_of_cells(columns, photo_width_, photo_height_, cells_.cell_aspect);
    }
    return static_cast<long>(columns) * figure_rows(figure_.box, columns, figure_.cell_aspect);
  }

  // The most code cells the picture `columns` wide made to hold in the way `holding` can have
  // before it shows the clock, without drawing it; -1 when unknown.
  long most_code_cells(Holding holding, int columns) const {
    if (by_lightness() || photo_) return -1;
    switch (holding) {
      case Holding::kAsDrawn:
        return portrait::most_code_cells(figure_, columns);
      case Holding::kThickened:  // as drawn a column narrower, a cell wider each side
        return columns > 1 ? portrait::most_code_cells(figure_, columns - 1, 1) : 0;
      case Holding::kThickenedTwice:
        return columns > 2 ? portrait::most_code_cells(figure_, columns - 2, 2) : 0;
      case Holding::kInteriorsFilled:
      case Holding::kPlate:
      case Holding::kBanded:
        break;
    }
    return -1;
  }

  // Whether the image is a photo, drawn by its tones (see photo.h).
  bool photo() const { return photo_; }

  // The fewest columns that draw the figure's letters tall enough to read (see letters.h); 0
  // when it has none, or is drawn by lightness.
  int letter_columns() const { return by_lightness() ? 0 : figure_.letter_columns; }

  // Whether the cells are drawn by lightness rather than as the figure on its ground.
  bool by_lightness() const { return cells_.has_levels || cells_.invert; }

  // The picture `columns` wide, made to hold in the way `holding`, showing the clock.
  const Picture& at(Holding holding, int columns, double code_bias) {
    const auto key = std::make_tuple(static_cast<int>(holding), code_bias, columns);
    auto found = drawn_.find(key);
    if (found != drawn_.end()) return found->second;
    Picture picture;
    if (grows_by_rows(holding)) {
      picture = plate(holding, columns, code_bias, typical_code_cells_);
    } else {
      picture = made_to_hold(holding, columns, code_bias);
      show_the_clock(picture, false);
    }
    close_fill_at_row_ends(picture);
    return drawn_.emplace(key, std::move(picture)).first->second;
  }

  // The picture `columns` wide, made to hold in the way `holding` (not a plate), before it
  // shows the clock, which only ever takes code cells: a picture with too few code cells here
  // has too few once it shows the clock.
  const Picture& made_to_hold(Holding holding, int columns, double code_bias) {
    if (holding == Holding::kAsDrawn) return as_drawn(columns, code_bias);  // kept, not copied
    const auto key = std::make_tuple(static_cast<int>(holding), code_bias, columns);
    auto found = held_.find(key);
    if (found != held_.end()) return found->second;
    Picture picture;
    switch (holding) {
      case Holding::kAsDrawn:
        picture = as_drawn(columns, code_bias);
        break;
      case Holding::kThickened:
        picture = columns > 1 ? thicken_strokes(as_drawn(columns - 1, code_bias)) : Picture{};
        break;
      case Holding::kThickenedTwice:
        picture = columns > 2 ? thicken_strokes(thicken_strokes(as_drawn(columns - 2, code_bias)))
                              : Picture{};
        break;
      case Holding::kInteriorsFilled:
        picture = fill_enclosed_interiors(as_drawn(columns, code_bias));
        break;
      case Holding::kPlate:
      case Holding::kBanded:
        break;
    }
    return held_.emplace(key, std::move(picture)).first->second;
  }

  // The picture cut out of a plate (or set between bands, `holding`) `columns` wide with at least
  // `code_cells` code cells once it shows the clock (whose fill takes code from the plate).
  Picture plate(Holding holding, int columns, double code_bias, std::size_t code_cells) {
    const int margin = holding == Holding::kBanded ? 0 : kPlateMargin;
    if (columns <= 2 * margin || columns < 1) return Picture{};
    const Picture figure_drawn = as_drawn(columns - 2 * margin, code_bias);
    for (std::size_t asked = code_cells;;) {
      Picture plate = holding == Holding::kBanded ? set_between_bands(figure_drawn, columns, asked)
                                                  : cut_out_of_plate(figure_drawn, columns, asked);
      show_the_clock(plate, true);
      const std::size_t code = count_cells(plate, Cell::kCode);
      if (code >= code_cells) return plate;
      asked += code_cells - code;
    }
  }

 private:
  // The image's own picture at this width: its figure, or its lightness by levels; each drawn
  // once, as every way of holding starts from it.
  const Picture& as_drawn(int columns, double code_bias) {
    const auto key = std::make_pair(columns, code_bias);
    auto found = own_.find(key);
    if (found == own_.end()) found = own_.emplace(key, draw_own(columns, code_bias)).first;
    return found->second;
  }

  // The adapted levels at this width, found once for every code bias.
  Levels levels_at(int columns) {
    auto found = levels_.find(columns);
    if (found == levels_.end()) {
      found = levels_.emplace(columns, compute_levels(lightness_, columns)).first;
    }
    return found->second;
  }

  Picture draw_own(int columns, double code_bias) {
    if (photo_) {
      Levels levels = levels_at(columns);
      levels.low += code_bias * (levels.high - levels.low);
      Picture drawn = draw_by_levels(lightness_, columns, levels);
      tidy_photo_cells(drawn);
      return drawn;
    }
    if (!by_lightness()) return draw_figure(figure_, columns);
    Levels levels = cells_.has_levels ? Levels{cells_.low, cells_.high} : levels_at(columns);
    levels.low += code_bias * (levels.high - levels.low);
    return draw_by_levels(lightness_, columns, levels);
  }

  CellOptions cells_;
  std::size_t typical_code_cells_;
  LightnessSampler lightness_;
  FigureSampler figure_;
  LikenessTarget likeness_;
  bool photo_ = false;
  int photo_width_ = 0, photo_height_ = 0;
  std::map<int, Levels> levels_;
  std::map<std::pair<int, double>, Picture> own_;
  std::map<std::tuple<int, double, int>, Picture> held_;
  std::map<std::tuple<int, double, int>, Picture> drawn_;
};

// One picture to try the program in: a way of holding, a width and a code bias.
struct Attempt {
  Holding holding;
  int columns;
  double code_bias;
};

// Finds the picture of an image that holds the program, as fit_image describes.
class ImageFit {
 public:
  ImageFit(const Image& image, const std::string& path, const ReadableLogic& logic,
           const FitOptions& options, const LayoutOptions& layout)
      : path_(path),
        options_(options),
        layout_(layout),
        least_(least_code_cells(logic)),
        least_text_(least_program_text(logic)),
        least_laid_out_(least_laid_out_text(logic)),
        readings_(logic),
        drawings_(image, options.cells, typical_code_cells(least_), widest_columns_drawn(options)),
        limit_(std::max(1, options.max_columns)) {}

  // Searches again from the start with the figure drawn in the kinds chosen for the widest
  // width, as drawn or with its strokes thickened only; false when there are none.
  bool use_wide_kinds() {
    if (!drawings_.use_wide_kinds()) return false;
    keeps_blank_only_ = true;
    tried_.clear();
    uncounted_holdings_.clear();
    fitted_ = FittedImage{};
    held_at_ = 0;
    failure_.clear();
    too_large_ = {};
    return true;
  }

  // The likeness of the figure as drawn `columns` wide, showing the clock, held or not.
  double likeness_as_drawn(int columns) {
    return likeness(drawings_.likeness_target(), drawings_.at(Holding::kAsDrawn, columns, 0),
                    options_.cells.cell_aspect, &likeness_cache_);
  }

  // The picture at the width the user gave, the first way of holding that holds.
  FittedImage at_given_width() {
    // A photo is drawn by its tones at any code bias before it is drawn any other way.
    if (drawings_.photo()) {
      for (double bias : code_biases()) {
        if (holds({Holding::kAsDrawn, options_.columns, bias})) return fitted_;
      }
    }
    for (double bias : code_biases()) {
      for (Holding holding : ways_of_holding_at(options_.columns)) {
        if (!holds({holding, options_.columns, bias})) continue;
        // Letters thickened into a blob are set between bands of code instead, as narrowest()
        // does, where those hold.
        if (letters_read_at(options_.columns) &&
            thickening_fused(holding, options_.columns, bias)) {
          if (keeps_blank_only_) no_way_keeps_blank();
          const FittedImage thickened = fitted_;
          if (holds({Holding::kBanded, options_.columns, 0})) {
            fitted_.letters_fused = true;
            return fitted_;
          }
          fitted_ = thickened;
        }
        return fitted_;
      }
    }
    throw PortraitError(path_ + " at " + std::to_string(options_.columns) + " columns: " +
                        (failure_.empty() ? "the picture has too few code cells for the program; "
                                            "give a larger --width"
                                          : failure_));
  }

  // The narrowest picture that holds: as drawn at the preferred width or wider, then each way
  // that changes its look more, and last the plate (a picture with letters first between bands
  // of code, and before strokes thickened that fuse its letters). A photo is first drawn by its
  // tones at the narrowest width up to the limit at which it holds with at least half its middle
  // tones fill. No narrower than draws its letters tall enough to read, where the limit allows.
  FittedImage narrowest() {
    const int least = least_columns();
    // A photo keeps its tones before it keeps to the preferred width: its code is its dark.
    if (drawings_.photo()) {
      for (int columns = least; columns <= limit_; ++columns) {
        for (double bias : {0.0, 0.25, 0.5}) {
          if (narrowest_holding(Holding::kAsDrawn, bias, columns, columns)) {
            return most_alike(Holding::kAsDrawn, bias);
          }
        }
      }
    }
    for (int bound : width_bounds()) {
      for (double bias : code_biases()) {
        if (narrowest_holding(Holding::kAsDrawn, bias, least, bound)) {
          FittedImage drawn = most_alike(Holding::kAsDrawn, bias);
          if (bound <= kPreferredColumns || keeps_blank_only_) return drawn;
          return more_alike_within_preferred(std::move(drawn), least);
        }
      }
    }
    // A picture with letters tall enough to read keeps them as drawn, between bands of code,
    // rather than cut out of a plate, which turns them into holes with flecks, or thickened
    // into one blob; wider, its letters are larger, and the width is weighed by its likeness.
    const bool letters = least > 1 && drawings_.letter_columns() > 0;
    for (Holding holding :
         {Holding::kThickened, Holding::kThickenedTwice, Holding::kInteriorsFilled}) {
      if (keeps_blank_only_ && holding == Holding::kInteriorsFilled) break;
      for (int bound : width_bounds()) {
        for (double bias : code_biases()) {
          if (!narrowest_holding(holding, bias, least, bound)) continue;
          if (letters && thickening_fused(holding, held_at_, bias)) {
            if (keeps_blank_only_) no_way_keeps_blank();
            const FittedImage thickened = fitted_;
            const int thickened_at = held_at_;
            if (narrowest_holding(Holding::kBanded, 0, std::max(least, plate_from()), limit_)) {
              FittedImage banded = most_alike(Holding::kBanded, 0);
              banded.letters_fused = true;
              return banded;
            }
            fitted_ = thickened;
            held_at_ = thickened_at;
          }
          return most_alike(holding, bias);
        }
      }
    }
    if (keeps_blank_only_) no_way_keeps_blank();
    if (letters && narrowest_holding(Holding::kBanded, 0, std::max(least, plate_from()), limit_)) {
      return most_alike(Holding::kBanded, 0);
    }
    if (narrowest_holding(Holding::kPlate, 0, std::max(least, plate_from()), limit_))
      return fitted_;
    refuse();
  }

 private:
  // The picture as drawn, which needed more than the preferred width, or the narrowest plate
  // within the preferred width when it prints more alike by more than kLikenessMargin: a figure
  // with little ground (a window of text, a striped swatch) drawn wide is often less like itself
  // than cut out of a plate narrow. A plate keeps the figure's blank details, in negative; the
  // other ways of holding fill them in, and are not weighed against it.
  FittedImage more_alike_within_preferred(FittedImage drawn, int least) {
    const int preferred = std::min(kPreferredColumns, limit_);
    const int from = std::max(least, plate_from());
    // A plate planned no more alike than the drawing printed is not laid out.
    const Picture* planned =
        from <= preferred ? draw_within_bounds(Holding::kPlate, from, 0) : nullptr;
    if (!planned || likeness(drawings_.likeness_target(), *planned, options_.cells.cell_aspect,
                             &likeness_cache_) <= drawn.likeness + kLikenessMargin) {
      return drawn;
    }
    if (narrowest_holding(Holding::kPlate, 0, from, preferred) &&
        fitted_.likeness > drawn.likeness + kLikenessMargin) {
      fitted_.narrowest_columns = 0;  // its width is the narrowest a plate holds at
      fitted_.narrowest_likeness = 0;
      fitted_.drawn_columns = drawn.columns;
      fitted_.drawn_likeness = drawn.likeness;
      return fitted_;
    }
    fitted_ = drawn;
    return drawn;
  }

  // The ways of holding tried at a width the user gave, in turn: a picture whose letters can be
  // read at it is set between bands of code before it is cut out of a plate, as narrowest()
  // does.
  std::vector<Holding> ways_of_holding_at(int columns) const {
    std::vector<Holding> ways = {Holding::kAsDrawn, Holding::kThickened, Holding::kThickenedTwice};
    if (keeps_blank_only_) return ways;
    ways.push_back(Holding::kInteriorsFilled);
    if (letters_read_at(columns)) ways.push_back(Holding::kBanded);
    ways.push_back(Holding::kPlate);
    return ways;
  }

  // Whether the picture has letters that can be read `columns` wide.
  bool letters_read_at(int columns) const {
    const int letters = drawings_.letter_columns();
    return letters > 0 && letters <= kLettersBeyondTheLimit * columns;
  }

  // Whether the picture, made to hold `columns` wide by thickening its strokes, fused the parts
  // it has as drawn (see fuses_its_parts); false for the other ways of holding.
  bool thickening_fused(Holding holding, int columns, double bias) {
    if (holding != Holding::kThickened && holding != Holding::kThickenedTwice) return false;
    const int thinner = columns - (holding == Holding::kThickened ? 1 : 2);
    return fuses_its_parts(drawings_.made_to_hold(Holding::kAsDrawn, thinner, bias),
                           drawings_.made_to_hold(holding, columns, bias));
  }

  // The narrowest width searched: that which draws the picture's letters kLeastLetterRows tall,
  // or the limit when it is a little short of that; letters too small to be read even at the
  // limit do not widen the picture.
  int least_columns() const {
    const int letters = drawings_.letter_columns();
    if (letters > kLettersBeyondTheLimit * limit_) return 1;
    return std::min(limit_, std::max(1, letters));
  }

  // How far the code level may move towards the fill level, in turn: only for adapted levels.
  std::vector<double> code_biases() const {
    if ((drawings_.by_lightness() && !options_.cells.has_levels) || drawings_.photo()) {
      return {0, 0.25, 0.5, 0.75};
    }
    return {0};
  }

  // The widths searched up to, in turn: the preferred width, then the limit.
  std::vector<int> width_bounds() const {
    std::vector<int> bounds = {std::min(kPreferredColumns, limit_)};
    if (limit_ > bounds[0]) bounds.push_back(limit_);
    return bounds;
  }

  // Lays the program out in the attempt's picture, keeping it in fitted_ when it holds; else
  // keeps why in failure_.
  bool holds(const Attempt& attempt) {
    const Picture& drawn = drawings_.at(attempt.holding, attempt.columns, attempt.code_bias);
    const std::size_t code = count_cells(drawn, Cell::kCode);
    if (code < least_) return false;
    // A width whose layout must run out of code cells is not laid out (see layout_bound.h).
    if (!grows_by_rows(attempt.holding) &&
        code < layout_code_cells_needed(drawn, least_laid_out_)) {
      return false;
    }
    // A plate grows by rows until it holds the program, whose description grows with it.
    Picture grown;
    const Picture* picture = &drawn;
    for (int growth = 0;; ++growth) {
      try {
        fitted_.program = lay_out_logic(*picture, readings_, layout_);
        break;
      } catch (const PictureTooSmall& error) {
        failure_ = error.what();
        if (grows_by_rows(attempt.holding) && growth < 8) {
          grown = drawings_.plate(attempt.holding, attempt.columns, attempt.code_bias,
                                  count_cells(*picture, Cell::kCode) + error.short_by +
                                      static_cast<std::size_t>(attempt.columns));
          picture = &grown;
          continue;
        }
        return false;
      } catch (const PortraitError& error) {
        failure_ = error.what();
        return false;
      }
    }
    fitted_.picture = *picture;
    fitted_.columns = static_cast<int>(picture_width(fitted_.picture));
    fitted_.code_bias = attempt.code_bias;
    fitted_.holding = attempt.holding;
    // What is compared is what the program prints, without the fill the layout had to drop.
    fitted_.likeness =
        likeness(drawings_.likeness_target(), printed_picture(fitted_.program.layout.rows),
                 options_.cells.cell_aspect, &likeness_cache_);
    held_at_ = attempt.columns;
    return true;
  }

  // The picture that held at the narrowest width, in this way, or a wider one made to hold the
  // same way that looks more like the image (see choose_width). A wider one, shown with the
  // clock, must still look more like it than the narrowest, by a gain kLeastGain at least.
  FittedImage most_alike(Holding holding, double bias) {
    const FittedImage narrowest = fitted_;
    const int narrowest_at = held_at_;
    WidthSteps steps;
    // The widths laid out to be weighed, each with what its layout left: the one taken is not
    // laid out again.
    struct LaidOut {
      bool held;
      FittedImage fitted;
      std::string failure;  // why it did not hold, when its layout said
    };
    std::map<int, LaidOut> laid_out;
    // Each width is weighed as it prints, as the narrowest is: the layout can leave a picture
    // less alike than planned (blanks in short runs), more at one width than another.
    steps.score = [&](int columns) {
      if (columns == narrowest_at) return WidthScore{WidthState::kScored, narrowest.likeness};
      WidthScore score = score_width(holding, columns, bias);
      // A plan no more alike than the narrowest prints is not laid out: it prints no better.
      if (score.state != WidthState::kScored || score.likeness < narrowest.likeness + kLeastGain) {
        return score;
      }
      const int held_at = held_at_;
      const std::string failure = failure_;
      const bool held = holds({holding, columns, bias});
      if (held) score.likeness = fitted_.likeness;
      laid_out[columns] = LaidOut{held, held ? fitted_ : FittedImage{},
                                  failure_ != failure ? failure_ : std::string()};
      fitted_ = narrowest;
      held_at_ = held_at;
      failure_ = failure;
      return score;
    };
    // Whether the program holds at this width, as holds() says, from its layout when weighed.
    const auto holds_at = [&](int columns) {
      const auto found = laid_out.find(columns);
      if (found == laid_out.end()) return holds({holding, columns, bias});
      if (!found->second.held) {
        if (!found->second.failure.empty()) failure_ = found->second.failure;
        return false;
      }
      fitted_ = std::move(found->second.fitted);
      held_at_ = columns;
      laid_out.erase(found);
      return true;
    };
    steps.takes = [&](int columns) {
      if (!holds_at(columns)) return false;
      if (fitted_.likeness >= narrowest.likeness + kLeastGain) return true;
      fitted_ = narrowest;
      return false;
    };
    choose_width(held_at_, limit_, steps);
    fitted_.narrowest_columns = narrowest.columns;
    fitted_.narrowest_likeness = narrowest.likeness;
    return fitted_;
  }

  // The likeness of the picture made to hold in this way at this width, before it shows the
  // clock (between bands, once it shows it, as the bands grow with it); or why it is no
  // candidate.
  WidthScore score_width(Holding holding, int columns, double bias) {
    // A picture between bands grows by rows until it holds, and is scored as it does.
    const bool grows = grows_by_rows(holding);
    const long most = grows ? 0 : drawings_.most_cells(columns);
    if (most > 0 && static_cast<std::size_t>(most) < least_text_) {
      return {WidthState::kTooFewCodeCells};
    }
    try {
      const Picture& picture = grows ? drawings_.at(holding, columns, bias)
                                     : drawings_.made_to_hold(holding, columns, bias);
      if (picture_width(picture) * picture.rows.size() > kMostCellsSearched) {
        return {WidthState::kTooLarge};
      }
      if (count_cells(picture, Cell::kCode) < least_for(picture)) {
        return {WidthState::kTooFewCodeCells};
      }
      return {WidthState::kScored, likeness(drawings_.likeness_target(), picture,
                                            options_.cells.cell_aspect, &likeness_cache_)};
    } catch (const PortraitError&) {
      return {WidthState::kTooLarge};  // more rows than any picture may have
    }
  }

  // The fewest code cells that can hold the program in this picture: its text, and a byte of
  // the picture's description for each line end.
  std::size_t least_for(const Picture& picture) const {
    return least_text_ + (picture.rows.empty() ? 0 : picture.rows.size() - 1);
  }

  // Whether the picture made to hold in this way holds at a width from `low` to `high`, the
  // narrowest first, as a column-by-column search finds it. A width tried before (under a
  // lower limit) is not tried again, and a width whose picture cannot have code cells enough
  // is neither drawn nor laid out.
  bool narrowest_holding(Holding holding, double bias, int low, int high) {
    for (int columns = low; columns <= high; ++columns) {
      // A plate grows by rows until it has code cells enough.
      const long most = grows_by_rows(holding) ? 0 : drawings_.most_cells(columns);
      if (most > 0 && static_cast<std::size_t>(most) < least_text_) continue;
      if (!tried_.insert(std::make_tuple(static_cast<int>(holding), bias, columns)).second)
        continue;
      // A width whose cells of code tones (with those beside them, for thickened strokes) are
      // too few is not drawn at all; once a width has enough, wider ones are drawn in that way
      // without counting them, as they mostly have more.
      if (uncounted_holdings_.count(holding) == 0) {
        const long most_code = drawings_.most_code_cells(holding, columns);
        if (most_code >= 0 && static_cast<std::size_t>(most_code) < least_text_) continue;
        uncounted_holdings_.insert(holding);
      }
      if (!grows_by_rows(holding) && too_few_code_cells_before_the_clock(holding, columns, bias)) {
        continue;
      }
      const Picture* drawn = draw_within_bounds(holding, columns, bias);
      if (!drawn) break;
      const Picture& picture = *drawn;
      const std::size_t code = count_cells(picture, Cell::kCode);
      if (!grows_by_rows(holding) && code < least_for(picture)) continue;
      if (drawings_.photo() && holding == Holding::kAsDrawn &&
          code < photo_code_needed(picture, least_text_)) {
        continue;
      }
      if (holds({holding, columns, bias})) return true;
    }
    return false;
  }

  // Whether the picture made to hold has too few code cells for the program even before it
  // shows the clock; false when it cannot be drawn (draw_within_bounds says why).
  bool too_few_code_cells_before_the_clock(Holding holding, int columns, double bias) {
    try {
      const Picture& held = drawings_.made_to_hold(holding, columns, bias);
      return count_cells(held, Cell::kCode) < least_for(held);
    } catch (const PortraitError&) {
      return false;
    }
  }

  // The attempt's picture, or nullptr when it is too large to search (or to draw at all), as
  // kept in too_large_.
  const Picture* draw_within_bounds(Holding holding, int columns, double bias) {
    const Picture* picture = nullptr;
    std::size_t cells = 0, rows = 0;
    try {
      picture = &drawings_.at(holding, columns, bias);
      rows = picture->rows.size();
      cells = picture_width(*picture) * rows;
    } catch (const PortraitError&) {
      cells = kMostCellsSearched + 1;  // more rows than any picture may have
    }
    if (cells <= kMostCellsSearched) return picture;
    if (too_large_.columns == 0) too_large_ = {columns, rows};
    return nullptr;
  }

  // The narrowest plate tried: at least as wide as makes the picture itself about as many
  // cells as the program needs, so that a wide picture is not a strip on a tall plate.
  int plate_from() {
    const Picture& natural = drawings_.at(Holding::kAsDrawn, kPreferredColumns, 0);
    const double aspect = natural.rows.empty()
                              ? 1.0
                              : static_cast<double>(picture_width(natural)) / natural.rows.size();
    const double cells = 1.2 * static_cast<double>(typical_code_cells(least_)) * aspect;
    return std::min(limit_, std::max(60, static_cast<int>(std::sqrt(cells))));
  }

  // Ends a search made only in the ways that keep the figure's blank, none of which holds.
  [[noreturn]] void no_way_keeps_blank() const {
    throw PortraitError(path_ + ": no picture holds as drawn or with its strokes thickened");
  }

  // Says why no picture up to the limit holds the program.
  // A search stopped by a picture too large to search says so, with why the narrower ones did
  // not hold: a wider limit would not help, as wider pictures are larger still.
  [[noreturn]] void refuse() {
    if (all_background_at_limit()) {
      throw PortraitError(path_ + ": the picture is all background at every width up to " +
                          std::to_string(limit_) + " columns; set --levels or try --invert");
    }
    if (too_large_.columns > 0) {
      throw PortraitError(
          path_ + ": the picture is too tall for its width to search: at " +
          std::to_string(too_large_.columns) + " columns it is " +
          (too_large_.rows > 0 ? std::to_string(too_large_.rows) + " rows" : "too many rows") +
          ", more than " + std::to_string(kMostCellsSearched) + " cells" +
          (failure_.empty() ? "" : " (narrower, " + failure_ + ")") +
          "; crop it to a wider shape, or give --width to draw it at one width");
    }
    throw PortraitError(path_ + ": the program does not fit the picture within " +
                        std::to_string(limit_) + " columns, even cut out of a plate of code" +
                        (failure_.empty() ? "" : " (" + failure_ + ")") +
                        "; allow more with --max-width");
  }

  // Whether the picture at the limit has neither code nor fill; false when it cannot be drawn.
  bool all_background_at_limit() {
    try {
      const Picture& widest = drawings_.at(Holding::kAsDrawn, limit_, 0);
      return count_cells(widest, Cell::kCode) == 0 && count_cells(widest, Cell::kFill) == 0;
    } catch (const PortraitError&) {
      return false;  // too large to draw, so not all background
    }
  }

  const std::string& path_;
  const FitOptions& options_;
  const LayoutOptions& layout_;
  const std::size_t least_;
  const std::size_t least_text_;
  const std::size_t least_laid_out_;  // the text a layout writes besides the description
  LogicReadings readings_;
  std::set<std::tuple<int, double, int>> tried_;  // the attempts the search made
  std::set<Holding> uncounted_holdings_;  // the ways of holding most_code_cells no longer tells
  bool keeps_blank_only_ = false;  // whether only the ways that keep the figure's blank are tried
  Drawings drawings_;
  const int limit_;
  FittedImage fitted_;
  int held_at_ = 0;  // the width asked of the last picture that held
  LikenessCache likeness_cache_;
  std::string failure_;
  struct {
    int columns = 0;
    std::size_t rows = 0;
  } too_large_;  // the first attempt too large to search, if any
};

// Throws when every pixel of the image is transparent enough to be ground: there is nothing to
// draw, and a plate of code cut around nothing is no picture of it.
void check_something_visible(const Image& image, const std::string& path) {
  for (const float alpha : image.alpha) {
    if (alpha >= kTransparent) return;
  }
  throw PortraitError(printable(path) +
                      ": the image is transparent everywhere, so there is nothing to draw; give a "
                      "picture with something visible in it");
}

}  // namespace

GreyMap photo_local_contrast(const Image& image, const FitOptions& options) {
  if (options.cells.has_levels || options.cells.invert) return {};
  // A photo is opaque: an image that is not needs no raster to say it is no photo.
  for (float alpha : image.alpha) {
    if (alpha < 1.0f) return {};
  }
  // The raster and ground the figure is prepared in (see prepare_figure). Drawn art on a ground,
  // which its border tells, is no photo (see is_photo): that needs only the border found. (The
  // rare gradient its border takes for a ground, which prepare_ground finds fading into the
  // figure, has its local contrast found when it is drawn, a child process started for it.)
  const int widest_columns = widest_columns_drawn(options);
  const int most_width = kWorkingPixelsPerCell * std::max({1, kPreferredColumns, widest_columns});
  const auto [width, height] = working_raster_size(image, most_width);
  if (find_ground(opaque_working_raster_at(image, most_width, border_pixels(width, height))).found)
    return {};
  const Raster raster = working_raster(image, most_width);
  return photo_local_contrast(raster, find_ground(raster), widest_columns);
}

LikenessTarget fit_likeness_target(const Image& image, const FitOptions& options) {
  if (options.cells.has_levels || options.cells.invert) return prepare_likeness(image);
  const FigureSampler figure = search_figure(image, options.cells, widest_columns_drawn(options));
  LikenessTarget target = prepare_likeness(figure);
  // A photo is scored as it is drawn, its subject weighing more (see likeness).
  if (is_photo(figure.raster, figure.ground)) target.subject = photo_subject(figure.raster);
  return target;
}

FittedImage fit_image(const Image& image, const std::string& path, const ReadableLogic& logic,
                      const FitOptions& options, const LayoutOptions& layout) {
  check_something_visible(image, path);
  ImageFit fit(image, path, logic, options, layout);
  const auto search = [&] { return options.columns > 0 ? fit.at_given_width() : fit.narrowest(); };
  FittedImage fitted = search();
  // Kinds chosen for the widest width need less of the figure in code, so draw more of it
  // blank (a light card, a cloud's body, the inside of bubble letters): taken when they print more
  // alike, by more than the margin, as drawn or with strokes thickened (the ways that keep
  // what they draw blank).
  if (!fit.use_wide_kinds()) return fitted;
  // The search, as dear as the first, is made again only when they promise much: drawn at the
  // widest width, as drawn.
  if (fit.likeness_as_drawn(widest_columns_drawn(options)) <= fitted.likeness + kWideKindsPromise) {
    return fitted;
  }
  try {
    const FittedImage wide = search();
    if (wide.likeness > fitted.likeness + kWideKindsMargin) return wide;
  } catch (const PortraitError&) {
    // Nothing holds in them: the first picture stands.
  }
  return fitted;
}

}  // namespace portrait
