// What the builder undoes when SIGINT, SIGTERM or SIGHUP ends it: its temporary files and
// directories are removed and the children it waits for are killed, then the signal ends it
// as it would have. The handler only uses what is safe in a signal handler: the names are kept
// in static buffers.
#ifndef PORTRAIT_SIGNAL_CLEANUP_H_
#define PORTRAIT_SIGNAL_CLEANUP_H_

#include <sys/types.h>

#include <string>

namespace portrait {

// A temporary file, or a directory whose files are all temporary, removed on those signals
// while this lives. Make it before the file exists, inside a SignalsHeld, and set it once the
// file is made.
struct RemovedOnSignal {
  RemovedOnSignal();
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;
  // Names the file (or, with `is_directory`, the directory) to remove; "" names none.
  void set(const std::string& path, bool is_directory = false);
  int slot;  // -1 when every slot is taken: then nothing is removed
};

// A child process group, killed on those signals while this lives.
struct KilledOnSignal {
  explicit KilledOnSignal(pid_t group);
  ~KilledOnSignal();
  KilledOnSignal(const KilledOnSignal&) = delete;
  KilledOnSignal& operator=(const KilledOnSignal&) = delete;
};

// While this lives, those signals wait: a signal that comes meanwhile ends the builder (and
// cleans up) when the last SignalsHeld ends. For making a file or a child and remembering it
// as one step.
struct SignalsHeld {
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

}  // namespace portrait

#endif  // PORTRAIT_SIGNAL_CLEANUP_H_
