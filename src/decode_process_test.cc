/*
 * Runs real child processes through run_decode_process and checks what the parent returns or
 * throws for each way a child can end. Answers sent whole and in pieces are covered, as is the
 * silencing of the child's output. The last two tests need no child: they pass framed strings
 * straight to unframe_answer, first intact and then damaged one way at a time.
 */
#include "decode_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "error.h"

namespace portrait {
namespace {

// The message run_decode_process throws for `work`, or "returned: " and what the work returned.
std::string outcome_of(const std::function<std::string()>& work, int seconds = 5,
                       int megabytes = 64, std::size_t max_answer_bytes = 100) {
  // The defaults are small so that the failing cases pass their limits quickly; a caller with a
  // larger answer has to raise max_answer_bytes above 100.
  DecodeLimits limits;
  limits.seconds = seconds;
  limits.megabytes = megabytes;
  limits.max_answer_bytes = max_answer_bytes;
  try {
    // The prefix keeps a returned text apart from an error's message, so that one string can stand
    // for both outcomes.
    return "returned: " + run_decode_process(work, "in.png", "the image", limits);
  } catch (const PortraitError& error) {
    return error.what();
  }
}

TEST(DecodeProcess, ReportsEveryWayTheChildEndsInOneLine) {
  // An answer of 101 bytes is refused because, with its 13 bytes of header, it makes 114, over the
  // 113 that a limit of 100 allows. An empty string is a good answer, as its header still arrives;
  // a child that exits before writing one has sent nothing. Refused memory reads the same as
  // memory outgrown, since the child turns bad_alloc into exit status 3.
  const struct {
    const char* name;
    std::function<std::string()> work;
    int seconds;
    std::string starts;
  } cases[] = {
      {"answers", [] { return std::string("pixels"); }, 5, "returned: pixels"},
      {"answers nothing", [] { return std::string(); }, 5, "returned: "},
      {"refuses the file",
       []() -> std::string { throw PortraitError("in.png: the PNG data cannot be read; re-save"); },
       5, "in.png: the PNG data cannot be read; re-save"},
      {"crashes", []() -> std::string { std::abort(); }, 5,
       "in.png: the image made the image library crash (SIGABRT); "},
      {"never ends",
       []() -> std::string {
         // pause returns after a handled signal, so it is called again and the child ends only
         // when it is killed.
         for (;;) pause();
       },
       1, "in.png: the image took more than 1 s to decode; "},
      {"grows past the memory allowed",
       []() -> std::string {
         // Resident memory counts pages that have been touched, so the block is written to. The
         // child then waits, as the parent looks only about every 50 ms and must find the 256 MB
         // while they are held.
         std::vector<char> memory(std::size_t{256} << 20);
         std::memset(memory.data(), 1, memory.size());
         for (;;) pause();
       },
       5, "in.png: the image needs more memory to decode than the 64 MB allowed; "},
      {"is refused memory", []() -> std::string { throw std::bad_alloc(); }, 5,
       "in.png: the image needs more memory to decode than the 64 MB allowed; "},
      {"answers too much", [] { return std::string(101, 'x'); }, 5,
       "in.png: the decoding process sent back more than the 100 bytes"},
      {"leaves without answering", []() -> std::string { _exit(0); }, 5,
       "in.png: the decoding process sent back nothing; "},
  };
  for (const auto& c : cases) {
    const std::string outcome = outcome_of(c.work, c.seconds);
    // rfind from position 0 can match only at the start, so this tests a prefix without searching
    // the rest.
    EXPECT_EQ(outcome.rfind(c.starts, 0), 0u) << c.name << ": " << outcome;
    EXPECT_EQ(outcome.find('\n'), std::string::npos) << c.name << ": " << outcome;
  }
}

TEST(DecodeProcess, SendsAnAnswerInPiecesAsTheBytesTheyHold) {
  // Larger than the pipe holds and than one read takes, so the answer comes in several reads.
  const std::string large(300000, 'p');
  // The size is given apart from the pieces so that a header can announce a wrong length: 3
  // announced with "ab" sent is cut short, and 3 with "abcd" is too much. The large case adds up
  // to 300000 + 1 + 300000 = 600001.
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    std::size_t size;  // the length the answer is said to have
    std::string starts;
  } cases[] = {
      {"pieces", {"ab", "", "cde"}, 5, "returned: abcde"},
      {"no pieces", {}, 0, "returned: "},
      {"large pieces", {large, "q", large}, 600001, "returned: " + large + "q" + large},
      {"fewer bytes than said", {"ab"}, 3, "in.png: the decoding process sent back an answer cut"},
      {"more bytes than said", {"abcd"}, 3, "in.png: the decoding process sent back more than its"},
  };
  DecodeLimits limits;
  // This leaves room for 600001 bytes, so the cases with a wrong length fail for their length and
  // not for the limit.
  limits.max_answer_bytes = 1 << 20;
  for (const auto& c : cases) {
    std::string outcome;
    try {
      outcome = "returned: " + run_decode_process(
                                   [&c] {
                                     // The case is held by reference: the writer runs in the
                                     // forked child, on its own copy of the parent's memory.
                                     return PiecedAnswer{c.size, [&c](const AnswerSink& put) {
                                                           for (const std::string& piece : c.pieces)
                                                             put(piece.data(), piece.size());
                                                         }};
                                   },
                                   "in.png", "the image", limits);
    } catch (const PortraitError& error) {
      outcome = error.what();
    }
    // The outcome is cut when printed, as a large answer would flood the log.
    EXPECT_EQ(outcome.rfind(c.starts, 0), 0u) << c.name << ": " << outcome.substr(0, 80);
  }
}

TEST(DecodeProcess, KeepsTheChildsOutputFromTheUser) {
  // Capturing redirects the descriptors themselves, which a forked child inherits, so its noise
  // would show up here if it were not sent to /dev/null.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const std::string outcome = outcome_of([] {
    fputs("thread panicked\n", stderr);
    puts("noise");
    // The child leaves through _exit, which does not flush stdio. Without this flush the noise
    // could be lost in the buffers, and the test would pass without proving anything.
    fflush(nullptr);
    return std::string("done");
  });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(outcome, "returned: done");
}

TEST(DecodeProcess, UnframesWhatWasFramed) {
  EXPECT_EQ(unframe_answer(frame_result("image bytes"), "a.svg"), "image bytes");
  EXPECT_EQ(unframe_answer(frame_result(""), "a.svg"), "");
  try {
    // Only the first line of a failure is framed, so the second must be gone from the message
    // thrown.
    unframe_answer(frame_failure("a.svg: too big; scale it down\nsecond line"), "a.svg");
    FAIL() << "a failure is thrown";
  } catch (const PortraitError& error) {
    EXPECT_STREQ(error.what(), "a.svg: too big; scale it down");
  }
}

TEST(DecodeProcess, RefusesADamagedOrShortAnswer) {
  const std::string good = frame_result("image bytes");
  std::string wrong_kind = good, wrong_magic = good, bad_failure = frame_failure("x");
  // Bytes 0 to 3 hold the magic and byte 4 the kind, so each change spoils one field and leaves
  // the length true.
  wrong_kind[4] = 'Q';
  wrong_magic[0] = 'X';
  // The payload is the single byte "x". Replacing it keeps the length right, so only the check for
  // a line break can refuse it.
  bad_failure.back() = '\n';
  const struct {
    const char* name;
    std::string answer;
    std::string says;
  } cases[] = {
      {"empty", "", "nothing"},
      {"header cut", good.substr(0, 7), "an answer cut short"},
      {"payload cut", good.substr(0, good.size() - 1), "an answer cut short"},
      {"too long", good + "x", "more than its answer"},
      {"wrong magic", wrong_magic, "a damaged answer"},
      {"unknown kind", wrong_kind, "a damaged answer"},
      {"failure of two lines", bad_failure, "a damaged answer"},
  };
  for (const auto& c : cases) {
    try {
      unframe_answer(c.answer, "a.svg");
      ADD_FAILURE() << c.name << " was taken";
    } catch (const PortraitError& error) {
      EXPECT_EQ(std::string(error.what()),
                "a.svg: the decoding process sent back " + c.says +
                    "; this is a fault in the builder: report it, with the file")
          << c.name;
    }
  }
}

}  // namespace
}  // namespace portrait
