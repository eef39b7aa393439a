#include "signal_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace portrait {
namespace {

// A fresh directory under /tmp, removed with what is left in it.
struct TempDir {
  std::string path;
  TempDir() {
    char name[] = "/tmp/portrait_signal_XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

void touch(const std::string& path) { std::ofstream(path) << "x"; }

// Runs `body` in a child process and returns how it ended, as waitpid says.
int status_of_child(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Whether the process `pid` has ended (gone, or only waiting to be collected).
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  return !(stat >> pid_field >> name >> state) || state == "Z" || state == "X";
}

TEST(SignalCleanup, EachSignalRemovesTheFilesAndStillEndsTheProcess) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    TempDir dir;
    const std::string file = dir.path + "/.out.cpp.abc", check = dir.path + "/check";
    const int status = status_of_child([&] {
      RemovedOnSignal removed_file, removed_dir;
      touch(file);
      removed_file.set(file);
      mkdir(check.c_str(), 0700);
      touch(check + "/program.cpp");
      touch(check + "/program");
      removed_dir.set(check, true);
      raise(signal_number);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_FALSE(exists(file)) << signal_number;
    EXPECT_FALSE(exists(check)) << signal_number;
  }
}

TEST(SignalCleanup, LeavesWhatIsNoLongerNamedAndWaitsWhileHeld) {
  TempDir dir;
  const std::string kept = dir.path + "/kept", held = dir.path + "/held";
  const int status = status_of_child([&] {
    {
      RemovedOnSignal removed;
      touch(kept);
      removed.set(kept);
    }
    RemovedOnSignal removed;
    SignalsHeld hold;
    raise(SIGTERM);
    // The signal waits for the hold to end: the file made meanwhile is removed too.
    touch(held);
    removed.set(held);
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(exists(kept));
  EXPECT_FALSE(exists(held));
}

TEST(SignalCleanup, KillsTheChildsWholeGroup) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const int status = status_of_child([&] {
    const pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);
      // A grandchild in the child's group, as a compiler's own passes are; it tells its
      // number to both of its elders.
      if (fork() == 0) {
        // In one write, which a pipe keeps whole: killed between two, it would leave the test
        // waiting for the second.
        const pid_t self[2] = {getpid(), getpid()};
        if (write(pipe_fds[1], self, sizeof self) != sizeof self) _exit(1);
        pause();
        _exit(0);
      }
      pause();
      _exit(0);
    }
    setpgid(child, child);
    KilledOnSignal killed(child);
    pid_t grandchild;
    if (read(pipe_fds[0], &grandchild, sizeof grandchild) != sizeof grandchild) _exit(1);
    raise(SIGTERM);
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  // With the writing end closed here, a grandchild that never wrote ends the read, not the test.
  close(pipe_fds[1]);
  pid_t grandchild = 0;
  ASSERT_EQ(read(pipe_fds[0], &grandchild, sizeof grandchild), sizeof grandchild);
  close(pipe_fds[0]);
  // A limit against a hang, not a measure: SIGKILL takes a moment to arrive.
  for (int tries = 0; tries < 500 && !ended(grandchild); ++tries) usleep(10000);
  EXPECT_TRUE(ended(grandchild)) << "the grandchild " << grandchild << " outlived its group";
}

}  // namespace
}  // namespace portrait
