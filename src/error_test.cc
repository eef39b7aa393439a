#include "error.h"

#include <gtest/gtest.h>

namespace portrait {
namespace {

using namespace std::string_literals;

TEST(Printable, EscapesWhatATerminalWouldActOnAndKeepsText) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"pictures/logo.png", "pictures/logo.png"},
      {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x99\x82",
       "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x99\x82"},
      {"back\\slash", "back\\slash"},
      {"\033]0;owned\007\033[2J", "\\x1B]0;owned\\x07\\x1B[2J"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"nul\0end"s, "nul\\x00end"},
      {"del\x7F", "del\\x7F"},
      {"\x9B"
       "31m",
       "\\x9B31m"},  // a lone C1 byte, not UTF-8
      {"\xC2\x9B"
       "31m",
       "\\xC2\\x9B31m"},                                        // C1 CSI, as UTF-8
      {"abc\xE2\x80\xAEgnp.exe", "abc\\xE2\\x80\\xAEgnp.exe"},  // right-to-left override
      {"\xE2\x80\xA8", "\\xE2\\x80\\xA8"},                      // line separator
      {"\xC0\xAF", "\\xC0\\xAF"},                               // overlong '/'
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                      // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},             // past U+10FFFF
      {"cut \xE6\x97", "cut \\xE6\\x97"},                       // a sequence cut short
      {"\xFF\xFE", "\\xFF\\xFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(printable(c.text), c.shown);
    EXPECT_EQ(printable(c.shown), c.shown);  // shown once is shown the same again
  }
}

TEST(Printable, ShowsTheNameInASourcePosition) {
  EXPECT_EQ(source_position("a\033b.txt", 3, 7), "a\\x1Bb.txt:3:7: ");
}

}  // namespace
}  // namespace portrait
