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

time_t time(time_t*) { return clock_value; }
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

void run_program_logic_at_clocks(const BuiltInTexts& texts, long first_clock, long end_clock,
                                 const PrintedAtClock& visit) {
  const KeptLengths kept = measure_texts(texts);
  for (long clock = first_clock; clock < end_clock; ++clock) {
    run_main_once(texts, kept, clock);
    visit(clock, logic_platform::printed);
  }
}

std::string program_logic_path() { return PORTRAIT_LOGIC_PATH; }

}  // namespace portrait
