#include "run.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace sp {
namespace {

// An anonymous file that collects one stream of one child.
int capture_file() {
  int fd = memfd_create("capture", MFD_CLOEXEC);
  if (fd < 0) {
    throw std::runtime_error(std::string("memfd_create: ") + strerror(errno));
  }
  return fd;
}

std::string read_all(int fd) {
  std::string text;
  if (lseek(fd, 0, SEEK_SET) < 0) {
    return text;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

std::string name_of(const std::string& assignment) {
  return assignment.substr(0, assignment.find('='));
}

std::vector<std::string> child_environment(const Command& command) {
  std::vector<std::string> removed = command.unset;
  for (const std::string& assignment : command.env) {
    removed.push_back(name_of(assignment));
  }
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string assignment = *entry;
    if (std::find(removed.begin(), removed.end(), name_of(assignment)) == removed.end()) {
      env.push_back(assignment);
    }
  }
  env.insert(env.end(), command.env.begin(), command.env.end());
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) {
    result.push_back(&s[0]);
  }
  result.push_back(nullptr);
  return result;
}

void redirect(posix_spawn_file_actions_t* actions, int target, Stream stream, int capture_fd,
              const std::string& input_file) {
  int read_or_write = target == 0 ? O_RDONLY : O_WRONLY;
  switch (stream) {
    case Stream::kCapture:
      if (target == 0) {
        posix_spawn_file_actions_addopen(actions, 0, input_file.c_str(), O_RDONLY, 0);
      } else {
        posix_spawn_file_actions_adddup2(actions, capture_fd, target);
      }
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

// A started child and the files that collect its output.
struct Child {
  pid_t pid = -1;
  int out_fd = -1;
  int err_fd = -1;
};

Child start(const Command& command, Outcome* outcome) {
  Child child;
  child.out_fd = capture_file();
  child.err_fd = capture_file();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  redirect(&actions, 0, command.in, -1, command.input_file);
  redirect(&actions, 1, command.out, child.out_fd, "");
  posix_spawn_file_actions_adddup2(&actions, child.err_fd, 2);
  std::vector<std::string> args = command.argv;
  std::vector<std::string> env = child_environment(command);
  std::vector<char*> argv = pointers(args);
  std::vector<char*> envp = pointers(env);
  int error = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    child.pid = -1;
    outcome->exit_status = 127;
    outcome->err = "cannot start " + command.argv[0] + ": " + strerror(error);
  }
  return child;
}

void finish(Child* child, int wait_status, Outcome* outcome) {
  if (WIFEXITED(wait_status)) {
    outcome->exit_status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    outcome->signalled = true;
    outcome->exit_status = 128 + WTERMSIG(wait_status);
  }
  outcome->out = read_all(child->out_fd);
  outcome->err += read_all(child->err_fd);
  close(child->out_fd);
  close(child->err_fd);
}

}  // namespace

std::string describe(const Command& command, const Outcome& outcome) {
  std::ostringstream text;
  for (const std::string& arg : command.argv) {
    text << (&arg == &command.argv[0] ? "" : " ") << arg;
  }
  if (outcome.signalled) {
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

Outcome run(const Command& command) { return run_all({command}, 1).front(); }

std::vector<Outcome> run_all(const std::vector<Command>& commands, unsigned jobs) {
  if (jobs == 0) {
    jobs = std::max(1u, std::thread::hardware_concurrency());
  }
  std::vector<Outcome> outcomes(commands.size());
  std::map<pid_t, std::pair<size_t, Child>> running;
  size_t next = 0;
  while (next < commands.size() || !running.empty()) {
    while (next < commands.size() && running.size() < jobs) {
      Child child = start(commands[next], &outcomes[next]);
      if (child.pid < 0) {
        close(child.out_fd);
        close(child.err_fd);
      } else {
        running[child.pid] = {next, child};
      }
      ++next;
    }
    if (running.empty()) {
      continue;
    }
    int status = 0;
    pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw std::runtime_error(std::string("waitpid: ") + strerror(errno));
    }
    auto found = running.find(pid);
    if (found == running.end()) {
      continue;  // not one of ours
    }
    finish(&found->second.second, status, &outcomes[found->second.first]);
    running.erase(found);
  }
  return outcomes;
}

}  // namespace sp
