// Programs the builder's library makes, built by real compilers and run at a
// chosen clock value: each builds clean and prints itself.
#include "built_program.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "file_io.h"
#include "fit_image.h"
#include "image_reader.h"
#include "program_logic.h"
#include "support/selfportrait.h"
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

// A compiler and the standard it builds under.
struct Build {
  std::string compiler;
  std::string standard;
};

// What `source` prints at `clock` when built by each of `builds`, all at once; a build that
// fails, or a run that does not exit 0, fails the test.
std::vector<std::string> printed_by(const std::string& source, const std::vector<Build>& builds,
                                    long clock) {
  sp::Scratch dir("built_program");
  sp::write_file(dir.file("p.cpp"), source);
  std::vector<Command> compiles, runs;
  for (const Build& build : builds) {
    std::vector<std::string> flags = {"-std=" + build.standard};
    flags.insert(flags.end(), sp::kStrictFlags.begin(), sp::kStrictFlags.end());
    const std::string binary = dir.file("p-" + std::to_string(compiles.size()));
    compiles.push_back(sp::compile(build.compiler, flags, dir.file("p.cpp"), binary));
    runs.push_back(sp::at_clock(binary, clock));
  }
  const std::vector<Outcome> compiled = run_all(compiles);
  for (std::size_t i = 0; i < compiles.size(); ++i) {
    EXPECT_EQ(compiled[i].exit_status, 0) << describe(compiles[i], compiled[i]);
  }
  const std::vector<Outcome> ran = run_all(runs);
  std::vector<std::string> printed;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(ran[i].exit_status, 0) << describe(runs[i], ran[i]);
    printed.push_back(ran[i].out);
  }
  return printed;
}

// Every test here builds with both compilers and runs at a chosen clock value.
class BuiltPrograms : public testing::Test {
 protected:
  void SetUp() override {
    SP_NEED(sp::tools().gxx, "g++");
    SP_NEED(sp::tools().clangxx, "clang++");
    SP_NEED(sp::tools().faketime, "libfaketime");
  }
};

TEST_F(BuiltPrograms, CompileCleanlyAndPrintThemselves) {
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
  const std::vector<Build> builds = {{sp::tools().gxx, "c++11"}, {sp::tools().clangxx, "c++2b"}};
  for (const auto& fixture : fixtures) {
    SCOPED_TRACE(fixture.what);
    const long clock = 33;  // both palette characters '?': the worst case for trigraphs
    const BuiltProgram built =
        build_program(parse_text_picture(fixture.picture, "fixture.txt"), logic, clock);
    for (const std::string& printed : printed_by(built.source, builds, clock)) {
      EXPECT_EQ(printed, built.source);
    }
  }
}

// Images nobody on the team drew, one in each format the builder reads. Each
// gives a program that builds clean with both compilers in every standard and
// prints itself.
TEST_F(BuiltPrograms, FromRealImagesInEveryFormat) {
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
  std::vector<Build> builds;
  for (const std::string& compiler : {sp::tools().gxx, sp::tools().clangxx}) {
    for (const char* standard : {"c++11", "c++14", "c++17", "c++20", "c++2b"}) {
      builds.push_back({compiler, standard});
    }
  }
  const ReadableLogic logic{read_file(program_logic_path()), program_logic_path()};
  for (const auto& image : images) {
    SCOPED_TRACE(image.file);
    const std::string path = sp::tools().test_data + "/" + image.file;
    FitOptions fit;
    fit.columns = image.columns;
    fit.cells.has_levels = image.high > 0;
    fit.cells.low = image.low;
    fit.cells.high = image.high;
    const long clock = 33;
    const BuiltProgram built = finish_program(
        fit_image(read_image(read_file(path), path), path, logic, fit).program, clock);
    for (const std::string& printed : printed_by(built.source, builds, clock)) {
      EXPECT_EQ(printed, built.source);
    }
  }
}

}  // namespace
}  // namespace portrait
