// Running other programs: the compilers and the built program for --check, and
// for the tests the self-portrait, compilers and the builder itself. No shell is
// involved; commands run with posix_spawn, one at a time or many at once.
#ifndef PORTRAIT_PROCESS_H_
#define PORTRAIT_PROCESS_H_

#include <string>
#include <vector>

namespace portrait {

// Where a child's standard input, output or error goes.
enum class Stream {
  kCapture,  // output: kept in Outcome; input: read from Command::input_file
  kInherit,  // this process's own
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
  Stream err = Stream::kCapture;
  std::string input_file;  // for in == kCapture
  // The child leads a process group of its own, killed with it when SIGINT, SIGTERM or SIGHUP
  // ends this process (see signal_cleanup); for one such command at a time.
  bool own_group = false;
};

struct Outcome {
  bool started = false;  // false: the command could not be started, and err says why
  int exit_status = -1;  // the exit status, or 128 + the signal that ended the child
  bool signalled = false;
  std::string out;  // standard output, when captured
  std::string err;  // standard error, when captured
};

// Runs the command and waits for it. Throws PortraitError only when this
// process cannot collect the output; a command that cannot be started gives
// an Outcome that says so, with exit status 127.
Outcome run(const Command& command);

// Runs all commands, at most `jobs` at a time (0: one per processor), and
// returns their outcomes in the order of `commands`.
std::vector<Outcome> run_all(const std::vector<Command>& commands, unsigned jobs = 0);

// "g++ -std=c++11 a.cpp: exit 1" and the first lines of standard error.
std::string describe(const Command& command, const Outcome& outcome);

// Runs `argv` with `extra_environment` ("NAME=value") set, its standard input
// /dev/null and its standard error this process's own, in a process group of its
// own that a signal ending this process kills, and captures its standard output.
// Throws PortraitError, saying what to do, when it cannot be started.
Outcome run_process(const std::vector<std::string>& argv,
                    const std::vector<std::string>& extra_environment = {});

}  // namespace portrait

#endif  // PORTRAIT_PROCESS_H_
