#include "signal_cleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace portrait {
namespace {

enum SlotState : int { kFree, kReserved, kFile, kDirectory };

constexpr int kSlots = 8;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The names to remove; a slot's state says whether its path is complete.
struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
Slot slots[kSlots];

std::atomic<pid_t> child_group{0};
std::atomic<int> holds{0};
std::atomic<int> pending_signal{0};
std::atomic<bool> cleaning{false};

static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free atomics");

// Removes the files of the directory `path` (not those of its subdirectories), then it.
void remove_directory(const char* path) {
  const int dir = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    alignas(8) static char entries[8192];
    long n;
    while ((n = syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0) {
      // Each entry: inode (8 bytes), offset (8), its length (2), type (1), the name.
      for (long at = 0; at < n;) {
        unsigned short length;
        std::memcpy(&length, entries + at + 16, sizeof length);
        const char* name = entries + at + 19;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) unlinkat(dir, name, 0);
        at += length;
      }
    }
    close(dir);
  }
  rmdir(path);
}

// Kills the child and removes the files; safe in a signal handler.
void clean_up() {
  const pid_t group = child_group.load();
  if (group > 0) {
    kill(-group, SIGKILL);
    waitpid(group, nullptr, 0);
  }
  for (Slot& slot : slots) {
    const int state = slot.state.load();
    if (state == kFile) unlink(slot.path);
    if (state == kDirectory) remove_directory(slot.path);
  }
}

void on_signal(int signal_number) {
  pending_signal.store(signal_number);
  if (holds.load() > 0) return;  // the last SignalsHeld raises it again
  if (cleaning.exchange(true)) return;
  clean_up();
  struct sigaction original = {};
  original.sa_handler = SIG_DFL;
  sigaction(signal_number, &original, nullptr);
  raise(signal_number);  // delivered when the handler returns, as the signal was meant
}

// Installs the handler for the signals that are not ignored (as under nohup), once.
void install_handler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
    action.sa_flags = SA_RESTART;
    for (int signal_number : kSignals) {
      struct sigaction before;
      if (sigaction(signal_number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
      sigaction(signal_number, &action, nullptr);
    }
  });
}

}  // namespace

RemovedOnSignal::RemovedOnSignal() : slot(-1) {
  install_handler();
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (slots[i].state.compare_exchange_strong(expected, kReserved)) {
      slot = i;
      return;
    }
  }
}

RemovedOnSignal::~RemovedOnSignal() {
  if (slot >= 0) slots[slot].state.store(kFree);
}

void RemovedOnSignal::set(const std::string& path, bool is_directory) {
  if (slot < 0) return;
  Slot& named = slots[slot];
  named.state.store(kReserved);
  if (path.empty() || path.size() >= sizeof named.path) return;
  std::memcpy(named.path, path.c_str(), path.size() + 1);
  named.state.store(is_directory ? kDirectory : kFile);
}

KilledOnSignal::KilledOnSignal(pid_t group) {
  install_handler();
  child_group.store(group);
}

KilledOnSignal::~KilledOnSignal() { child_group.store(0); }

SignalsHeld::SignalsHeld() {
  install_handler();
  holds.fetch_add(1);
}

SignalsHeld::~SignalsHeld() {
  if (holds.fetch_sub(1) == 1) {
    const int signal_number = pending_signal.load();
    if (signal_number != 0) raise(signal_number);
  }
}

}  // namespace portrait
