/*
 * Drives the program's logic through the references that logic_by_name hands out and compares the
 * bytes it leaves behind. The helper append sets the cursor and key for append_text and reads back
 * what was stored, while render lays out text, picture and tail in the source buffer for
 * render_picture and reads the output buffer. Both put the logic's shared static state back to
 * zero first, because one test's cursors, flags and counters would otherwise reach the next. The
 * RunProgram tests go through the whole program instead, giving it built-in texts and a clock and
 * checking the assembled text and the printed picture.
 */
#include "program_logic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "error.h"

namespace {

// The object is const, but its members are references and pointers, so assigning through them
// still changes the logic's own variables.
const portrait::LogicByName l = portrait::logic_by_name();

// Runs append_text on `text` (which may hold zero bytes) from a fresh buffer.
std::string append(const std::string& text, int key) {
  // The reset also zeroes the cursor, so source_cursor has to be pointed at the buffer again
  // before append_text may write.
  portrait::reset_program_logic();
  static char storage[256];
  std::memset(storage, 0, sizeof storage);
  // The text must be shorter than 256 bytes: the zeros left behind it are the terminator
  // append_text stops at.
  std::memcpy(storage, text.data(), text.size());
  l.source_cursor = l.source_buffer;
  l.text_key = key;
  l.append_text(storage);
  // The result is cut by the cursor and not at the first zero, so a byte that the key turned into
  // zero is still part of it.
  return std::string(l.source_buffer, l.source_cursor);
}

// One text, the key it is appended under, and the exact bytes expected in the source buffer;
// `what` labels a failure.
struct AppendCase {
  const char* what;
  std::string text;
  int key;
  std::string stored;
};

// Bytes between two plus signs are dropped, as are blanks, control bytes and bytes from 0x80 up;
// what remains is XORed with the key. In the plus-before-key case the key is 43 ^ 97 = 74, so 'a'
// is stored as '+' without opening a stretch, "+b+" is skipped, and 'c' becomes 99 ^ 74 = 41.
TEST(AppendText, KeepsTheTextWithoutItsLayout) {
  const AppendCase cases[] = {
      {"plus stretch", "a+bc+d", 0, "ad"},
      {"empty stretch", "a++d", 0, "ad"},
      {"stretch holds anything but a plus", "a+ !*\"\x80+d", 0, "ad"},
      {"blanks, control and high bytes", std::string("a b\t\nc\x01\x7f\x80\xff", 10), 0, "abc\x7f"},
      {"the same bytes go under a key", std::string("a b\t\nc\x80\xff", 8), 3,
       std::string{'a' ^ 3, 'b' ^ 3, 'c' ^ 3}},
      {"plus tested before the key", "a+b+c", '+' ^ 'a', std::string{'+', 'c' ^ ('+' ^ 'a')}},
      {"only the low 8 bits of the key", "abc", 0x105, std::string{'a' ^ 5, 'b' ^ 5, 'c' ^ 5}},
      {"a byte equal to the key is stored as zero", "a", 'a', std::string(1, '\0')},
      {"empty text", "", 7, ""},
      {"unpaired plus ends the text", "ab+cd", 0, "ab"},
      {"unpaired plus does not read past the end", std::string("ab+cd\0+ef", 9), 0, "ab"},
  };
  for (const AppendCase& c : cases) {
    EXPECT_EQ(append(c.text, c.key), c.stored) << c.what;
  }
}

// The cursor stays just past the last stored byte, so consecutive calls join without a gap and an
// empty text moves nothing.
TEST(AppendText, JoinsConsecutiveTextsAndStoresNoTerminator) {
  portrait::reset_program_logic();
  l.source_cursor = l.source_buffer;
  l.append_text("ab");
  l.append_text("");
  l.append_text("c d");
  EXPECT_EQ(std::string(l.source_buffer, l.source_cursor), "abcd");
  EXPECT_EQ(*l.source_cursor, '\0');
}

// Renders `picture` over the program text `text`; the tail after the picture
// bytes is `after`, as in the program, where the tail follows the picture.
std::string render(const std::string& text, const std::string& picture,
                   const std::string& after = "", char p0 = 'A', char p1 = 'B') {
  // After the reset the text must stay under 5000 bytes, or the picture would overwrite its end.
  portrait::reset_program_logic();
  std::memcpy(l.source_buffer, text.data(), text.size());
  char* begin = l.source_buffer + 5000;  // zeros follow the text, as in the program
  std::memcpy(begin, picture.data(), picture.size());
  std::memcpy(begin + picture.size(), after.data(), after.size());
  l.picture_begin = begin;
  l.picture_end = begin + picture.size();
  // The first two output bytes are the palette that fill runs draw from, so the picture starts at
  // the third.
  l.output_buffer[0] = p0;
  l.output_buffer[1] = p1;
  l.output_cursor = l.output_buffer + 2;
  l.render_picture();
  // Reading as a C string ends the result at the first zero byte, which is why a run copied from
  // beyond the text adds nothing to it.
  return std::string(l.output_buffer + 2);
}

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// A picture byte holds both the kind of a run and its length: 33 ends a line, 42 is a plus mark,
// 35 is one fill, 44 one blank and 93 one code slot. The ranges adjoin, so fill(n) works for n
// from 1 to 7, as fill(8) would be 42, and blank(n) must stay below 50, where it would equal
// code(1).
const int kLineEnd = 33, kPlus = 42;
int code(int n) { return 92 + n; }
int blank(int n) { return 43 + n; }
int fill(int n) { return 34 + n; }

// 97 is five slots: four copy s="a, and the last closes the literal because a line end follows.
// After one blank, 96 is four slots, a reopening quote, bc and a closing quote. The final 95
// reopens the literal, copies the text's own quote and then the semicolon, which gives "";.
TEST(RenderPicture, WorkedExample) {
  EXPECT_EQ(render("s=\"abcdef\";", bytes({97, 33, 44, 96, 33, 97, 33, 95, 33})),
            "s=\"a\"\n \"bc\"\n\"def\"\n\"\";\n");
}

// `after` is last and has a default, so that cases where the byte behind the picture doesn't
// matter can leave it out.
struct RenderCase {
  const char* what;
  std::string text, picture, expected;
  std::string after = "";
};

TEST(RenderPicture, QuoteRulesAndRunKinds) {
  const RenderCase cases[] = {
      {"empty picture", "abc", "", ""},
      {"outside a literal every slot copies", "ab;cd", bytes({code(2), kLineEnd, code(3)}),
       "ab\n;cd"},
      {"blank, fill and plus runs", "ab", bytes({code(1), blank(3), fill(2), kPlus, code(1)}),
       "a   BA+b"},
      {"first run of a line between line ends: quote, n-2 bytes, quote", "\"abcdef\"",
       bytes({code(2), kLineEnd, code(4), kLineEnd, code(3)}), "\"\"\n\"ab\"\n\"cd"},
      {"one slot inside a literal before a line end writes one quote", "\"abc\"",
       bytes({code(3), kLineEnd, code(1), kLineEnd, code(4)}), "\"a\"\n\"\n\"bc\""},
      {"no closing quote when anything stands before the line end", "\"abcdef",
       bytes({code(3), blank(1), kLineEnd, code(2)}), "\"ab \n\"c"},
      {"picture byte 34 writes nothing and blocks the closing quote", "\"abcdef",
       bytes({code(3), 34, kLineEnd, code(2)}), "\"ab\n\"c"},
      {"line start survives blanks, fill, plus marks and line ends", "\"abcdef",
       bytes({code(3), kLineEnd, kLineEnd, blank(1), fill(1), kPlus, code(3)}), "\"a\"\n\n B+\"bc"},
      {"a copied quote opening at a line end gets no closing quote", "a\"bc\"",
       bytes({code(2), kLineEnd, code(4)}), "a\"\n\"bc\""},
      {"the text's closing quote at a line end leaves an empty piece", "\"ab\";",
       bytes({code(4), kLineEnd, code(3)}), "\"ab\"\n\"\";"},
      {"an escaped quote flips the flag like any other", "\"\\\"ab\"",
       bytes({code(4), kLineEnd, code(2)}), "\"\\\"a\nb\""},
      {"the last picture byte looks at the tail's first byte", "\"abc", bytes({code(3)}), "\"a\"",
       std::string(1, kLineEnd)},
      {"a control byte writes nothing and does not end the walk", "ab",
       bytes({code(1), 1, code(1)}), "ab"},
      {"runs past the text copy zero bytes, which end the text", "ab", bytes({code(4)}), "ab"},
  };
  for (const RenderCase& c : cases) {
    EXPECT_EQ(render(c.text, c.picture, c.after), c.expected) << c.what;
  }
}

// The alternation is one count over the whole picture: the runs of 1, 1 and 3 draw Q, P, then QPQ,
// and a line end doesn't restart it.
TEST(RenderPicture, FillAlternatesFromTheSecondPaletteByteAcrossLines) {
  EXPECT_EQ(render("", bytes({fill(1), kLineEnd, fill(1), kLineEnd, fill(3)}), "", 'P', 'Q'),
            "Q\nP\nQPQ");
}

// This picture ends inside the literal with one fill drawn, so there is state left over that the
// second rendering must not see.
TEST(RenderPicture, StartsAfreshEachTime) {
  const std::string picture = bytes({code(2), kLineEnd, fill(1), code(2)});
  const std::string first = render("\"abc\"", picture);
  EXPECT_EQ(render("\"abc\"", picture), first);
}

// In f, '$' is 36, two fills, '!' ends the line and '#' is 35, one fill. At clock 92 the second
// palette byte is '>' and the first is 'X', hence ">X" and then ">". Adding 7 * 1024 to the clock
// gives the same palette. The last newline is the one puts adds.
TEST(RunProgram, PaletteFollowsTheClock) {
  portrait::BuiltInTexts texts;
  texts.f = "$!#";  // two fill characters, a line end, one more
  struct {
    long clock;
    std::string printed;
  } cases[] = {
      {0, "<<\n<\n"},
      {92, ">X\n>\n"},
      {1023, "]]\n]\n"},
      {92 + 1024 * 7, ">X\n>\n"},
  };
  for (const auto& c : cases) {
    const portrait::ProgramRun run = portrait::run_program_logic(texts, c.clock);
    EXPECT_EQ(run.printed, c.printed) << "clock " << c.clock;
    EXPECT_EQ(run.exit_status, 0) << "a successful print exits 0";
  }
}

// The range crosses 1024, and its end is excluded, so seven runs are expected. '_' is 95, three
// code slots, which copy "oab" from the start of the program text.
TEST(RunProgram, RunsAtEachClockValueAsAFreshProcessWould) {
  portrait::BuiltInTexts texts;
  texts.opening_template = "o";
  texts.x = "ab";
  texts.f = "$!#_";  // two fill characters, a line end, one more, then code
  texts.tail_key = 3;
  std::vector<long> clocks;
  portrait::run_program_logic_at_clocks(
      texts, 1020, 1027, [&](long clock, const std::string& printed) {
        clocks.push_back(clock);
        EXPECT_EQ(printed, portrait::run_program_logic(texts, clock).printed) << "clock " << clock;
      });
  EXPECT_EQ(clocks, (std::vector<long>{1020, 1021, 1022, 1023, 1024, 1025, 1026}));
}

TEST(RunProgram, RefusesTextsTheBuffersCannotHoldBeforeAnyRun) {
  portrait::BuiltInTexts texts;
  // x goes into the program text twice, plain and as the tail, so 6000 bytes need at least 12000.
  texts.x = std::string(6000, 'x');
  int runs = 0;
  EXPECT_THROW(portrait::run_program_logic_at_clocks(texts, 0, 1024,
                                                     [&](long, const std::string&) { ++runs; }),
               portrait::PortraitError);
  EXPECT_EQ(runs, 0);
}

// The pieces are op, xy, j, the picture byte and x again under key 1, where 'x' becomes 'y' and
// 'y' becomes 'x'. The picture therefore begins at 2 + 2 + 1 = 5, and its single slot prints the
// text's first byte.
TEST(RunProgram, AssemblesFivePiecesWithTheTailUnderTheKey) {
  portrait::BuiltInTexts texts;
  texts.opening_template = "o p";
  texts.x = "xy";
  texts.joint_literal = "j";
  texts.f = "]";  // one code slot
  texts.tail_key = 1;
  const portrait::ProgramRun run = portrait::run_program_logic(texts, 0);
  EXPECT_EQ(run.program_text, std::string("opxyj]") + char('x' ^ 1) + char('y' ^ 1));
  EXPECT_EQ(run.picture_begin, 5u);
  EXPECT_EQ(run.picture_end, 6u);
  EXPECT_EQ(run.printed, "o\n");
}

}  // namespace
