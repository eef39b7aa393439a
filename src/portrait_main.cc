// portrait: writes a self-printing C++ program laid out in a picture, or shows it.
#include <malloc.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "compile_check.h"
#include "error.h"
#include "file_io.h"
#include "holding.h"
#include "options.h"
#include "portrait.h"
#include "preview.h"
#include "program_logic.h"
#include "render_file.h"
#include "shown_program.h"
#include "terminal.h"

namespace {

// Writes the program to standard output, or reports why it could not.
void write_standard_output(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout)) {
    throw portrait::PortraitError(std::string("standard output: cannot write: ") +
                                  std::strerror(errno));
  }
}

// Blocks smaller than this are taken from the heap and, freed, kept there for the builder's next
// ones: the search draws, maps and frees pictures by the megabyte, which the system would
// otherwise unmap and fault in again page by page.
constexpr int kKeptBlockBytes = 64 << 20;

// What a decoding child maps large blocks from and trims its heap at, as the allocator starts
// with: the child holds its decoder's buffers once, and returns them for what it builds after.
constexpr int kChildReturnedBlockBytes = 128 << 10;

// Sets the allocator to keep the large blocks the builder frees, and a decoding child to return
// them.
void keep_freed_blocks() {
  mallopt(M_MMAP_THRESHOLD, kKeptBlockBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptBlockBytes);
  pthread_atfork(nullptr, nullptr, [] {
    mallopt(M_MMAP_THRESHOLD, kChildReturnedBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kChildReturnedBlockBytes);
  });
}

}  // namespace

// The command, but for running out of memory; `doing` says what it was doing, for that message.
int run_portrait(int argc, char** argv, std::string& doing) {
  portrait::CommandOptions command = portrait::parse_command_line(argc, argv);
  if (command.help) {
    std::fputs(portrait::usage_text(), stdout);
    return 0;
  }
  if (command.version) {
    std::fputs(portrait::version_text(), stdout);
    return 0;
  }
  portrait::PortraitOptions& options = command.build;
  options.clock = command.clock >= 0 ? command.clock : static_cast<long>(time(nullptr));
  const std::string& logic_path = command.logic_path;
  const bool writes_program = command.writes_program();
  // `-` is standard input, and names no file for the output to spare.
  const bool from_standard_input = command.picture_path == "-";
  const std::string picture_path =
      from_standard_input ? portrait::kStandardInputName : command.picture_path;

  std::vector<portrait::InputFile> inputs;
  if (!from_standard_input) inputs.push_back({picture_path, "the picture"});
  if (!logic_path.empty()) inputs.push_back({logic_path, "the logic"});
  portrait::BuiltProgram built;
  try {
    // Refused before the work, not after it.
    if (writes_program && command.output_path != "-") {
      portrait::check_output(command.output_path, inputs);
    }
    if (!command.render_path.empty()) portrait::check_output(command.render_path, inputs);
    doing = "reading " + (logic_path.empty() ? picture_path : logic_path);
    const portrait::ReadableLogic logic =
        logic_path.empty()
            ? portrait::ReadableLogic{portrait::built_in_logic(), portrait::kBuiltInLogicName}
            : portrait::ReadableLogic{
                  portrait::read_file(logic_path, portrait::kMaxLogicBytes, "the logic"),
                  logic_path};
    doing = "reading " + picture_path;
    const std::string picture =
        from_standard_input ? portrait::read_standard_input() : portrait::read_file(picture_path);
    doing = "building the program from " + picture_path;
    const portrait::Portrait made = portrait::make_portrait(picture, picture_path, logic, options);
    if (!made.note.empty()) portrait::report(made.note);
    if (command.verbose) {
      char likeness[32];
      std::snprintf(likeness, sizeof likeness, "%.2f", made.likeness);
      portrait::report(picture_path + ": " + made.width + ", " +
                       portrait::holding_in_words(made.holding) + ", likeness " + likeness);
    }
    built = made.program;
  } catch (const portrait::UsageError& error) {
    portrait::usage_error(error.what());
  } catch (const portrait::PortraitError& error) {
    portrait::report(error.what());
    return 2;
  }
  if (command.check) {
    doing = "checking the program";
    try {
      portrait::compile_and_compare(built.source, built.texts,
                                    portrait::compiler_command(std::getenv("CXX"), "c++"));
      portrait::compile_and_compare(built.source, built.texts,
                                    portrait::compiler_command(std::getenv("CC"), "cc"),
                                    portrait::Language::kC);
    } catch (const portrait::PortraitError& error) {
      portrait::report(std::string("--check: ") + error.what() + "; nothing was written");
      return 1;
    }
  }
  try {
    if (!command.render_path.empty()) {
      doing = "drawing the program";
      const portrait::ShownProgram shown =
          portrait::show_program(built.texts, options.clock, command.frames);
      const std::string drawn = portrait::render_file(command.render_format, shown, command.look,
                                                      "portrait of " + picture_path);
      doing = "writing " + command.render_path;
      portrait::write_file_atomically(command.render_path, drawn, inputs);
    }
    doing = "writing the program";
    if (writes_program) {
      if (command.output_path == "-") {
        write_standard_output(built.source);
      } else {
        portrait::write_file_atomically(command.output_path, built.source, inputs);
      }
    }
    if (command.preview) {
      doing = "showing the program";
      const bool colour = portrait::wants_colour(STDOUT_FILENO);
      if (command.watch) {
        portrait::watch_preview(built.texts, options.clock, colour);
      } else {
        portrait::print_preview(portrait::show_program(built.texts, options.clock), colour);
      }
    }
  } catch (const portrait::PortraitError& error) {
    portrait::report(error.what());
    return 2;
  }
  return 0;
}

int main(int argc, char** argv) {
  keep_freed_blocks();
  std::string doing = "starting";
  try {
    return run_portrait(argc, argv, doing);
  } catch (const std::bad_alloc&) {
    portrait::report("out of memory while " + doing + "; give a smaller picture, or free memory");
    return 2;
  }
}
