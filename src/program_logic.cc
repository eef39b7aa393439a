#include "program_logic.h"

#include <stdio.h>
#include <time.h>

#include <algorithm>
#include <cstring>

#include "encoding.h"
#include "error.h"

namespace selfportrait_logic {

// Stand-ins for the two platform calls and the built-in texts, so that the
// logic runs inside the builder: the clock is set, the output is kept.
long clock_value;
std::string printed;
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

constexpr std::size_t kDataCapacity = portrait::kLargestBufferSize;
#define SELF_TEXT_SIZE kDataCapacity
#define SELF_BUFFER_SIZE kDataCapacity
#define SELF_X ""
#define SELF_F ""
#define main run_main
#include "selfportrait_logic.inc"
#undef main

}  // namespace selfportrait_logic

namespace portrait {
namespace {

namespace l = selfportrait_logic;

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
  l::printed.clear();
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
  return {l::source_cursor,
          l::picture_end,
          l::output_cursor,
          l::picture_begin,
          l::text_key,
          l::line_start,
          l::in_literal,
          l::fill_counter,
          l::source_buffer,
          l::output_buffer,
          l::x,
          l::f,
          l::append_text,
          l::render_picture};
}

void reset_program_logic() {
  const DirtyBytes everything{sizeof l::source_buffer, sizeof l::output_buffer, sizeof l::x,
                              sizeof l::f};
  dirty = everything;
  clear_dirty_bytes();
  dirty = everything;
}

std::string kept_text(const std::string& text) {
  if (text.size() >= sizeof selfportrait_logic::source_buffer) {
    throw PortraitError("a text of " + std::to_string(text.size()) +
                        " bytes is too long for the program's buffers; use a smaller picture");
  }
  clear_dirty_bytes();
  const std::size_t length = kept_length(text);
  return std::string(selfportrait_logic::source_buffer, length);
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
  if (texts.x.size() >= l::kDataCapacity || texts.f.size() >= l::kDataCapacity) {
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
// process starts in; returns its exit status, with what it printed in l::printed.
int run_main_once(const BuiltInTexts& texts, const KeptLengths& kept, long clock) {
  clear_dirty_bytes();
  std::memcpy(l::x, texts.x.data(), texts.x.size());
  std::memcpy(l::f, texts.f.data(), texts.f.size());
  dirty = {kept.text(), kept.rendered + 3, texts.x.size(), texts.f.size()};
  l::opening_template = texts.opening_template.c_str();
  l::joint_literal = texts.joint_literal.c_str();
  l::tail_key = texts.tail_key;
  l::clock_value = clock;
  return l::run_main();
}

}  // namespace

ProgramRun run_program_logic(const BuiltInTexts& texts, long clock) {
  const KeptLengths kept = measure_texts(texts);
  ProgramRun run;
  run.exit_status = run_main_once(texts, kept, clock);
  run.printed = l::printed;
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
    visit(clock, l::printed);
  }
}

std::string program_logic_path() { return PORTRAIT_LOGIC_PATH; }

}  // namespace portrait
