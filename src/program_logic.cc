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

ProgramRun run_program_logic(const BuiltInTexts& texts, long clock) {
  clear_dirty_bytes();
  // The logic does not check its buffers, so the builder does it first.
  if (texts.x.size() >= l::kDataCapacity || texts.f.size() >= l::kDataCapacity) {
    throw PortraitError("the data texts are too long to run (" + std::to_string(texts.x.size()) +
                        " and " + std::to_string(texts.f.size()) +
                        " bytes); use a smaller picture");
  }
  const std::size_t opening = kept_length(texts.opening_template);
  const std::size_t x = kept_length(texts.x);
  const std::size_t joint = kept_length(texts.joint_literal);
  const std::size_t f = kept_length(texts.f);
  const std::size_t rendered =
      f < sizeof l::source_buffer ? described_length(l::source_buffer, f) : sizeof l::output_buffer;
  const std::size_t buffer = std::min(texts.buffer_size, sizeof l::source_buffer);
  if (opening + 2 * x + joint + f >= buffer || rendered + 3 > buffer) {
    throw PortraitError("the program text (" + std::to_string(opening + 2 * x + joint + f) +
                        " bytes) or its picture (" + std::to_string(rendered) +
                        " bytes) does not fit the program's " + std::to_string(buffer) +
                        "-byte buffers; use a smaller picture");
  }
  clear_dirty_bytes();
  std::memcpy(l::x, texts.x.data(), texts.x.size());
  std::memcpy(l::f, texts.f.data(), texts.f.size());
  const std::size_t text_length = opening + 2 * x + joint + f;
  dirty = {text_length, rendered + 3, texts.x.size(), texts.f.size()};
  l::opening_template = texts.opening_template.c_str();
  l::joint_literal = texts.joint_literal.c_str();
  l::tail_key = texts.tail_key;
  l::clock_value = clock;
  ProgramRun run;
  run.exit_status = l::run_main();
  run.printed = l::printed;
  run.program_text.assign(l::source_buffer, text_length);
  run.picture_begin = opening + x + joint;
  run.picture_end = run.picture_begin + f;
  return run;
}

std::string program_logic_path() { return PORTRAIT_LOGIC_PATH; }

}  // namespace portrait
