// What the tests of the real program share: where the program and the tools
// are, how to run a build at a chosen clock value, and how to compare what it
// prints with the picture's fill.
//
// Helpers that cannot go on after a failure throw std::runtime_error; the
// test framework reports that as a failure of the test that called them.
#ifndef SELFPORTRAIT_TESTS_SELFPORTRAIT_H_
#define SELFPORTRAIT_TESTS_SELFPORTRAIT_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"

namespace sp {

// The builder's runner of other programs, under the names the tests use.
using portrait::Command;
using portrait::describe;
using portrait::Outcome;
using portrait::run;
using portrait::run_all;
using portrait::Stream;

struct Tools {
  std::string source;   // the committed selfportrait.cpp
  std::string program;  // its plain build, made by CMake
  std::string cxx;      // the project's C++ compiler
  std::string gxx;      // the tools below are empty when they were not found
  std::string clangxx;
  std::string valgrind;
  std::string strace;
  std::string faketime;                          // libfaketime.so.1
  std::string portrait;                          // the builder
  std::string default_cxx, default_cc;           // c++ and cc, which --check uses by default
  std::string gcc, clang, tcc;                   // compilers of C
  std::string musl_gcc;                          // gcc against musl, for static builds
  std::string gcc_m32, gxx_m32;                  // gcc and g++ where -m32 works
  std::string s390x_gcc, s390x_gxx, qemu_s390x;  // a big-endian machine, emulated
  std::string tesseract;                         // OCR, to read the words a program draws
  std::string test_data;                         // tests/data: images nobody on the team drew
  std::string source_dir;                        // the repository
  std::string version;                           // the project's, as portrait --version says
  bool required = false;          // a missing tool fails a test instead of skipping it
  long long committed_clock = 0;  // the clock value selfportrait.cpp was printed at
};
const Tools& tools();

// Skips the current test when `path` is empty, saying which tool is missing,
// or fails it where every tool is required (in CI). Use in a test body or SetUp.
#define SP_NEED(path, what)                                                    \
  do {                                                                         \
    if ((path).empty()) {                                                      \
      if (::sp::tools().required) {                                            \
        FAIL() << what << " was not found, and the tests require it here";     \
      } else {                                                                 \
        GTEST_SKIP() << what << " was not found; install it to run this test"; \
      }                                                                        \
    }                                                                          \
  } while (0)

// The flags every printed generation must build under without a diagnostic.
extern const std::vector<std::string> kStrictFlags;

// The two palette characters the program uses at `clock`.
struct Palette {
  char byte0;
  char byte1;
};
Palette palette_at(long long clock);

// Environment entries that make time() in a child return `clock`
// (negative values too: -1 is what a failing clock gives).
std::vector<std::string> clock_env(long long clock);

// A run of `binary` with time() fixed at `clock`.
Command at_clock(const std::string& binary, long long clock,
                 const std::vector<std::string>& args = {});

// What `binary` prints at `clock`; throws unless it exits 0 with nothing on
// standard error.
std::string printed_at(const std::string& binary, long long clock);

// The same for the plain build of the committed program, remembered per clock.
const std::string& program_prints(long long clock);

// The fill cells of the picture: the positions where the program's output
// differs between clock 0 (palette '<' '<') and clock 1023 (']' ']'). Every
// fill cell differs there, since no character is in both palettes.
const std::vector<size_t>& fill_positions();

// Whether `text` is `reference` with the fill cells set to `palette`: the same
// length, the same bytes outside the fill, and the fill alternating byte1,
// byte0 from the first fill cell of the picture to the last. The fill cells
// are those of the committed program unless `fill` names others.
testing::AssertionResult has_fill(const std::string& text, const std::string& reference,
                                  Palette palette);
testing::AssertionResult has_fill(const std::string& text, const std::string& reference,
                                  Palette palette, const std::vector<size_t>& fill);

// The positions where two printings of one program differ: its fill cells,
// when the two were printed with palettes that share no character.
std::vector<size_t> differing_positions(const std::string& a, const std::string& b);

// Whether `actual` is `expected` byte for byte; on failure, says where they
// first differ rather than printing both texts.
testing::AssertionResult same_text(const std::string& actual, const std::string& expected);

// A compile of `source` by `compiler` with `flags`; to `output`, or only a
// syntax check when `output` is empty.
Command compile(const std::string& compiler, const std::vector<std::string>& flags,
                const std::string& source, const std::string& output);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

// A directory for one test's files under the build tree. It is removed at the
// end of the test unless the test failed; then its path is printed.
class Scratch {
 public:
  explicit Scratch(const std::string& name);
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace sp

#endif  // SELFPORTRAIT_TESTS_SELFPORTRAIT_H_
