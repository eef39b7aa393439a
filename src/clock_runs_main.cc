// Runs generated programs' logic at every clock value as the builder's check does, for
// bench/check_cost.sh to count the instructions those runs take. Not installed.
//
//   clock_runs [--time T] PROGRAM...   T: the clock value each program was built at (default 2)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "check.h"
#include "error.h"
#include "file_io.h"
#include "program_logic.h"

namespace {

// The texts of `source` under the tail key with which, run at `clock`, it prints itself; the
// key is not read back from the source, so each the builder may choose is tried.
bool texts_printing_itself(const std::string& source, long clock, const std::string& name,
                           portrait::BuiltInTexts* texts) {
  for (int key = 0; key < 128; ++key) {
    try {
      *texts = portrait::read_built_in_texts(source, key, name);
      texts->buffer_size = portrait::kLargestBufferSize;
      if (portrait::run_program_logic(*texts, clock).printed == source) return true;
    } catch (const portrait::PortraitError&) {
      return false;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  long clock = 2;
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--time") {
    clock = std::atol(argv[2]);
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: clock_runs [--time T] PROGRAM...\n");
    return 2;
  }
  int status = 0;
  for (int a = first; a < argc; ++a) {
    const std::string source = portrait::read_file(argv[a]);
    portrait::BuiltInTexts texts;
    if (!texts_printing_itself(source, clock, argv[a], &texts)) {
      std::fprintf(stderr,
                   "clock_runs: %s: does not print itself at clock value %ld under any "
                   "tail key; give the clock it was built at with --time\n",
                   argv[a], clock);
      status = 2;
      continue;
    }
    std::size_t bytes = 0;
    portrait::run_program_logic_at_clocks(
        texts, 0, 1024, [&](long, const std::string& printed) { bytes += printed.size(); });
    std::printf("%s %zu\n", argv[a], bytes);
  }
  return status;
}
