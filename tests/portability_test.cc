// One source file for every compiler and machine within reach. Each row of
// the table below is a toolchain: C++ from C++11 on and C from C99 on, with
// gcc, clang, tcc and musl, for 32 bits and for a big-endian machine. Each
// builds the committed program, printed generations of it and the programs
// the builder writes for test pictures, with its strictest warnings as
// errors, and each build must print its own source.
//
// Where libfaketime can be preloaded, the build runs at the clock its source
// was printed at and must print the source byte for byte. Static binaries,
// foreign ones (run under qemu) and 32-bit ones (the preloaded library is
// 64-bit) read the real clock: what they print must then be their source
// position by position, but for the fill, which must follow the palette rule
// for a second the run may have read.
#include <gtest/gtest.h>
#include <time.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/selfportrait.h"

namespace sp {
namespace {

enum class Clock { kSet, kReal };

struct Toolchain {
  std::string name;      // names the test
  std::string compiler;  // empty when it was not found
  std::string what;      // what to install when it is missing
  std::vector<std::string> flags;
  Clock clock;
  bool emulated = false;  // a big-endian binary, run under qemu-s390x
};

void PrintTo(const Toolchain& t, std::ostream* out) { *out << t.name; }

std::vector<Toolchain> toolchains() {
  const Tools& t = tools();
  std::vector<Toolchain> all;
  for (const char* standard : {"c++11", "c++14", "c++17", "c++20", "c++2b"}) {
    const std::string name = std::string("cxx") + (standard + 3);
    all.push_back({"gxx_" + name, t.gxx, "g++", {"-std=" + std::string(standard)}, Clock::kSet});
    all.push_back(
        {"clangxx_" + name, t.clangxx, "clang++", {"-std=" + std::string(standard)}, Clock::kSet});
  }
  // The file is named .cpp: a C compiler is told that it holds C. Functions
  // declared with () have no prototype before C2x, which newer compilers
  // warn about; the program declares (void).
  for (const char* standard : {"c99", "c11", "c17", "c2x"}) {
    all.push_back({std::string("gcc_") + standard,
                   t.gcc,
                   "gcc",
                   {"-x", "c", "-std=" + std::string(standard), "-Wstrict-prototypes"},
                   Clock::kSet});
    all.push_back({std::string("clang_") + standard,
                   t.clang,
                   "clang",
                   {"-x", "c", "-std=" + std::string(standard), "-Wstrict-prototypes"},
                   Clock::kSet});
  }
  all.push_back({"musl_static_c11",
                 t.musl_gcc,
                 "musl-gcc (package musl-tools)",
                 {"-static", "-x", "c", "-std=c11"},
                 Clock::kReal});
  all.push_back({"gcc_m32_c99",
                 t.gcc_m32,
                 "gcc -m32 (package gcc-12-multilib)",
                 {"-m32", "-x", "c", "-std=c99"},
                 Clock::kReal});
  all.push_back({"gxx_m32_cxx17",
                 t.gxx_m32,
                 "g++ -m32 (package g++-12-multilib)",
                 {"-m32", "-std=c++17"},
                 Clock::kReal});
  all.push_back({"s390x_gcc_c17",
                 t.s390x_gcc,
                 "s390x-linux-gnu-gcc",
                 {"-static", "-x", "c", "-std=c17"},
                 Clock::kReal,
                 true});
  all.push_back({"s390x_gxx_cxx20",
                 t.s390x_gxx,
                 "s390x-linux-gnu-g++",
                 {"-static", "-std=c++20"},
                 Clock::kReal,
                 true});
  for (Toolchain& chain : all) {
    chain.flags.insert(chain.flags.end(), kStrictFlags.begin(), kStrictFlags.end());
  }
  // tcc knows no -Wextra and no -pedantic; its -Wall and -Werror are all it has.
  all.push_back(
      {"tcc_c11", t.tcc, "tcc", {"-x", "c", "-std=c11", "-Wall", "-Werror"}, Clock::kSet});
  return all;
}

// A program to build: its source, the clock it was printed at, and where its fill is.
struct Source {
  std::string name;
  std::string text;
  long long clock;
  std::vector<size_t> fill;
};

// The committed program, generations of it, and what the builder makes of
// test pictures, among them one whose description, had the layout not moved
// the spare code cells into the tail, would give a literal longer than C
// allows: two columns of code far apart.
const std::vector<Source>& sources() {
  static const std::vector<Source> all = [] {
    std::vector<Source> found = {
        {"committed", read_file(tools().source), tools().committed_clock, fill_positions()}};
    for (long long clock : {0, 33, 63, 92, 1023}) {
      found.push_back(
          {"generation_" + std::to_string(clock), program_prints(clock), clock, fill_positions()});
    }
    Scratch dir("pictures");
    std::string columns;
    for (int row = 0; row < 90; ++row) {
      columns += std::string(20, '#') + std::string(60, ' ') + std::string(20, '#') + "\n";
    }
    write_file(dir.file("columns.txt"), columns);
    const struct {
      std::string name, path;
      std::vector<std::string> options;
    } pictures[] = {
        {"pngtest.ppm",
         tools().test_data + "/pngtest.ppm",
         {"--width", "110", "--levels", "0.4,0.8"}},
        {"cmake-small-logo.pbm", tools().test_data + "/cmake-small-logo.pbm", {}},
        {"cmake-small-logo.pgm", tools().test_data + "/cmake-small-logo.pgm", {}},
        {"columns.txt", dir.file("columns.txt"), {}},
    };
    // Each picture's program at clock 33 ('?' both), the worst case for
    // trigraphs, and at 1023 (']' both), which shares no character with it.
    std::vector<Command> writes;
    for (const auto& picture : pictures) {
      for (const char* clock : {"33", "1023"}) {
        Command write;
        write.argv = {tools().portrait, picture.path, "-o", dir.file(picture.name + "." + clock),
                      "--time",         clock};
        write.argv.insert(write.argv.end(), picture.options.begin(), picture.options.end());
        writes.push_back(write);
      }
    }
    std::vector<Outcome> written = run_all(writes);
    for (size_t i = 0; i < writes.size(); ++i) {
      if (written[i].exit_status != 0) {
        throw std::runtime_error(describe(writes[i], written[i]));
      }
    }
    for (size_t i = 0; i < writes.size(); i += 2) {
      const std::string text = read_file(writes[i].argv[3]);
      found.push_back({pictures[i / 2].name, text, 33,
                       differing_positions(text, read_file(writes[i + 1].argv[3]))});
    }
    return found;
  }();
  return all;
}

class Portability : public testing::TestWithParam<Toolchain> {};

TEST_P(Portability, EveryProgramBuildsCleanlyAndPrintsItself) {
  const Toolchain& chain = GetParam();
  SP_NEED(chain.compiler, chain.what);
  if (chain.clock == Clock::kSet) {
    SP_NEED(tools().faketime, "libfaketime (Debian package faketime)");
  }
  if (chain.emulated) {
    SP_NEED(tools().qemu_s390x, "qemu-s390x (package qemu-user)");
  }

  Scratch dir("portability");
  std::vector<Command> builds, runs;
  for (const Source& source : sources()) {
    const std::string path = dir.file(source.name + ".cpp");
    const std::string binary = dir.file(source.name);
    write_file(path, source.text);
    builds.push_back(compile(chain.compiler, chain.flags, path, binary));
    Command run;
    if (chain.clock == Clock::kSet) {
      run = at_clock(binary, source.clock);
    } else {
      run.argv = {binary};
      run.unset = {"LD_PRELOAD", "FAKETIME"};
    }
    if (chain.emulated) {
      run.argv.insert(run.argv.begin(), tools().qemu_s390x);
    }
    runs.push_back(run);
  }
  std::vector<Outcome> built = run_all(builds);
  for (size_t i = 0; i < builds.size(); ++i) {
    EXPECT_TRUE(built[i].exit_status == 0 && built[i].err.empty()) << describe(builds[i], built[i]);
  }
  if (HasFailure()) {
    return;
  }

  const long long before = time(nullptr);
  std::vector<Outcome> printed = run_all(runs);
  const long long after = time(nullptr);
  for (size_t i = 0; i < runs.size(); ++i) {
    const Source& source = sources()[i];
    EXPECT_TRUE(printed[i].exit_status == 0 && printed[i].err.empty())
        << describe(runs[i], printed[i]);
    if (chain.clock == Clock::kSet) {
      EXPECT_TRUE(same_text(printed[i].out, source.text))
          << source.name << " at clock " << source.clock;
      continue;
    }
    testing::AssertionResult filled = testing::AssertionFailure();
    for (long long clock = before; clock <= after && !filled; ++clock) {
      filled = has_fill(printed[i].out, source.text, palette_at(clock), source.fill);
    }
    EXPECT_TRUE(filled) << source.name << ", run between clock " << before << " and " << after
                        << ": " << filled.message();
  }
}

INSTANTIATE_TEST_SUITE_P(Toolchains, Portability, testing::ValuesIn(toolchains()),
                         [](const testing::TestParamInfo<Toolchain>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace sp
