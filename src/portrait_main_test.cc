// The command line, run as a user runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "file_io.h"
#include "process.h"

namespace portrait {
namespace {

// A fresh directory for one test, removed with whatever the test left in it when the object goes
// out of scope, which also happens when a failed ASSERT returns early.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp overwrites the X's in place, so the name has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/portrait_cli_XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { run_process({"rm", "-rf", path}); }
};

// Runs the built command directly, with no shell between; the result's output is what it wrote to
// standard output.
ProcessResult portrait(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {PORTRAIT_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_process(argv);
}

// Runs portrait with its standard error captured in place of its output.
ProcessResult portrait_errors(const std::vector<std::string>& args) {
  // sh takes the binary as $0 and passes the rest through "$@", so arguments with spaces stay
  // whole. The redirections apply left to right: standard error first takes over the captured
  // output, then standard output is dropped. Swapped, both would be dropped.
  std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null",
                                   PORTRAIT_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_process(argv);
}

const std::string kPicture = std::string(PORTRAIT_SOURCE_DIR) + "/pictures/hourglass.txt";

// The output must match the stored program byte for byte, so a change in what the builder emits
// needs that file rebuilt at the same --time. Without a fixed time the clock would come from the
// system.
TEST(Command, WritesTheProgramAndIsReproducible) {
  TempDir dir;
  const std::string out = dir.path + "/out.cpp";
  ASSERT_EQ(portrait({kPicture, "-o", out, "--time", "2"}).exit_status, 0);
  EXPECT_EQ(read_file(out), read_file(std::string(PORTRAIT_SOURCE_DIR) + "/selfportrait.cpp"));
}

TEST(Command, RefusesBadInputWithOneLineAndWritesNothing) {
  TempDir dir;
  const std::string out = dir.path + "/out.cpp";
  std::string small;
  // Each row has 16 code cells, 160 in all, but the far '#' makes the picture 61 columns wide, so
  // drawing it larger gains little before a width limit stops it.
  for (int row = 0; row < 10; ++row) small += std::string(15, '#') + std::string(45, ' ') + "#\n";
  write_file_atomically(dir.path + "/small.txt", small);
  write_file_atomically(dir.path + "/control.txt", "##\n#\x01#\n");
  // An output that already exists shows whether a refused run touched it.
  write_file_atomically(out, "precious");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{dir.path + "/missing.txt", "-o", out}, "missing.txt: cannot read"},
      {{dir.path, "-o", out}, "is a directory"},
      {{dir.path + "/small.txt", "-o", out}, "code cells"},
      {{dir.path + "/control.txt", "-o", out}, "control.txt:2:2: byte 0x01"},
      {{kPicture, "-o", out, "--time", "soon"}, "--time wants"},
      {{kPicture}, "-o OUT.cpp"},
      {{kPicture, "-o", out, "--frobnicate"}, "unknown option --frobnicate"},
  };
  for (const auto& c : cases) {
    const ProcessResult result = portrait_errors(c.args);
    EXPECT_EQ(result.exit_status, 2) << c.message;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    // The first newline must also be the last character. Empty output would pass too, as npos
    // equals 0 - 1, so the message check above has to rule that out.
    EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << "one line: " << result.output;
    EXPECT_EQ(read_file(out), "precious") << c.message;
  }
  // Nothing half-written is left beside the output.
  EXPECT_EQ(run_process({"ls", "-A", dir.path}).output, "control.txt\nout.cpp\nsmall.txt\n");
}

TEST(Command, ScalesATextPictureTooSmallAsDrawn) {
  TempDir dir;
  std::string small;
  // Eight rows of 20 cells, with four fill cells in rows 3 to 5: 160 - 12 = 148 code cells, in a
  // compact shape that can grow.
  for (int row = 0; row < 8; ++row) {
    small +=
        std::string(8, '#') + (row > 2 && row < 6 ? "...." : "####") + std::string(8, '#') + "\n";
  }
  write_file_atomically(dir.path + "/small.txt", small);
  const ProcessResult result =
      portrait_errors({dir.path + "/small.txt", "-o", dir.path + "/out.cpp", "--time", "2"});
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find("too few code cells as drawn; scaled to"), std::string::npos);
  const std::string program = read_file(dir.path + "/out.cpp");
  std::size_t widest = 0, begin = 0;
  // Finds the longest line, not counting its newline; begin moves just past each newline found.
  for (std::size_t end; (end = program.find('\n', begin)) != std::string::npos; begin = end + 1) {
    widest = std::max(widest, end - begin);
  }
  EXPECT_LE(widest, 80u);
  // Over 40 columns means more than twice the 20 drawn.
  EXPECT_GT(widest, 40u);
}

// --check builds the program as C++ with $CXX and as C with $CC; a compiler
// that fails is reported by name and language.
TEST(Command, CheckBuildsTheProgramAsCxxAndAsC) {
  TempDir dir;
  const std::string out = dir.path + "/out.cpp";
  // C++ is checked before C, so the CC=false case must first pass with g++. A failed check exits
  // with 1, unlike the 2 of refused input. The empty message is found in any output, leaving the
  // exit status to decide those cases.
  const struct {
    std::vector<std::string> env;
    int exit_status;
    const char* message;
  } cases[] = {
      {{"CXX=g++", "CC=gcc"}, 0, ""},
      {{"CXX=clang++", "CC=clang"}, 0, ""},
      {{"CXX=g++", "CC=false"}, 1, "false (as C) could not build it"},
      {{"CXX=false", "CC=gcc"}, 1, "false could not build it"},
  };
  for (const auto& c : cases) {
    // The same redirection as portrait_errors, spelled out because that helper takes no
    // environment.
    std::vector<std::string> argv = {"sh",
                                     "-c",
                                     "exec \"$0\" \"$@\" 2>&1 >/dev/null",
                                     PORTRAIT_BINARY,
                                     kPicture,
                                     "-o",
                                     out,
                                     "--time",
                                     "2",
                                     "--check"};
    const ProcessResult result = run_process(argv, c.env);
    EXPECT_EQ(result.exit_status, c.exit_status)
        << c.env[0] << " " << c.env[1] << ": " << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

TEST(Command, HelpDescribesTheCommand) {
  // Help goes to standard output and needs no picture or output path.
  const ProcessResult result = portrait({"--help"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_NE(result.output.find("usage: portrait PICTURE -o OUT.cpp"), std::string::npos);
}

}  // namespace
}  // namespace portrait
