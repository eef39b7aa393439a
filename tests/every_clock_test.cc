// Every clock value the program can see (the low ten bits of time(0)): what it
// prints there must build without a diagnostic under g++ -std=c++11, where
// trigraphs are still read, and under clang++ -std=c++2b, and must print itself
// when built and run at the same value.
//
// The 1024 palettes are all different (byte0 comes from the low five bits,
// byte1 from the high five), so no two values can share a check. The g++ builds
// are run; the clang++ ones are only syntax-checked, since a second run of the
// same text would add nothing the first does not show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/selfportrait.h"

namespace sp {
namespace {

constexpr int kClocks = 1024;

std::vector<std::string> strict(const std::string& standard) {
  std::vector<std::string> flags = {"-std=" + standard};
  flags.insert(flags.end(), kStrictFlags.begin(), kStrictFlags.end());
  return flags;
}

TEST(EveryClock, GenerationBuildsCleanlyAndPrintsItself) {
  SP_NEED(tools().faketime, "libfaketime (Debian package faketime)");
  SP_NEED(tools().gxx, "g++");
  SP_NEED(tools().clangxx, "clang++");

  Scratch dir("every_clock");
  std::vector<bool> failed(kClocks, false);
  int reported = 0;
  auto fail = [&](int clock, const std::string& what) {
    failed[clock] = true;
    if (++reported <= 20) {
      ADD_FAILURE() << "clock " << clock << ": " << what;
    }
  };

  std::vector<Command> runs;
  for (int clock = 0; clock < kClocks; ++clock) {
    runs.push_back(at_clock(tools().program, clock));
  }
  std::vector<Outcome> printed = run_all(runs);
  const std::string& reference = program_prints(0);
  for (int clock = 0; clock < kClocks; ++clock) {
    const Outcome& outcome = printed[clock];
    if (outcome.exit_status != 0 || !outcome.err.empty()) {
      fail(clock, describe(runs[clock], outcome));
      continue;
    }
    testing::AssertionResult fill = has_fill(outcome.out, reference, palette_at(clock));
    if (!fill) {
      fail(clock, fill.message());
    }
    write_file(dir.file(std::to_string(clock) + ".cpp"), outcome.out);
  }

  std::vector<Command> builds;
  for (int clock = 0; clock < kClocks; ++clock) {
    std::string source = dir.file(std::to_string(clock) + ".cpp");
    builds.push_back(
        compile(tools().gxx, strict("c++11"), source, dir.file(std::to_string(clock))));
    builds.push_back(compile(tools().clangxx, strict("c++2b"), source, ""));
  }
  std::vector<Outcome> built = run_all(builds);
  for (size_t i = 0; i < builds.size(); ++i) {
    int clock = static_cast<int>(i / 2);
    if (!failed[clock] && (built[i].exit_status != 0 || !built[i].err.empty())) {
      fail(clock, describe(builds[i], built[i]));
    }
  }

  std::vector<Command> reruns;
  std::vector<int> rerun_clocks;
  for (int clock = 0; clock < kClocks; ++clock) {
    if (!failed[clock]) {
      reruns.push_back(at_clock(dir.file(std::to_string(clock)), clock));
      rerun_clocks.push_back(clock);
    }
  }
  std::vector<Outcome> reprinted = run_all(reruns);
  for (size_t i = 0; i < reruns.size(); ++i) {
    int clock = rerun_clocks[i];
    if (reprinted[i].exit_status != 0 || !reprinted[i].err.empty()) {
      fail(clock, describe(reruns[i], reprinted[i]));
      continue;
    }
    testing::AssertionResult same = same_text(reprinted[i].out, printed[clock].out);
    if (!same) {
      fail(clock, std::string("the generation does not print itself: ") + same.message());
    }
  }

  std::string failing;
  for (int clock = 0; clock < kClocks; ++clock) {
    if (failed[clock]) {
      failing += " " + std::to_string(clock);
    }
  }
  EXPECT_EQ(failing, "") << "clock values that failed";
}

}  // namespace
}  // namespace sp
