// No undefined behaviour and no dependence on how the compiler treats char:
// selfportrait.cpp under AddressSanitizer and UndefinedBehaviorSanitizer, under
// valgrind's memcheck, and built with either signedness of char runs clean and
// prints what the plain build prints.
#include <gtest/gtest.h>
#include <time.h>

#include <string>
#include <vector>

#include "support/selfportrait.h"

namespace sp {
namespace {

// Both ends of each five-bit half of the clock, some mixtures, and -1, what
// time() returns when the clock fails (the same palette as 1023).
const std::vector<long long> kSpread = {0,   1,   2,   31,  32,   33,   63,   92,
                                        341, 512, 682, 992, 1000, 1022, 1023, -1};

// Builds selfportrait.cpp with `compiler` and `flags` into `dir`, then runs it
// at every clock value of `clocks` with `env` added, and expects exit status
// 0, a silent standard error and the plain build's output.
void build_and_compare(const Scratch& dir, const std::string& compiler,
                       const std::vector<std::string>& flags, const std::vector<long long>& clocks,
                       const std::vector<std::string>& env = {}) {
  std::string binary = dir.file("selfportrait");
  Command build = compile(compiler, flags, tools().source, binary);
  Outcome built = run(build);
  ASSERT_EQ(built.exit_status, 0) << describe(build, built);

  std::vector<Command> runs;
  for (long long clock : clocks) {
    Command command = at_clock(binary, clock);
    command.env.insert(command.env.end(), env.begin(), env.end());
    runs.push_back(command);
  }
  std::vector<Outcome> outcomes = run_all(runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_TRUE(outcomes[i].exit_status == 0 && outcomes[i].err.empty())
        << "at clock " << clocks[i] << ": " << describe(runs[i], outcomes[i]);
    EXPECT_TRUE(same_text(outcomes[i].out, program_prints(clocks[i]))) << "at clock " << clocks[i];
  }
}

class Checked : public testing::Test {
 protected:
  void SetUp() override { SP_NEED(tools().faketime, "libfaketime (Debian package faketime)"); }
};

template <typename Param>
class CheckedWith : public Checked, public testing::WithParamInterface<Param> {};

// --- Sanitizers ------------------------------------------------------------

class Sanitized : public CheckedWith<std::string> {};

TEST_P(Sanitized, RunsCleanAndPrintsWhatThePlainBuildPrints) {
  const bool clang = GetParam() == "clang++";
  const std::string& compiler = clang ? tools().clangxx : tools().gxx;
  SP_NEED(compiler, GetParam());
  std::vector<std::string> flags = {"-g", "-O1", "-fno-omit-frame-pointer",
                                    "-fsanitize=address,undefined", "-fno-sanitize-recover=all"};
  if (clang) {
    // clang's static sanitizer runtime deadlocks in libfaketime's start-up, so
    // link the shared runtime, found by an rpath.
    Command ask;
    ask.argv = {compiler, "-print-runtime-dir"};
    Outcome answer = run(ask);
    ASSERT_EQ(answer.exit_status, 0) << describe(ask, answer);
    std::string runtime_dir = answer.out.substr(0, answer.out.find('\n'));
    flags.push_back("-shared-libsan");
    flags.push_back("-Wl,-rpath," + runtime_dir);
  }
  Scratch dir("sanitized");
  // libfaketime is preloaded ahead of the sanitizer runtime. It replaces no
  // allocation function, so the order does not matter; say so to ASan.
  build_and_compare(
      dir, compiler, flags, kSpread,
      {"ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1", "UBSAN_OPTIONS=print_stacktrace=1"});
}

INSTANTIATE_TEST_SUITE_P(Compilers, Sanitized, testing::Values("g++", "clang++"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param == "clang++" ? std::string("clangxx")
                                                          : std::string("gxx");
                         });

// --- valgrind -------------------------------------------------------------

class Memcheck : public CheckedWith<std::string> {};

// Under valgrind the program reads the real clock. Preloaded, libfaketime
// would be checked along with the program, and it would leave its shared
// memory files behind in valgrind's launcher, a script that execs the tool.
// The program runs the same instructions at every clock value; the sanitized
// builds above cover the spread of values.
TEST_P(Memcheck, IsClean) {
  SP_NEED(tools().valgrind, "valgrind");
  Scratch dir("memcheck");
  std::string binary = dir.file("selfportrait");
  // DWARF 4: valgrind does not read all of DWARF 5, clang's default.
  Command build = compile(tools().cxx, {"-gdwarf-4", GetParam()}, tools().source, binary);
  Outcome built = run(build);
  ASSERT_EQ(built.exit_status, 0) << describe(build, built);

  Command command;
  command.argv = {tools().valgrind,
                  "-q",
                  "--error-exitcode=1",
                  "--leak-check=full",
                  "--errors-for-leak-kinds=all",
                  "--track-origins=yes",
                  binary};
  command.unset = {"LD_PRELOAD", "FAKETIME"};
  const long long before = time(nullptr);
  Outcome outcome = run(command);
  const long long after = time(nullptr);
  EXPECT_TRUE(outcome.exit_status == 0 && outcome.err.empty()) << describe(command, outcome);
  // Under valgrind a run can take seconds: any second it may have read will do.
  bool filled = false;
  for (long long clock = before; clock <= after && !filled; ++clock) {
    filled = has_fill(outcome.out, program_prints(0), palette_at(clock));
  }
  EXPECT_TRUE(filled) << "the output is not the program's text filled for a clock from " << before
                      << " to " << after;
}

INSTANTIATE_TEST_SUITE_P(Optimisation, Memcheck, testing::Values("-O0", "-O2"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(1);
                         });

// --- The signedness of char -------------------------------------------------

class CharSignedness : public CheckedWith<std::string> {};

TEST_P(CharSignedness, ChangesNothing) {
  Scratch dir("char_signedness");
  build_and_compare(dir, tools().cxx, {"-O2", GetParam()}, {0, 33, 92, 341, 682, 1023});
}

INSTANTIATE_TEST_SUITE_P(Flags, CharSignedness, testing::Values("-funsigned-char", "-fsigned-char"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(2, info.param.find('-', 2) - 2);
                         });

// The program XORs its built-in texts with small keys and compares them with
// small constants; with no byte above 127 in them, the signedness of char
// cannot matter. They are the literals of selfportrait.cpp, so: every byte of
// the file is printable ASCII or a newline, and no escape sequence in it
// denotes a byte above 127.
TEST(BuiltInTexts, HoldNoByteAbove127) {
  const std::string text = read_file(tools().source);
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << "byte " << i << " is " << unsigned(c);
  }
  auto digit_value = [](char c, int base) {
    int value = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
    return value < base ? value : -1;
  };
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '\\') {
      continue;
    }
    size_t start = i;
    char kind = text[++i];
    EXPECT_TRUE(kind != 'u' && kind != 'U') << "a universal character name at byte " << start;
    int base = kind == 'x' ? 16 : digit_value(kind, 8) >= 0 ? 8 : 0;
    if (base == 0) {
      continue;  // a simple escape such as \" or \\ .
    }
    size_t j = base == 16 ? i + 1 : i;
    long value = 0;
    for (int digits = 0;
         j < text.size() && digit_value(text[j], base) >= 0 && (base == 16 || digits < 3);
         ++j, ++digits) {
      value = value * base + digit_value(text[j], base);
    }
    EXPECT_LE(value, 127) << "the escape at byte " << start << " denotes " << value;
    i = j - 1;
  }
}

}  // namespace
}  // namespace sp
