/*
 * Starts child processes, waits for them and gathers their exit status and output. A command
 * becomes spawn actions for its three standard descriptors, an environment and an argument array;
 * captured output goes to anonymous files that are read only after the child has ended, so a child
 * that writes a lot never waits for a reader. run_all spreads run over threads that share one
 * counter, and run_process wraps run with fixed streams and turns a failed start into an
 * exception.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <sstream>
#include <thread>

#include "error.h"
#include "signal_cleanup.h"

extern char** environ;

namespace portrait {
namespace {

// An anonymous file that collects one stream of one child.
int capture_file() {
  // Close-on-exec keeps children started by other threads from inheriting this file; the copy that
  // dup2 makes in its own child does not carry the flag and stays open.
  const int fd = memfd_create("capture", MFD_CLOEXEC);
  if (fd < 0)
    throw PortraitError(std::string("cannot make a file for a child's output: ") +
                        std::strerror(errno));
  return fd;
}

// Everything written to `fd`, read from its start.
std::string read_all(int fd) {
  std::string text;
  // The child wrote through a duplicate that shares this descriptor's offset, so the offset has
  // moved past the output.
  if (lseek(fd, 0, SEEK_SET) < 0) return text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// The NAME of "NAME=value".
std::string name_of(const std::string& assignment) {
  return assignment.substr(0, assignment.find('='));
}

// This process's environment without the names the command removes or sets, then its settings.
std::vector<std::string> child_environment(const Command& command) {
  std::vector<std::string> removed = command.unset;
  // Names about to be set are removed as well, or the child would get two entries for one name and
  // might read the inherited one.
  for (const std::string& assignment : command.env) removed.push_back(name_of(assignment));
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string assignment = *entry;
    if (std::find(removed.begin(), removed.end(), name_of(assignment)) == removed.end()) {
      env.push_back(assignment);
    }
  }
  env.insert(env.end(), command.env.begin(), command.env.end());
  return env;
}

// The null-terminated array of C strings that exec wants.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  // The pointers lead into the strings, which must outlive the spawn call unchanged; run holds its
  // own copies in `args` and `env` for that.
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(&s[0]);
  result.push_back(nullptr);
  return result;
}

// Points the child's descriptor `target` where `stream` says.
void redirect(posix_spawn_file_actions_t* actions, int target, Stream stream, int capture_fd,
              const std::string& input_file) {
  const int read_or_write = target == 0 ? O_RDONLY : O_WRONLY;
  switch (stream) {
    case Stream::kCapture:
      if (target == 0) {
        posix_spawn_file_actions_addopen(actions, 0, input_file.c_str(), O_RDONLY, 0);
      } else {
        posix_spawn_file_actions_adddup2(actions, capture_fd, target);
      }
      break;
    case Stream::kInherit:
      break;
    case Stream::kDevNull:
      posix_spawn_file_actions_addopen(actions, target, "/dev/null", read_or_write, 0);
      break;
    case Stream::kDevFull:
      posix_spawn_file_actions_addopen(actions, target, "/dev/full", read_or_write, 0);
      break;
    case Stream::kClosed:
      posix_spawn_file_actions_addclose(actions, target);
      break;
  }
}

// The files that collect a child's output, closed when the run is over.
struct Captures {
  int out = -1, err = -1;
  ~Captures() {
    if (out >= 0) close(out);
    if (err >= 0) close(err);
  }
};

}  // namespace

Outcome run(const Command& command) {
  Outcome outcome;
  if (command.argv.empty()) {
    outcome.exit_status = 127;
    outcome.err = "no program to run";
    return outcome;
  }
  Captures captures;
  if (command.out == Stream::kCapture) captures.out = capture_file();
  if (command.err == Stream::kCapture) captures.err = capture_file();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  redirect(&actions, 0, command.in, -1, command.input_file);
  redirect(&actions, 1, command.out, captures.out, "");
  redirect(&actions, 2, command.err, captures.err, "");
  std::vector<std::string> args = command.argv;
  std::vector<std::string> env = child_environment(command);
  std::vector<char*> argv = pointers(args);
  std::vector<char*> envp = pointers(env);
  // A group of its own: a compiler's passes are killed with it. Its output to a terminal is
  // not stopped (SIGTTOU blocked) though the group is not the terminal's.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (command.own_group) {
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTTOU);
    // The child gets exactly this mask instead of inheriting the calling thread's; group 0 below
    // means a group numbered by the child's own pid.
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  }
  pid_t pid;
  std::optional<KilledOnSignal> killed;
  int error;
  {
    std::optional<SignalsHeld> held;
    if (command.own_group) held.emplace();
    error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    if (error == 0 && command.own_group) killed.emplace(pid);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number and does not report through errno; 127 is also what
  // shells give for a command not found.
  if (error != 0) {
    outcome.exit_status = 127;
    outcome.err = "cannot run " + command.argv[0] + ": " + std::strerror(error);
    return outcome;
  }
  outcome.started = true;
  int status = 0;
  // A handled signal may interrupt the wait; giving up then would leave `status` at 0 and report
  // success for a child still running.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    outcome.signalled = true;
    // As in shells, a child killed by signal 9 gives 137; `signalled` tells this from a plain exit
    // with 137.
    outcome.exit_status = 128 + WTERMSIG(status);
  } else {
    outcome.exit_status = WEXITSTATUS(status);
  }
  if (captures.out >= 0) outcome.out = read_all(captures.out);
  if (captures.err >= 0) outcome.err = read_all(captures.err);
  return outcome;
}

std::vector<Outcome> run_all(const std::vector<Command>& commands, unsigned jobs) {
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  // No more workers than commands: an empty list gives no workers and an empty result.
  jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, commands.size()));
  std::vector<Outcome> outcomes(commands.size());
  std::vector<std::exception_ptr> failures(jobs);
  std::atomic<std::size_t> next{0};
  // Each worker waits for its own children only, so that runs in other threads keep theirs.
  std::vector<std::thread> workers;
  for (unsigned worker = 0; worker < jobs; ++worker) {
    workers.emplace_back([&, worker] {
      try {
        // `next++` hands each index to one worker, and `outcomes` already has its full size, so
        // the workers write separate elements without a lock.
        for (std::size_t i; (i = next++) < commands.size();) outcomes[i] = run(commands[i]);
      } catch (...) {
        // An exception leaving a thread would terminate the process, so it is kept until after the
        // join; this worker takes no more commands while the others carry on.
        failures[worker] = std::current_exception();
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  return outcomes;
}

std::string describe(const Command& command, const Outcome& outcome) {
  std::ostringstream text;
  for (const std::string& arg : command.argv) {
    // Addresses are compared, not text, so a later argument equal to argv[0] still gets its space.
    text << (&arg == &command.argv[0] ? "" : " ") << arg;
  }
  if (!outcome.started) {
    text << ": not started";
  } else if (outcome.signalled) {
    text << ": killed by signal " << outcome.exit_status - 128;
  } else {
    text << ": exit " << outcome.exit_status;
  }
  if (!outcome.err.empty()) {
    std::istringstream err(outcome.err);
    std::string line;
    for (int lines = 0; lines < 12 && std::getline(err, line); ++lines) {
      text << "\n  | " << line;
    }
  }
  return text.str();
}

Outcome run_process(const std::vector<std::string>& argv,
                    const std::vector<std::string>& extra_environment) {
  if (argv.empty()) throw PortraitError("no program to run");
  Command command;
  command.argv = argv;
  command.env = extra_environment;
  command.in = Stream::kDevNull;
  command.err = Stream::kInherit;
  command.own_group = true;
  Outcome outcome = run(command);
  // Only a failed start throws here: a non-zero exit or a death by signal is returned for the
  // caller to judge. With standard error inherited, `outcome.err` holds text only in this case.
  if (!outcome.started) {
    throw PortraitError(outcome.err + "; check that it is installed and on PATH");
  }
  return outcome;
}

}  // namespace portrait
