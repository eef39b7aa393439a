// Decoding a picture in a child process, where a library's crash, a runaway filter or a memory
// bomb costs that child alone: the parent gives it a time and a memory limit and reports what
// went wrong in one line.
#ifndef PORTRAIT_DECODE_PROCESS_H_
#define PORTRAIT_DECODE_PROCESS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace portrait {

// Seconds, by the clock, a decoding child may take before it is killed.
constexpr int kDecodeSeconds = 10;
// Megabytes of memory a decoding child may add to what it shares with the builder when it
// starts (its resident set, watched as it runs) before it is killed.
constexpr int kDecodeMegabytes = 512;

struct DecodeLimits {
  int seconds = kDecodeSeconds;
  int megabytes = kDecodeMegabytes;
  std::size_t max_answer_bytes = 0;  // the most the child may send back
};

// Whether this process may fork a decoding child: it runs one thread, so no lock can be held
// by a thread the child would not have. A process that has started libvips (its tests, which
// write their fixtures with it) has more, and decodes in-process.
bool can_decode_in_child();

// Runs `work` in a child process under `limits` and returns the bytes it returned. A
// PortraitError it throws is thrown again here with its message; a child that crashed, ran out
// of time or memory, or sent back more than allowed or nothing, throws a PortraitError naming
// `path` and `what` ("the SVG", "the image") that says what to do. The child's standard output
// and error go to /dev/null, so a library's noise never reaches the user.
std::string run_decode_process(const std::function<std::string()>& work, const std::string& path,
                               const std::string& what, const DecodeLimits& limits);

// Takes the pieces of bytes a child's answer is written in, in order.
using AnswerSink = std::function<void(const char* data, std::size_t size)>;

// A child's answer as its length and what writes that many bytes to a sink piece by piece, so
// that a large answer is sent from where it lies, never first copied into one buffer.
struct PiecedAnswer {
  std::size_t size = 0;
  std::function<void(const AnswerSink&)> write;
};

// run_decode_process for work whose answer comes in pieces: the same bytes come back.
std::string run_decode_process(const std::function<PiecedAnswer()>& work, const std::string& path,
                               const std::string& what, const DecodeLimits& limits);

// The framing of the child's answer: its result, or the one-line message of the error that
// stopped it.
std::string frame_result(const std::string& result);
std::string frame_failure(const std::string& message);

// What a framed answer holds (its own bytes, the header taken off): throws PortraitError with
// the failure's message, or, naming path, for a stream that is empty, cut short, too long or
// damaged.
std::string unframe_answer(std::string answer, const std::string& path);

}  // namespace portrait

#endif  // PORTRAIT_DECODE_PROCESS_H_
