#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>

#include "built_program.h"
#include "error.h"
#include "file_io.h"
#include "fit_image.h"
#include "image_reader.h"
#include "process.h"
#include "program_logic.h"
#include "text_picture.h"

namespace portrait {
namespace {

std::string drawing(int width, int height, const std::function<char(int, int)>& paint) {
  std::string text;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) text += paint(r, c);
    text += '\n';
  }
  return text;
}

// Builds `source` with a real compiler and runs it with the clock at `clock`.
std::string compile_and_run(const std::string& source, const std::string& compiler,
                            const std::string& standard, long clock) {
  char dir_template[] = "/tmp/portrait_test_XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  write_file_atomically(dir + "/p.cpp", source);
  const ProcessResult compiled =
      run_process({compiler, "-std=" + standard, "-Wall", "-Wextra", "-pedantic-errors", "-Werror",
                   dir + "/p.cpp", "-o", dir + "/p"});
  EXPECT_EQ(compiled.exit_status, 0) << compiler << " -std=" << standard;
  const ProcessResult run =
      run_process({dir + "/p"}, {"LD_PRELOAD=" PORTRAIT_FAKETIME_LIBRARY, "FAKETIME_FMT=%s",
                                 "FAKETIME=" + std::to_string(clock)});
  EXPECT_EQ(run.exit_status, 0);
  unlink((dir + "/p.cpp").c_str());
  unlink((dir + "/p").c_str());
  rmdir(dir.c_str());
  return run.output;
}

TEST(BuiltPrograms, CompileCleanlyAndPrintThemselves) {
  const struct {
    const char* what;
    std::string picture;
  } fixtures[] = {
      {"fill in the literals and in the code", drawing(70, 40,
                                                       [](int r, int c) {
                                                         if (r >= 8 && r < 14 && c >= 20 && c < 50)
                                                           return '.';
                                                         if (r >= 33 && r < 37 && c >= 25 && c < 45)
                                                           return '.';
                                                         return '#';
                                                       })},
      {"short runs, a lone cell, fill at a row's start", drawing(76, 50,
                                                                 [](int r, int c) {
                                                                   if (r < 2) return '#';
                                                                   if (r == 12)
                                                                     return c == 30 ? '#' : ' ';
                                                                   if (r == 14 && c < 5) return '.';
                                                                   return c % 10 < 9 ? '#' : ' ';
                                                                 })},
      {"more cells than 10000-byte buffers hold",
       drawing(150, 80, [](int r, int c) { return (r / 5 + c / 9) % 4 ? '#' : '.'; })},
  };
  const ReadableLogic logic{read_file(program_logic_path()), program_logic_path()};
  for (const auto& fixture : fixtures) {
    SCOPED_TRACE(fixture.what);
    const long clock = 33;  // both palette characters '?': the worst case for trigraphs
    const BuiltProgram built =
        build_program(parse_text_picture(fixture.picture, "fixture.txt"), logic, clock);
    EXPECT_EQ(compile_and_run(built.source, "g++", "c++11", clock), built.source);
    EXPECT_EQ(compile_and_run(built.source, "clang++", "c++2b", clock), built.source);
  }
}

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
  EXPECT_LE(fitted.columns, 80);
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

// Images nobody on the team drew, one in each format the builder reads. Each
// gives a program that builds clean with both compilers in every standard and
// prints itself.
TEST(BuiltPrograms, FromRealImagesInEveryFormat) {
  const struct {
    const char* file;
    int columns;       // 0: the width the builder chooses
    double low, high;  // 0, 0: drawn as the figure on its ground
  } images[] = {
      {"pngtest.png", 120, 0.7, 0.9},             // RGBA, interlaced
      {"cmake-small-logo.png", 133, 0.95, 0.99},  // grey and alpha
      {"pngtest.ppm", 110, 0.4, 0.8},             // raw PPM
      {"cmake-small-logo.pgm", 0, 0, 0},          // raw PGM
      {"cmake-small-logo-plain.pgm", 0, 0, 0},    // plain PGM
      {"cmake-small-logo.pbm", 0, 0, 0},          // raw PBM
  };
  const ReadableLogic logic{read_file(program_logic_path()), program_logic_path()};
  for (const auto& image : images) {
    SCOPED_TRACE(image.file);
    const std::string path = std::string(PORTRAIT_SOURCE_DIR) + "/tests/data/" + image.file;
    FitOptions fit;
    fit.columns = image.columns;
    fit.cells.has_levels = image.high > 0;
    fit.cells.low = image.low;
    fit.cells.high = image.high;
    const long clock = 33;
    const BuiltProgram built = finish_program(
        fit_image(read_image(read_file(path), path), path, logic, fit).program, clock);
    std::vector<std::future<std::string>> runs;
    for (const char* compiler : {"g++", "clang++"}) {
      for (const char* standard : {"c++11", "c++14", "c++17", "c++20", "c++2b"}) {
        runs.push_back(std::async(std::launch::async, [&built, compiler, standard] {
          return compile_and_run(built.source, compiler, standard, 33);
        }));
      }
    }
    for (auto& run : runs) EXPECT_EQ(run.get(), built.source);
  }
}

}  // namespace
}  // namespace portrait
