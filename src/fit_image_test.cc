#include "fit_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "built_program.h"
#include "error.h"
#include "file_io.h"
#include "layout.h"
#include "letters.h"
#include "letters_for_tests.h"
#include "likeness.h"
#include "painted_image_for_tests.h"
#include "program_logic.h"
#include "width_choice.h"

namespace portrait {
namespace {

// Drawn by lightness (with --invert), a disc of middle grey inside a thin light ring on black:
// with the levels the image suggests only the ring is code, too little for the program at 80
// columns, so the disc's grey is drawn as code too.
TEST(FitImage, DrawsMiddleTonesAsCodeWhenDarkIsTooScarce) {
  Image image;
  image.width = image.height = 100;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const double d = std::hypot(x - 49.5, y - 49.5);
      image.luminance.push_back(d < 44 ? 0.55f : d < 48 ? 0.9f : 0.0f);
      image.alpha.push_back(1.0f);
    }
  }
  const ReadableLogic logic{read_file(program_logic_path()), program_logic_path()};
  FitOptions inverted;
  inverted.cells.invert = true;
  const FittedImage fitted = fit_image(image, "disc", logic, inverted);
  EXPECT_GT(fitted.code_bias, 0);
  // The narrowest that holds is within 80 columns; a wider one may look more like it.
  EXPECT_LE(chosen_by_likeness(fitted) ? fitted.narrowest_columns : fitted.columns, 80);
  EXPECT_NO_THROW(finish_program(fitted.program, 5));
  // Levels given by hand are kept as they are.
  FitOptions given = inverted;
  given.cells.has_levels = true;
  given.cells.low = 0.2;
  given.cells.high = 0.8;
  EXPECT_EQ(fit_image(image, "disc", logic, given).code_bias, 0);
}

// The width is the narrowest at which the picture as drawn holds the program: a disc fits
// within 80 columns, and one column narrower it does not (as drawn).
TEST(FitImage, ChoosesTheNarrowestWidthThatHolds) {
  Image disc;
  disc.width = disc.height = 120;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 120; ++x) {
      disc.luminance.push_back(std::hypot(x - 59.5, y - 59.5) < 58 ? 0.0f : 1.0f);
      disc.alpha.push_back(1.0f);
    }
  }
  const ReadableLogic logic{read_file(program_logic_path()), program_logic_path()};
  const FittedImage fitted = fit_image(disc, "disc", logic, FitOptions{});
  EXPECT_LE(fitted.columns, 80);
  EXPECT_EQ(fitted.holding, Holding::kAsDrawn);
  FitOptions narrower;
  narrower.columns = fitted.columns - 1;
  try {
    EXPECT_NE(fit_image(disc, "disc", logic, narrower).holding, Holding::kAsDrawn);
  } catch (const PortraitError&) {
  }
  // With a limit below that width, the picture is made to hold, or refused, within the limit.
  FitOptions limited;
  limited.max_columns = fitted.columns - 8;
  try {
    const FittedImage held = fit_image(disc, "disc", logic, limited);
    EXPECT_LE(held.columns, limited.max_columns);
    EXPECT_NE(held.holding, Holding::kAsDrawn);
  } catch (const PortraitError& error) {
    EXPECT_NE(std::string(error.what()).find("--max-width"), std::string::npos) << error.what();
  }
}

// A logo's name is drawn at least five rows tall: the width goes up from what the disc alone
// needs to what its letters need, within the limit; with a lower limit, the limit holds. A name
// too small to be read at any width allowed does not widen the picture.
TEST(FitImage, DrawsALogosNameFiveRowsTall) {
  const ReadableLogic logic{read_file(program_logic_path()), program_logic_path()};
  auto logo = [](int scale, const std::string& name) {
    return painted_image(262, 285, [=](int x, int y) {
      const bool disc = std::hypot(x + 0.5 - 131, y + 0.5 - 125) < 120;
      return disc || in_word(name, 61, 255, scale, x, y) ? kBlack : kWhite;
    });
  };
  // The figure is the disc's 240 pixels across; a cell is twice as tall as it is wide.
  auto rows = [](int columns, int scale) {
    return columns * static_cast<double>(word_height(scale)) / 240 / 2;
  };
  const FittedImage alone = fit_image(logo(3, ""), "disc", logic, FitOptions{});
  const FittedImage named = fit_image(logo(3, "CODE"), "logo", logic, FitOptions{});
  EXPECT_GE(rows(named.columns, 3), kLeastLetterRows - 0.1) << named.columns << " columns";
  EXPECT_LT(rows(named.columns, 3), kLeastLetterRows + 1) << named.columns << " columns";
  EXPECT_LT(rows(alone.columns, 3), kLeastLetterRows)
      << "the disc alone should be narrower than its name needs";
  FitOptions limited;
  limited.max_columns = named.columns - 10;
  EXPECT_LE(fit_image(logo(3, "CODE"), "logo", logic, limited).columns, limited.max_columns);
  // Letters seven pixels tall would need some 340 columns: the picture keeps its own width.
  EXPECT_LE(fit_image(logo(1, "CODEHOLD"), "logo", logic, FitOptions{}).columns, alone.columns + 2);
}

// A playing card on nothing, white inside a dark edge four pixels thin, with a dark heart: in
// the kinds chosen for the limit its white is blank, but edge and heart hold the program only
// with the card's inside filled, a block of code, so it keeps the kinds that draw it as a dark
// card with its heart blank.
TEST(FitImage, KeepsItsKindsWhenTheWiderKindsHoldOnlyFilled) {
  const ReadableLogic logic{read_file(program_logic_path()), program_logic_path()};
  const Image card = playing_card(4);
  const FittedImage fitted = fit_image(card, "card", logic, FitOptions{});
  EXPECT_NE(fitted.holding, Holding::kInteriorsFilled) << draw_picture(fitted.picture);
  // The heart's middle is blank.
  const auto& row = fitted.picture.rows[fitted.picture.rows.size() / 2];
  EXPECT_EQ(row[row.size() / 2], Cell::kBlank) << draw_picture(fitted.picture);
}

// Lines of a word whose letters stand a glyph pixel apart, too thin to hold the program as
// drawn: thickened, their strokes run together into a blob, so they are set as drawn between
// bands of code instead, at the width searched and at one given; letters three glyph pixels
// apart stay apart thickened, and are thickened.
TEST(FitImage, LettersThatThickeningRunsTogetherAreSetBetweenBands) {
  const ReadableLogic logic{read_file(program_logic_path()), program_logic_path()};
  const std::string word = "HOLDCODE";
  const int scale = 2;
  const auto lines_of_letters = [&](int gap, int lines) {
    const int pitch = (5 + gap) * 2 * scale;  // pixels from one letter to the next
    const int line = word_height(scale) + 2 * scale;
    const int letters = static_cast<int>(word.size());
    return painted_image(pitch * letters + 20, lines * line + 20, [=](int x, int y) {
      const int l = (y - 10) / line, k = (x - 10) / pitch;
      if (y < 10 || x < 10 || l >= lines || k >= letters) return kWhite;
      return in_word(word.substr(k, 1), 10 + k * pitch, 10 + l * line, scale, x, y) ? kBlack
                                                                                    : kWhite;
    });
  };
  const FittedImage close = fit_image(lines_of_letters(1, 6), "close", logic, FitOptions{});
  EXPECT_EQ(close.holding, Holding::kBanded);
  EXPECT_TRUE(close.letters_fused);
  EXPECT_NE(describe_holding(close, "close").find("letters run together"), std::string::npos)
      << describe_holding(close, "close");
  FitOptions given;
  given.columns = close.columns + 10;
  const FittedImage at_width = fit_image(lines_of_letters(1, 6), "close", logic, given);
  EXPECT_EQ(at_width.holding, Holding::kBanded);
  EXPECT_TRUE(at_width.letters_fused);
  const FittedImage apart = fit_image(lines_of_letters(3, 10), "apart", logic, FitOptions{});
  EXPECT_EQ(apart.holding, Holding::kThickened) << describe_holding(apart, "apart");
  EXPECT_FALSE(apart.letters_fused);
}

// An image with nothing visible is refused, in every way of drawing, rather than drawn as a
// plate of code around nothing; one faint but visible pixel is enough to draw.
TEST(FitImage, RefusesAnImageWithNothingVisible) {
  Image clear;
  clear.width = clear.height = 40;
  clear.luminance.assign(1600, 0.0f);
  clear.alpha.assign(1600, 0.05f);
  const ReadableLogic logic{read_file(program_logic_path()), program_logic_path()};
  FitOptions inverted, at_width;
  inverted.cells.invert = true;
  at_width.columns = 60;
  for (const FitOptions& options : {FitOptions{}, inverted, at_width}) {
    try {
      fit_image(clear, "clear.png", logic, options);
      ADD_FAILURE() << "an invisible image was drawn";
    } catch (const PortraitError& error) {
      EXPECT_EQ(std::string(error.what()),
                "clear.png: the image is transparent everywhere, so there is nothing to draw; "
                "give a picture with something visible in it");
    }
  }
  Image faint = clear;
  faint.alpha[820] = 0.5f;
  EXPECT_NO_THROW(fit_image(faint, "faint.png", logic, FitOptions{}));
}

// The image as fit_likeness_target prepares it scores the picture fit_image chose exactly as
// fit_image scored it, whatever the image is drawn by: its figure on a ground of colour or on
// nothing, a photo's tones, its lightness by levels given or adapted, inverted, and at another
// shape of cell. A picture made elsewhere is then scored as the builder would have.
TEST(FitImage, ItsLikenessTargetScoresThePictureAsTheSearchDid) {
  struct Case {
    const char* name;
    Image image;
    FitOptions options;
  };
  const Image disc = painted_image(160, 160, [](int x, int y) {
    return inside_ellipse(x, y, 80, 80, 76, 76) ? kBlack : kWhite;
  });
  const Image badge = painted_image(200, 150, [](int x, int y) {
    if (inside_ellipse(x, y, 100, 75, 40, 35)) return Rgba{230, 230, 250};
    return x >= 10 && x < 190 && y >= 10 && y < 140 ? Rgba{40, 40, 160} : kClear;
  });
  const Image photo = painted_image(180, 180, [](int x, int y) {
    const int tone = 128 + static_cast<int>(90 * std::sin(x / 17.0) * std::cos(y / 23.0)) +
                     camera_grain(x, y, 12);
    return Rgba{tone, std::clamp(tone + x / 3, 0, 255), std::clamp(tone - y / 4, 0, 255)};
  });
  FitOptions levels, inverted, square_cells;
  levels.cells.has_levels = true;
  levels.cells.low = 0.3;
  levels.cells.high = 0.7;
  inverted.cells.invert = true;
  square_cells.cells.cell_aspect = 1.0;
  const Case cases[] = {
      {"a disc on white", disc, {}},
      {"a badge on nothing, light inside", badge, {}},
      {"a photo", photo, {}},
      {"a disc by levels given", disc, levels},
      {"a photo inverted", photo, inverted},
      {"a badge in square cells", badge, square_cells},
  };
  const ReadableLogic logic{read_file(program_logic_path()), program_logic_path()};
  for (const Case& c : cases) {
    const FittedImage fitted = fit_image(c.image, c.name, logic, c.options);
    EXPECT_EQ(likeness(fit_likeness_target(c.image, c.options),
                       printed_picture(fitted.program.layout.rows), c.options.cells.cell_aspect),
              fitted.likeness)
        << c.name;
  }
}

}  // namespace
}  // namespace portrait

namespace portrait {
namespace {

// The widest line of a program's source: the width its picture was laid out at.
int source_width(const std::string& source) {
  int widest = 0, line = 0;
  for (char c : source) {
    line = c == '\n' ? 0 : line + 1;
    widest = std::max(widest, line);
  }
  return widest;
}

// Among the widths that hold, the narrowest that looks about as much like the image as the
// best: a plain disc looks itself at the narrowest and keeps it; a ring drawn in a line of a
// pixel looks more itself wider, and is widened, within --max-width; --width fixes the width.
// The width chosen holds the program, which is laid out at it.
TEST(FitImage, ChoosesTheWidthThatLooksMostLikeTheImage) {
  struct Case {
    std::string name;
    bool ring;  // else the disc
    int columns, max_columns;
    bool widened;
  };
  const ReadableLogic logic{read_file(program_logic_path()), program_logic_path()};
  for (const Case& c : {Case{"plain disc", false, 0, kDefaultMaxColumns, false},
                        Case{"thin ring", true, 0, kDefaultMaxColumns, true},
                        Case{"thin ring within --max-width 90", true, 0, 90, true},
                        Case{"thin ring at --width 100", true, 100, kDefaultMaxColumns, false}}) {
    Image image;
    image.width = image.height = 400;
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 400; ++x) {
        const double r = std::hypot(x - 199.5, y - 199.5);
        const bool ink = c.ring ? std::abs(r - 180) < 0.6 : r < 196;
        image.luminance.push_back(ink ? 0.0f : 1.0f);
        image.alpha.push_back(1.0f);
      }
    }
    FitOptions options;
    options.columns = c.columns;
    options.max_columns = c.max_columns;
    const FittedImage fitted = fit_image(image, c.name, logic, options);
    EXPECT_EQ(chosen_by_likeness(fitted), c.widened) << c.name;
    const std::string note = describe_holding(fitted, c.name);
    EXPECT_EQ(note.find("chosen by likeness") != std::string::npos, c.widened) << note;
    if (c.widened) {
      EXPECT_GT(fitted.columns, fitted.narrowest_columns) << c.name;
      EXPECT_GT(fitted.likeness, fitted.narrowest_likeness) << c.name;
    } else if (c.columns == 0) {
      EXPECT_EQ(fitted.columns, fitted.narrowest_columns) << c.name;
    }
    if (c.columns > 0) {
      EXPECT_EQ(fitted.columns, c.columns) << c.name;
    }
    EXPECT_LE(fitted.columns, c.max_columns) << c.name;
    EXPECT_EQ(source_width(finish_program(fitted.program, 5).source), fitted.columns) << c.name;
  }
}

// Every width is weighed as it prints, not as it was planned: inverted, a grey disc in a thin
// light ring prints at its narrowest width less alike than planned (the layout leaves blanks in
// its short runs) and a wider one printed looks more like it, so that one is chosen (it was
// kept at the narrowest, whose plan looked as alike); a plain block prints as planned and
// keeps the narrowest.
// Every width is weighed as it prints, the narrowest too: what the search says of the
// narrowest is what the program laid out at that width prints, not the picture it planned
// there, which for a body on thin legs (runs of code too short for the program's tokens, which
// print blank) looks more alike than what prints. A plain block is kept at its narrowest. (The
// corpus' horse shows the wider widths weighed the same way: its narrowest planned 0.85 and
// printed 0.75, and a wider width printing 0.83 was passed over for the plan.)
TEST(FitImage, WeighsEveryWidthAsItPrints) {
  const ReadableLogic logic{read_file(program_logic_path()), program_logic_path()};
  for (const bool legs : {true, false}) {
    const std::string name = legs ? "a body on thin legs" : "a plain block";
    Image image;
    image.width = image.height = 100;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        const bool body = x >= 5 && x < 95 && y >= 10 && y < (legs ? 50 : 90);
        const bool leg = legs && y >= 50 && y < 95 && x >= 5 && x < 95 && x % 12 >= 5 && x % 12 < 8;
        image.luminance.push_back(body || leg ? 0.0f : 1.0f);
        image.alpha.push_back(1.0f);
      }
    }
    const FittedImage fitted = fit_image(image, name, logic, {});
    EXPECT_EQ(source_width(finish_program(fitted.program, 5).source), fitted.columns) << name;
    if (!legs) {
      EXPECT_FALSE(chosen_by_likeness(fitted)) << name;
      continue;
    }
    FitOptions at_narrowest;
    at_narrowest.columns = fitted.narrowest_columns;
    const FittedImage narrowest = fit_image(image, name, logic, at_narrowest);
    const LikenessTarget target = fit_likeness_target(image, {});
    const double printed =
        likeness(target, printed_picture(narrowest.program.layout.rows), kCellAspect);
    EXPECT_GT(likeness(target, narrowest.picture, kCellAspect), printed + 0.005)
        << name << ": the plan looks more alike than what prints";
    EXPECT_EQ(fitted.narrowest_likeness, printed) << name;
  }
}

}  // namespace
}  // namespace portrait
