// The self-portrait from outside: what its plain build prints at chosen clock
// values, what its printed generations do and how it ends. Its builds under
// every compiler and standard are in portability_test.cc.
#include <gtest/gtest.h>
#include <time.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/selfportrait.h"

namespace sp {
namespace {

// Runs the program as a child process at chosen clock values and compares its output, byte for
// byte or fill by fill, with the text the committed program prints. Printed text is also fed back
// in: build() compiles it, printed_at() runs the result at a further clock, and the new output
// goes through the same comparisons. The fixtures all derive from this one, so its SetUp()
// requirement covers them too, even ExitStatus, which removes the preload from its own run.
class Program : public testing::Test {
 protected:
  void SetUp() override { SP_NEED(tools().faketime, "libfaketime (Debian package faketime)"); }
};

template <typename Param>
class ProgramWith : public Program, public testing::WithParamInterface<Param> {};

// Test names may hold only letters, digits and underscores, so the sign is spelled out: -1 becomes
// "minus1".
std::string clock_name(long long clock) {
  return clock < 0 ? "minus" + std::to_string(-clock) : std::to_string(clock);
}

// Builds `text` as a program in `dir` with the project's compiler and returns
// the path of the binary.
std::string build(const Scratch& dir, const std::string& name, const std::string& text) {
  // Source and binary both take their path from `name`, so builds sharing a directory need
  // different names.
  write_file(dir.file(name + ".cpp"), text);
  Command command = compile(tools().cxx, {"-O2"}, dir.file(name + ".cpp"), dir.file(name));
  Outcome outcome = run(command);
  if (outcome.exit_status != 0) {
    // The ASSERT macros work only in functions returning void. An exception leaves the test before
    // it can run a binary that was not built.
    throw std::runtime_error(describe(command, outcome));
  }
  return dir.file(name);
}

// --- The palette --------------------------------------------------------------

struct PaletteCase {
  long long clock;
  char byte0;
  char byte1;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const PaletteCase& c, std::ostream* out) { *out << "clock " << c.clock; }

class Palette : public ProgramWith<PaletteCase> {};

TEST_P(Palette, FirstFillCellIsByte1AndSecondIsByte0) {
  const PaletteCase& c = GetParam();
  const std::vector<size_t>& fill = fill_positions();
  // An assertion rather than an expectation, because fill[0] and fill[1] are read below.
  ASSERT_GE(fill.size(), 2u);
  const std::string& text = program_prints(c.clock);
  EXPECT_EQ(text[fill[0]], c.byte1);
  EXPECT_EQ(text[fill[1]], c.byte0);
  // The other tests take their expected fill from palette_at(), so it is held here to the same
  // literal bytes as the program.
  EXPECT_EQ(palette_at(c.clock).byte0, c.byte0) << "the tests' own palette formula is off";
  EXPECT_EQ(palette_at(c.clock).byte1, c.byte1) << "the tests' own palette formula is off";
}

// Clock 92 is 2 * 32 + 28, with unequal five-bit halves and two different bytes, so it is the case
// that catches byte0 and byte1 being swapped. At 0 and 1023 the halves are equal and so are the
// bytes.
INSTANTIATE_TEST_SUITE_P(Clocks, Palette,
                         testing::Values(PaletteCase{0, '<', '<'}, PaletteCase{92, 'X', '>'},
                                         PaletteCase{1023, ']', ']'}),
                         [](const testing::TestParamInfo<PaletteCase>& info) {
                           return "clock_" + clock_name(info.param.clock);
                         });

TEST_F(Program, OutputsDifferOnlyInTheFillWhichAlternatesByte1Byte0) {
  ASSERT_GE(fill_positions().size(), 2u);
  // The values sit at the edges of the two five-bit halves (31 and 32, 1022 and 1023) and include
  // alternating bits: 341 is 0101010101 and 682 is 1010101010.
  for (long long clock : {0, 1, 2, 31, 32, 33, 92, 341, 512, 682, 1000, 1022, 1023}) {
    EXPECT_TRUE(has_fill(program_prints(clock), program_prints(0), palette_at(clock)))
        << "at clock " << clock;
  }
}

TEST_F(Program, OnlyTheLowTenClockBitsMatter) {
  // The two clocks of a pair are equal modulo 1024. For -1, two's complement sets all bits, so the
  // low ten give 1023. Integer division rounds 1700000000 down to 1699999744, a multiple of 1024,
  // before 500 is added.
  const std::pair<long long, long long> same[] = {
      {92, 92 + 1024 * 5},
      {0, 1024},
      {1023, 1023 + 1024 * 1000},
      {1023, -1},  // what time() returns when the clock fails
      {500, 1700000000LL / 1024 * 1024 + 500},
      {92, (1LL << 32) + 92},
  };
  for (const auto& pair : same) {
    EXPECT_TRUE(same_text(program_prints(pair.second), program_prints(pair.first)))
        << "clock " << pair.second << " against clock " << pair.first;
  }
}

// --- Printed generations ------------------------------------------------------

TEST_F(Program, CommittedFilePrintsItselfAtItsClock) {
  EXPECT_TRUE(same_text(program_prints(tools().committed_clock), read_file(tools().source)))
      << "at clock " << tools().committed_clock;
}

class Generation : public ProgramWith<long long> {};

TEST_P(Generation, PrintsItselfAtItsClockAndOnlyRefillsAtAnother) {
  const long long clock = GetParam();
  // Adding 517, which is 16 * 32 + 5, modulo 1024 changes both five-bit halves whatever the start:
  // 0 gives 517, 92 gives 609 and 1023 gives 516.
  const long long other = (clock + 517) % 1024;
  Scratch dir("generation");
  const std::string& generation = program_prints(clock);
  std::string binary = build(dir, "generation", generation);
  EXPECT_TRUE(same_text(printed_at(binary, clock), generation)) << "at clock " << clock;
  std::string refilled = printed_at(binary, other);
  EXPECT_TRUE(has_fill(refilled, generation, palette_at(other))) << "at clock " << other;
  EXPECT_TRUE(same_text(refilled, program_prints(other)))
      << "what the generation printed at clock " << other << " against the committed program";
}

INSTANTIATE_TEST_SUITE_P(Clocks, Generation, testing::Values(0, 92, 1023),
                         [](const testing::TestParamInfo<long long>& info) {
                           return "clock_" + clock_name(info.param);
                         });

TEST_F(Program, ChainOfGenerationsReturnsToTheCommittedFile) {
  Scratch dir("chain");
  std::string text = program_prints(92);
  int step = 0;
  // Each pass compiles the previous output: the text for 92 prints at 1023, that text prints at
  // 33, and the last prints at the committed clock. The LL suffixes matter, since the elements of
  // a braced list in a range-for must share one type.
  for (long long next : {1023LL, 33LL, tools().committed_clock}) {
    std::string binary = build(dir, "step" + std::to_string(++step), text);
    text = printed_at(binary, next);
  }
  EXPECT_TRUE(same_text(text, read_file(tools().source)));
}

// --- Arguments, input and exit status ---------------------------------------

struct InputCase {
  const char* name;
  std::vector<std::string> args;
  Stream in;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class Inputs : public ProgramWith<InputCase> {};

TEST_P(Inputs, ChangeNothing) {
  const InputCase& c = GetParam();
  Command command = at_clock(tools().program, 92, c.args);
  command.in = c.in;
  command.input_file = tools().source;
  Outcome outcome = run(command);
  EXPECT_EQ(outcome.exit_status, 0) << describe(command, outcome);
  EXPECT_EQ(outcome.err, "");
  // The expected text is for clock 92, the same clock as the run, so arguments and input are all
  // that can make a difference.
  EXPECT_TRUE(same_text(outcome.out, program_prints(92)));
}

// Lengths cycle through 1 to 7 and letters through a to z: index 0 gives "a", index 8 "ii" and
// index 27 "bbbbbbb".
std::vector<std::string> many_arguments() {
  std::vector<std::string> args;
  for (int i = 0; i < 200; ++i) {
    args.push_back(std::string(i % 7 + 1, static_cast<char>('a' + i % 26)));
  }
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Inputs,
    testing::Values(InputCase{"one_argument", {"selfportrait.cpp"}, Stream::kDevNull},
                    InputCase{
                        "options", {"--help", "-o", "out.cpp", "--time", "5"}, Stream::kDevNull},
                    InputCase{"empty_argument", {""}, Stream::kDevNull},
                    InputCase{"many_arguments", many_arguments(), Stream::kDevNull},
                    InputCase{"input_closed", {}, Stream::kClosed},
                    InputCase{"input_is_a_source_file", {}, Stream::kCapture}),
    [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

struct ExitCase {
  const char* name;
  Stream out;
  bool succeeds;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class ExitStatus : public ProgramWith<ExitCase> {};

// These runs read the real clock: libfaketime opens files of its own at start,
// and with standard output closed one of them would become descriptor 1.
TEST_P(ExitStatus, IsZeroOnlyWhenAllOutputArrived) {
  const ExitCase& c = GetParam();
  Command command;
  command.argv = {tools().program};
  command.unset = {"LD_PRELOAD", "FAKETIME"};
  command.out = c.out;
  // The child reads its clock between these two calls. If the second ticks over during the run,
  // say from 100 to 101, it may have read either value, so both palettes are tried below.
  const long long before = time(nullptr);
  Outcome outcome = run(command);
  const long long after = time(nullptr);
  // Checked in the failing cases too, so that a crash cannot pass for a reported write error.
  EXPECT_FALSE(outcome.signalled) << describe(command, outcome);
  if (c.succeeds) {
    EXPECT_EQ(outcome.exit_status, 0) << describe(command, outcome);
  } else {
    EXPECT_NE(outcome.exit_status, 0) << describe(command, outcome);
  }
  // Only a captured stream leaves text to compare; the other cases are judged by exit status
  // alone.
  if (c.out == Stream::kCapture) {
    EXPECT_TRUE(has_fill(outcome.out, program_prints(0), palette_at(before)) ||
                has_fill(outcome.out, program_prints(0), palette_at(after)))
        << "the output is not the program's text filled for clock " << before << " or " << after;
  }
}

// Writes to /dev/full fail with "no space left", which buffered output may not notice until it is
// flushed. With output closed, descriptor 1 does not exist at start. Both must end in a nonzero
// status, while /dev/null accepts everything and must give 0.
INSTANTIATE_TEST_SUITE_P(Cases, ExitStatus,
                         testing::Values(ExitCase{"to_a_file", Stream::kCapture, true},
                                         ExitCase{"to_dev_null", Stream::kDevNull, true},
                                         ExitCase{"to_dev_full", Stream::kDevFull, false},
                                         ExitCase{"output_closed", Stream::kClosed, false}),
                         [](const testing::TestParamInfo<ExitCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace sp
