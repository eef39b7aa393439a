/*
 * Builds a generated program with a given compiler, runs it, and accepts it only when its output
 * equals what run_program_logic gives for some second of the run. compile_and_compare does this in
 * stages that depend on each other: make a private directory, write the source there, compile,
 * run, compare. A stage that fails throws PortraitError with a message saying which one it was.
 * The source, the binary and their directory go on every return or throw through a local
 * destructor.
 */
#include "compile_check.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "error.h"
#include "file_io.h"
#include "process.h"
#include "signal_cleanup.h"

namespace portrait {
namespace {

// The directory temporary files go in: $TMPDIR, or /tmp when it is unset or empty.
std::string temporary_directory() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// The command's words joined by blanks, for messages.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

std::vector<std::string> compiler_command(const char* text, const std::string& fallback) {
  std::vector<std::string> words;
  const std::string blanks = " \t\n";
  const std::string all = text ? text : "";
  // For "ccache  g++" begin is 0 and end 6, then begin moves to 8, past both blanks. After the
  // last word end is npos, so the next search gives npos as well and the loop stops. A text that
  // is null, empty or all blanks yields no words.
  for (std::size_t begin = all.find_first_not_of(blanks); begin != std::string::npos;) {
    const std::size_t end = all.find_first_of(blanks, begin);
    words.push_back(all.substr(begin, end == std::string::npos ? end : end - begin));
    begin = all.find_first_not_of(blanks, end);
  }
  if (words.empty()) words.push_back(fallback);
  return words;
}

void compile_and_compare(const std::string& source, const BuiltInTexts& texts,
                         const std::vector<std::string>& compiler, Language language) {
  const std::string tmpdir = temporary_directory();
  std::string dir = tmpdir + "/portrait_check_XXXXXX";
  RemovedOnSignal removed;
  bool made;
  {
    // Making the directory and registering it must not be split by a signal: one that arrived
    // between the two would leave a directory nobody knows to remove.
    SignalsHeld held;
    made = mkdtemp(&dir[0]) != nullptr;
    if (made) removed.set(dir, true);
  }
  if (!made) {
    throw PortraitError(tmpdir + ": cannot make a directory for --check in it: " +
                        std::strerror(errno) + "; set TMPDIR to a writable directory");
  }
  const std::string source_path = dir + "/program.cpp", binary = dir + "/program";
  // rmdir takes only an empty directory, so both files go first. When compilation failed there is
  // no binary, and its unlink fails without effect.
  struct Cleanup {
    std::string dir, source_path, binary;
    ~Cleanup() {
      unlink(source_path.c_str());
      unlink(binary.c_str());
      rmdir(dir.c_str());
    }
  } cleanup{dir, source_path, binary};
  write_file_atomically(source_path, source);

  std::vector<std::string> command = compiler;
  command.insert(command.end(), {"-Wall", "-Wextra", "-pedantic-errors", "-Werror"});
  // The file is named for C++; a C compiler is told what it holds.
  if (language == Language::kC) command.insert(command.end(), {"-x", "c"});
  // The compiler applies -x c only to input files named after it, so the source path has to follow
  // the language option.
  command.insert(command.end(), {source_path, "-o", binary});
  // The compiler's own temporary files go in the directory too, and so go with it.
  const Outcome compiled = run_process(command, {"TMPDIR=" + dir});
  const std::string name = joined(compiler) + (language == Language::kC ? " (as C)" : "");
  if (compiled.exit_status != 0) {
    throw PortraitError(name + " could not build the program (exit status " +
                        std::to_string(compiled.exit_status) +
                        ", its messages above); if the compiler works, this is a fault of the "
                        "builder: please report it with the picture");
  }
  const long before = static_cast<long>(time(nullptr));
  Command program;
  program.argv = {binary};
  program.err = Stream::kInherit;
  program.own_group = true;
  const Outcome ran = run(program);
  // A program that never started has no exit status of its own to judge, so this case is told
  // apart before exit_status is read.
  if (!ran.started) {
    throw PortraitError("built by " + name + ", the program cannot be run: " + ran.err +
                        "; if programs may not run in " + tmpdir +
                        " (noexec), set TMPDIR to a directory where they may");
  }
  const long after = static_cast<long>(time(nullptr));
  if (ran.exit_status != 0) {
    throw PortraitError("built by " + name + ", the program exited with status " +
                        std::to_string(ran.exit_status));
  }
  // The program reads the clock itself at an unknown moment between the two readings. If they are
  // 100 and 101, its output may match the prediction for either.
  for (long clock = before; clock <= after; ++clock) {
    if (run_program_logic(texts, clock).printed == ran.out) return;
  }
  throw PortraitError("built by " + name +
                      ", the program printed something else than predicted; "
                      "this is a fault of the builder, please report it with the picture");
}

}  // namespace portrait
