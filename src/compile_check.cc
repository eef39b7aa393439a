#include "compile_check.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "error.h"
#include "file_io.h"
#include "process.h"

namespace portrait {

void compile_and_compare(const std::string& source, const BuiltInTexts& texts,
                         const std::string& compiler, Language language) {
  char dir_template[] = "/tmp/portrait_check_XXXXXX";
  if (!mkdtemp(dir_template)) throw PortraitError("cannot make a temporary directory for --check");
  const std::string dir = dir_template;
  const std::string source_path = dir + "/program.cpp", binary = dir + "/program";
  struct Cleanup {
    std::string dir, source_path, binary;
    ~Cleanup() {
      unlink(source_path.c_str());
      unlink(binary.c_str());
      rmdir(dir.c_str());
    }
  } cleanup{dir, source_path, binary};
  write_file_atomically(source_path, source);

  std::vector<std::string> command = {compiler, "-Wall", "-Wextra", "-pedantic-errors", "-Werror"};
  // The file is named for C++; a C compiler is told what it holds.
  if (language == Language::kC) command.insert(command.end(), {"-x", "c"});
  command.insert(command.end(), {source_path, "-o", binary});
  const Outcome compiled = run_process(command);
  const std::string as = language == Language::kC ? " (as C)" : "";
  if (compiled.exit_status != 0) {
    throw PortraitError(compiler + as + " could not build the program (exit status " +
                        std::to_string(compiled.exit_status) +
                        ", its messages above); if the compiler works, this is a fault of the "
                        "builder: please report it with the picture");
  }
  const long before = static_cast<long>(time(nullptr));
  const Outcome ran = run_process({binary});
  const long after = static_cast<long>(time(nullptr));
  if (ran.exit_status != 0) {
    throw PortraitError("built by " + compiler + as + ", the program exited with status " +
                        std::to_string(ran.exit_status));
  }
  for (long clock = before; clock <= after; ++clock) {
    if (run_program_logic(texts, clock).printed == ran.out) return;
  }
  throw PortraitError("built by " + compiler + as +
                      ", the program printed something else than predicted; "
                      "this is a fault of the builder, please report it with the picture");
}

}  // namespace portrait
