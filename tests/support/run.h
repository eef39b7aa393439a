// Running other programs from the tests: compilers, the self-portrait and
// what it prints. No shell is involved; commands run with posix_spawn, one at
// a time or many at once in a pool sized by the number of processors.
#ifndef SELFPORTRAIT_TESTS_RUN_H_
#define SELFPORTRAIT_TESTS_RUN_H_

#include <string>
#include <vector>

namespace sp {

// Where a child's standard input or output goes.
enum class Stream {
  kCapture,  // output: kept in Outcome::out; input: read from Command::input_file
  kDevNull,
  kDevFull,
  kClosed,  // the descriptor is closed in the child
};

struct Command {
  std::vector<std::string> argv;   // argv[0] is looked up in PATH
  std::vector<std::string> env;    // "NAME=value" set in the child, replacing any inherited NAME
  std::vector<std::string> unset;  // names removed from the child's environment
  Stream in = Stream::kDevNull;
  Stream out = Stream::kCapture;
  std::string input_file;  // for in == kCapture
};

struct Outcome {
  int exit_status = -1;  // the exit status, or 128 + the signal that ended the child
  bool signalled = false;
  std::string out;  // standard output, when captured
  std::string err;  // standard error, always captured
};

// "g++ -std=c++11 a.cpp: exit 1" and the first lines of standard error.
std::string describe(const Command& command, const Outcome& outcome);

Outcome run(const Command& command);

// Runs all commands, at most `jobs` at a time (0: one per processor), and
// returns their outcomes in the order of `commands`.
std::vector<Outcome> run_all(const std::vector<Command>& commands, unsigned jobs = 0);

}  // namespace sp

#endif  // SELFPORTRAIT_TESTS_RUN_H_
