// Running another program: the compiler for --check, and the built program.
#ifndef PORTRAIT_PROCESS_H_
#define PORTRAIT_PROCESS_H_

#include <string>
#include <vector>

namespace portrait {

struct ProcessResult {
  int exit_status = -1;  // the exit status, or 128 + the signal that ended it
  std::string output;    // what it wrote to standard output
};

// Runs `argv` (argv[0] looked up in PATH) with `extra_environment` ("NAME=value")
// added to this process's environment, captures its standard output and waits
// for it. No shell is involved. Throws PortraitError when it cannot be started.
ProcessResult run_process(const std::vector<std::string>& argv,
                          const std::vector<std::string>& extra_environment = {});

}  // namespace portrait

#endif  // PORTRAIT_PROCESS_H_
