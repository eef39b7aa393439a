#include "program_logic.h"

#include <stdio.h>
#include <time.h>

#include <algorithm>
#include <cstring>

#include "encoding.h"
#include "error.h"

// Stand-ins for the two platform calls and the built-in texts, so that the
// logic runs inside the builder: the clock is set, the output is kept.
namespace logic_platform {

long clock_value;
std::string printed;
// The built-in texts that the program writes at their use in main.
const char* opening_template = "";
const char* joint_literal = "";
int tail_key;

// Called at the logic's first reading of the clock in a run, when set.
void (*at_first_clock)() = nullptr;
bool clock_read = false;  // whether the run has read the clock

time_t time(time_t*) {
  if (!clock_read) {
    clock_read = true;
    if (at_first_clock) at_first_clock();
  }
  return clock_value;
}
int puts(const char* text) {
  printed += text;
  printed += '\n';
  return 1;
}
// Standard output is only flushed; a stream of its own keeps the library's out of reach.
struct FlushedStream {};
#undef stdout
FlushedStream* const stdout = nullptr;
int fflush(FlushedStream*) { return 0; }

}  // namespace logic_platform

constexpr std::size_t kDataCapacity = portrait::kLargestBufferSize;
#define SELF_TEXT_SIZE kDataCapacity
#define SELF_BUFFER_SIZE kDataCapacity
#define SELF_X ""
#define SELF_F ""
#define main run_main

// The logic as the builder runs it. Nothing outside this file reaches its
// state, so that, as in the program, the compiler may keep the cursors in
// registers across the byte stores.
namespace selfportrait_run {

using logic_platform::fflush;
using logic_platform::joint_literal;
using logic_platform::opening_template;
using logic_platform::puts;
using logic_platform::stdout;
using logic_platform::tail_key;
using logic_platform::time;

#include "selfportrait_logic.inc"

}  // namespace selfportrait_run

// The same logic again, its state and functions reached by name from tests.
namespace selfportrait_logic {

using logic_platform::fflush;
using logic_platform::joint_literal;
using logic_platform::opening_template;
using logic_platform::puts;
using logic_platform::stdout;
using logic_platform::tail_key;
using logic_platform::time;

#include "selfportrait_logic.inc"

}  // namespace selfportrait_logic

#undef main

namespace portrait {
namespace {

namespace l = selfportrait_run;
namespace named = selfportrait_logic;

// How far each buffer may hold bytes from an earlier run; only that much is
// cleared before the next one. After reset_program_logic its callers may write
// anywhere, so then everything counts.
struct DirtyBytes {
  std::size_t source = 0, output = 0, x = 0, f = 0;
} dirty;

void clear_dirty_bytes() {
  std::memset(l::source_buffer, 0, dirty.source);
  std::memset(l::output_buffer, 0, dirty.output);
  std::memset(l::x, 0, dirty.x);
  std::memset(l::f, 0, dirty.f);
  dirty = DirtyBytes{};
  l::source_cursor = l::picture_end = l::output_cursor = l::picture_begin = nullptr;
  l::text_key = l::line_start = l::in_literal = l::fill_counter = 0;
  logic_platform::printed.clear();
  logic_platform::clock_read = false;
}

// Number of bytes append_text keeps of `text`; the kept bytes are left at the
// start of source_buffer.
std::size_t kept_length(const std::string& text) {
  if (text.size() >= sizeof l::source_buffer) return text.size();
  l::source_cursor = l::source_buffer;
  l::text_key = 0;
  l::append_text(text.c_str());
  const std::size_t length = static_cast<std::size_t>(l::source_cursor - l::source_buffer);
  dirty.source = std::max(dirty.source, length);
  return length;
}

}  // namespace

LogicByName logic_by_name() {
  return {named::source_cursor,
          named::picture_end,
          named::output_cursor,
          named::picture_begin,
          named::text_key,
          named::line_start,
          named::in_literal,
          named::fill_counter,
          named::source_buffer,
          named::output_buffer,
          named::x,
          named::f,
          named::append_text,
          named::render_picture};
}

void reset_program_logic() {
  const DirtyBytes everything{sizeof l::source_buffer, sizeof l::output_buffer, sizeof l::x,
                              sizeof l::f};
  dirty = everything;
  clear_dirty_bytes();
  dirty = everything;
  std::memset(named::source_buffer, 0, sizeof named::source_buffer);
  std::memset(named::output_buffer, 0, sizeof named::output_buffer);
  std::memset(named::x, 0, sizeof named::x);
  std::memset(named::f, 0, sizeof named::f);
  named::source_cursor = named::picture_end = named::output_cursor = named::picture_begin = nullptr;
  named::text_key = named::line_start = named::in_literal = named::fill_counter = 0;
}

std::string kept_text(const std::string& text) {
  if (text.size() >= sizeof l::source_buffer) {
    throw PortraitError("a text of " + std::to_string(text.size()) +
                        " bytes is too long for the program's buffers; use a smaller picture");
  }
  clear_dirty_bytes();
  const std::size_t length = kept_length(text);
  return std::string(l::source_buffer, length);
}

namespace {

// How long the texts of a run are once append_text has kept them.
struct KeptLengths {
  std::size_t opening = 0, x = 0, joint = 0, f = 0;
  std::size_t rendered = 0;  // bytes the picture description renders to
  // The assembled program text.
  std::size_t text() const { return opening + 2 * x + joint + f; }
};

// Measures the texts as the logic keeps them, and throws unless they fit its buffers (the
// logic does not check them, so the builder does it first).
KeptLengths measure_texts(const BuiltInTexts& texts) {
  clear_dirty_bytes();
  if (texts.x.size() >= kDataCapacity || texts.f.size() >= kDataCapacity) {
    throw PortraitError("the data texts are too long to run (" + std::to_string(texts.x.size()) +
                        " and " + std::to_string(texts.f.size()) +
                        " bytes); use a smaller picture");
  }
  KeptLengths kept;
  kept.opening = kept_length(texts.opening_template);
  kept.x = kept_length(texts.x);
  kept.joint = kept_length(texts.joint_literal);
  kept.f = kept_length(texts.f);
  kept.rendered = kept.f < sizeof l::source_buffer ? described_length(l::source_buffer, kept.f)
                                                   : sizeof l::output_buffer;
  const std::size_t buffer = std::min(texts.buffer_size, sizeof l::source_buffer);
  if (kept.text() >= buffer || kept.rendered + 3 > buffer) {
    throw PortraitError("the program text (" + std::to_string(kept.text()) +
                        " bytes) or its picture (" + std::to_string(kept.rendered) +
                        " bytes) does not fit the program's " + std::to_string(buffer) +
                        "-byte buffers; use a smaller picture");
  }
  return kept;
}

// Runs the program's main on texts that measure_texts has passed, from the state a fresh
// process starts in; returns its exit status, with what it printed in logic_platform::printed.
int run_main_once(const BuiltInTexts& texts, const KeptLengths& kept, long clock) {
  clear_dirty_bytes();
  std::memcpy(l::x, texts.x.data(), texts.x.size());
  std::memcpy(l::f, texts.f.data(), texts.f.size());
  dirty = {kept.text(), kept.rendered + 3, texts.x.size(), texts.f.size()};
  logic_platform::opening_template = texts.opening_template.c_str();
  logic_platform::joint_literal = texts.joint_literal.c_str();
  logic_platform::tail_key = texts.tail_key;
  logic_platform::clock_value = clock;
  return l::run_main();
}

}  // namespace

ProgramRun run_program_logic(const BuiltInTexts& texts, long clock) {
  const KeptLengths kept = measure_texts(texts);
  ProgramRun run;
  run.exit_status = run_main_once(texts, kept, clock);
  run.printed = logic_platform::printed;
  run.program_text.assign(l::source_buffer, kept.text());
  run.picture_begin = kept.opening + kept.x + kept.joint;
  run.picture_end = run.picture_begin + kept.f;
  return run;
}

namespace {

// Every piece of the logic's state, as it was where a run first read the clock: the bytes of
// each buffer a run may write (those clear_dirty_bytes clears), the cursors and the numbers.
struct StateAtClock {
  std::string source, output, x, f;
  char *source_cursor = nullptr, *picture_end = nullptr, *output_cursor = nullptr,
       *picture_begin = nullptr;
  int text_key = 0, line_start = 0, in_literal = 0, fill_counter = 0;
};
StateAtClock state_at_clock;

// Keeps the logic's state in state_at_clock.
void keep_state() {
  StateAtClock& kept = state_at_clock;
  kept.source.assign(l::source_buffer, dirty.source);
  kept.output.assign(l::output_buffer, dirty.output);
  kept.x.assign(l::x, dirty.x);
  kept.f.assign(l::f, dirty.f);
  kept.source_cursor = l::source_cursor;
  kept.picture_end = l::picture_end;
  kept.output_cursor = l::output_cursor;
  kept.picture_begin = l::picture_begin;
  kept.text_key = l::text_key;
  kept.line_start = l::line_start;
  kept.in_literal = l::in_literal;
  kept.fill_counter = l::fill_counter;
}

// Sets the logic's state to the one in state_at_clock.
void restore_state() {
  const StateAtClock& kept = state_at_clock;
  std::memcpy(l::source_buffer, kept.source.data(), kept.source.size());
  std::memcpy(l::output_buffer, kept.output.data(), kept.output.size());
  std::memcpy(l::x, kept.x.data(), kept.x.size());
  std::memcpy(l::f, kept.f.data(), kept.f.size());
  l::source_cursor = kept.source_cursor;
  l::picture_end = kept.picture_end;
  l::output_cursor = kept.output_cursor;
  l::picture_begin = kept.picture_begin;
  l::text_key = kept.text_key;
  l::line_start = kept.line_start;
  l::in_literal = kept.in_literal;
  l::fill_counter = kept.fill_counter;
}

// Leaves the clock's reading as it is in a plain run when it goes.
struct AtFirstClock {
  explicit AtFirstClock(void (*call)()) { logic_platform::at_first_clock = call; }
  ~AtFirstClock() { logic_platform::at_first_clock = nullptr; }
};

// Runs main at `clock` from the state kept at the first reading of the clock in a run of the
// same texts: main is given empty texts, so that it assembles nothing, and where it first
// reads the clock its whole state is set to the kept one; from there the logic's own code runs
// as it does on the whole texts. False when main did not read the clock.
bool run_main_from_kept_state(const BuiltInTexts& texts, const KeptLengths& kept, long clock) {
  // The kept state has every byte clear_dirty_bytes would clear (the regions are the same),
  // and until it is restored main writes nothing: its texts are empty, and so are x and f,
  // whose first bytes end them.
  const DirtyBytes regions{kept.text(), kept.rendered + 3, texts.x.size(), texts.f.size()};
  if (dirty.source == regions.source && dirty.output == regions.output && dirty.x == regions.x &&
      dirty.f == regions.f) {
    l::x[0] = l::f[0] = 0;
    l::source_cursor = l::picture_end = l::output_cursor = l::picture_begin = nullptr;
    l::text_key = l::line_start = l::in_literal = l::fill_counter = 0;
    logic_platform::printed.clear();
    logic_platform::clock_read = false;
  } else {
    clear_dirty_bytes();
  }
  dirty = regions;
  logic_platform::opening_template = "";
  logic_platform::joint_literal = "";
  logic_platform::tail_key = texts.tail_key;
  logic_platform::clock_value = clock;
  const AtFirstClock restore(restore_state);
  l::run_main();
  return logic_platform::clock_read;
}

}  // namespace

void run_program_logic_at_clocks(const BuiltInTexts& texts, long first_clock, long end_clock,
                                 const PrintedAtClock& visit) {
  const KeptLengths kept = measure_texts(texts);
  // The logic reads the clock only through time(), so until it first does its state is the
  // same at every clock value: the first run keeps it there, and the others start from it.
  bool state_kept = false;
  for (long clock = first_clock; clock < end_clock; ++clock) {
    if (!state_kept || !run_main_from_kept_state(texts, kept, clock)) {
      const AtFirstClock keep(keep_state);
      run_main_once(texts, kept, clock);
      state_kept = logic_platform::clock_read;
    }
    visit(clock, logic_platform::printed);
  }
}

std::string program_logic_path() { return PORTRAIT_LOGIC_PATH; }

}  // namespace portrait
