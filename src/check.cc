/*
 * Proves a generated source against the pieces and layout it was built from, and throws
 * PortraitError as soon as one check fails. The source is lexed once into joined tokens, which
 * feed the run of the program logic, the limit on literal length and the comparison with the
 * tokens a compiler should read. The scan of other clock values comes last and relies on the
 * checks before it: the source already prints itself at its own clock value, so it can serve as
 * the reference for the other printed texts.
 */
#include "check.h"

#include <cstring>

#include "c_literals.h"
#include "cpp_lexer.h"
#include "error.h"

namespace portrait {
namespace {

// A literal's text holds its decoded bytes without quotes until normalized_tokens puts it back in
// quotes. Row and column are those of its first piece, so messages about a joined literal point at
// its start.
struct Normalized {
  std::string text;
  int row, column;
  bool literal = false;  // a run of adjacent string literals, joined and decoded
};

// The tokens a compiler acts on: comments and whitespace gone, directives
// without blanks, adjacent string literals joined into the bytes they stand for.
std::vector<Normalized> joined_tokens(const std::string& source, const std::string& name) {
  std::vector<Normalized> out;
  for (const Token& token : lex_cpp(source, name)) {
    if (token.kind == TokenKind::kWhitespace || token.kind == TokenKind::kComment) continue;
    if (token.kind == TokenKind::kStringLiteral) {
      const std::string bytes = decode_string_literal(token.text, name, token.row, token.column);
      // Skipped whitespace and comments leave no entry, so pieces on different rows still join
      // here. Any other token between two literals is pushed with `literal` false and keeps them
      // apart.
      if (!out.empty() && out.back().literal) {
        out.back().text += bytes;
      } else {
        out.push_back({bytes, token.row, token.column, true});
      }
      continue;
    }
    std::string text = token.text;
    if (token.kind == TokenKind::kDirective) {
      // A directive without its blanks and comments.
      text.clear();
      for (std::size_t i = 0; i < token.text.size(); ++i) {
        if (token.text.compare(i, 2, "/*") == 0) {
          const std::size_t end = token.text.find("*/", i + 2);
          i = end == std::string::npos ? token.text.size() : end + 1;
        } else if (token.text[i] != ' ' && token.text[i] != '\t') {
          text += token.text[i];
        }
      }
    }
    out.push_back({text, token.row, token.column});
  }
  return out;
}

// The joined tokens, with each literal read as append_text reads it.
std::vector<Normalized> normalized_tokens(std::vector<Normalized> tokens) {
  for (Normalized& token : tokens) {
    if (token.literal) token.text = "\"" + kept_text(token.text) + "\"";
  }
  return tokens;
}

// The built-in texts among a program's joined tokens.
BuiltInTexts built_in_texts(const std::vector<Normalized>& tokens, int tail_key,
                            const std::string& name) {
  std::vector<std::string> groups;
  for (const Normalized& token : tokens) {
    if (token.literal) groups.push_back(token.text);
  }
  // Groups are counted after joining, so a text split over many rows is still one. Their order in
  // the source alone decides which text is which.
  if (groups.size() != 4) {
    throw PortraitError(name +
                        ": expected the four literals x, f, the opening and the joint, "
                        "found " +
                        std::to_string(groups.size()) + " string literals");
  }
  BuiltInTexts texts;
  texts.x = groups[0];
  texts.f = groups[1];
  texts.opening_template = groups[2];
  texts.joint_literal = groups[3];
  texts.tail_key = tail_key;
  return texts;
}

// The source position of the byte at `index` of `text`.
std::string where_in(const std::string& name, const std::string& text, std::size_t index) {
  // Rows and columns start at 1. In "ab\ncd" index 4 is the d, at row 2, column 2; an index at or
  // past the end gives the place just after the last byte.
  int row = 1, column = 1;
  for (std::size_t i = 0; i < index && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++row;
      column = 1;
    } else {
      ++column;
    }
  }
  return source_position(name, row, column);
}

// Positions are worked out in the printed text given here, which differs from the source in its
// fill.
void scan_for_trigraphs(const std::string& text, long clock, const std::string& name) {
  const std::size_t trigraph = find_trigraph(text);
  if (trigraph != std::string::npos) {
    throw PortraitError(where_in(name, text, trigraph) + "at clock value " + std::to_string(clock) +
                        " the program would print the trigraph ??" + text[trigraph + 2] +
                        "; change the picture near here");
  }
  const std::size_t splice = text.find("\\\n");
  if (splice != std::string::npos) {
    throw PortraitError(where_in(name, text, splice) +
                        "a backslash ends a line and would splice it; change the picture here");
  }
}

// For each byte of the laid-out source: whether it is a fill cell, which shows the clock (the
// plus marks at either end of a marked fill are not: they never change).
std::vector<bool> fill_bytes(const LayoutRows& rows) {
  std::vector<bool> fill;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) fill.push_back(false);  // the line end
    for (const LayoutRun& run : rows[r]) {
      const std::size_t length = static_cast<std::size_t>(run.length);
      // A marked fill of 6 cells gives one fixed byte, four of fill and one fixed. A marked fill
      // of a single cell takes the other branch and counts as fixed.
      if (run.kind == LayoutRun::kMarkedFill && length >= 2) {
        fill.push_back(false);
        fill.insert(fill.end(), length - 2, true);
        fill.push_back(false);
      } else {
        fill.insert(fill.end(), length, run.kind == LayoutRun::kFill);
      }
    }
  }
  return fill;
}

}  // namespace

// The tail key is not read from the source but passed through as given. The texts come back as
// decoded, before kept_text is applied.
BuiltInTexts read_built_in_texts(const std::string& source, int tail_key, const std::string& name) {
  return built_in_texts(joined_tokens(source, name), tail_key, name);
}

void check_program(const std::string& source, const std::string& program_text,
                   const ProgramPieces& pieces, const Layout& layout, long clock,
                   const std::string& name, bool every_clock_value) {
  const std::vector<Normalized> joined = joined_tokens(source, name);
  BuiltInTexts texts = built_in_texts(joined, layout.tail_key, name);
  // A buffer size of zero in the pieces leaves the default of BuiltInTexts in place.
  if (pieces.buffer_size) texts.buffer_size = pieces.buffer_size;
  const ProgramRun run = run_program_logic(texts, clock);
  if (run.printed != source) {
    // When one text is only the start of the other, this stops at the shorter one's length.
    std::size_t i = 0;
    while (i < source.size() && i < run.printed.size() && source[i] == run.printed[i]) ++i;
    throw PortraitError(where_in(name, source, i) +
                        "the program would not print itself from here on; this is a fault of "
                        "the builder, please report it with the picture");
  }
  for (const Normalized& token : joined) {
    // The tokens still hold decoded bytes here, so an escape counts as what it stands for. A
    // literal of 4095 bytes passes and one of 4096 is refused.
    if (token.literal && token.text.size() > kLongestLiteral) {
      throw PortraitError(source_position(name, token.row, token.column) +
                          "this string literal holds " + std::to_string(token.text.size()) +
                          " bytes, more than the " + std::to_string(kLongestLiteral) +
                          " a C compiler must accept; this is a fault of the builder, please "
                          "report it with the picture");
    }
  }
  if (run.program_text != program_text) {
    throw PortraitError(name +
                        ": the program's text read back differs from the one laid out; "
                        "this is a fault of the builder, please report it with the picture");
  }

  // The source must say to a compiler what the logic says.
  std::vector<std::string> expected;
  for (const std::string& header : pieces.headers) expected.push_back("#include" + header);
  for (const ProgramToken& token : pieces.opening_tokens) expected.push_back(token.text);
  // x and f come from the source itself, so comparing them tests their place among the tokens. The
  // opening and joint literals below come from the layout, so their content is tested too.
  expected.push_back("\"" + kept_text(texts.x) + "\"");
  for (const ProgramToken& token : pieces.joint_tokens) expected.push_back(token.text);
  expected.push_back("\"" + kept_text(texts.f) + "\"");
  for (const ProgramToken& token : pieces.tail_tokens) {
    switch (token.kind) {
      case ProgramToken::kCode:
        expected.push_back(token.text);
        break;
      case ProgramToken::kOpeningLiteral:
        expected.push_back("\"" + layout.opening + "\"");
        break;
      case ProgramToken::kJointLiteral:
        expected.push_back("\"" + layout.joint + "\"");
        break;
      case ProgramToken::kTailKey:
        expected.push_back(std::to_string(layout.tail_key));
        break;
    }
  }
  const auto actual = normalized_tokens(joined);
  // Running to the longer of the two lists catches a missing or an extra token as well as a
  // changed one.
  for (std::size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
    if (i >= expected.size() || i >= actual.size() || expected[i] != actual[i].text) {
      // If the source runs out of tokens, the last one gives the position; there is one, as four
      // literals were found above.
      const Normalized& at = i < actual.size() ? actual[i] : actual.back();
      throw PortraitError(source_position(name, at.row, at.column) +
                          "the layout changes what the compiler reads here ('" +
                          (i < actual.size() ? actual[i].text.substr(0, 20) : "") + "' for '" +
                          (i < expected.size() ? expected[i].substr(0, 20) : "") +
                          "'); this is a fault of the builder, please report it with the picture");
    }
  }

  // Every clock value: the same text but for the fill, and nothing a compiler
  // would read as a trigraph or a line splice.
  if (!every_clock_value) return;
  std::vector<bool> fill = fill_bytes(layout.rows);
  // A source with a line end after its last row has one byte more than its rows.
  if (fill.size() != source.size() && fill.size() + 1 != source.size()) {
    throw PortraitError(name + ": the source has " + std::to_string(source.size()) +
                        " bytes where its layout has " + std::to_string(fill.size()) +
                        "; this is a fault of the builder, please report it with the picture");
  }
  // The extra byte, if there is one, counts as fixed and so must stay the same at other clock
  // values.
  fill.resize(source.size(), false);
  // The stretches between fill cells, compared whole.
  std::vector<std::pair<std::size_t, std::size_t>> fixed;
  // For flags false, false, true, true, false this gives the stretches (0, 2) and (4, 1); a fill
  // cell at `i` gives an empty stretch, which is dropped.
  for (std::size_t i = 0; i < fill.size();) {
    std::size_t end = i;
    while (end < fill.size() && !fill[end]) ++end;
    if (end > i) fixed.emplace_back(i, end - i);
    i = end + 1;
  }
  run_program_logic_at_clocks(texts, 0, 1024, [&](long t, const std::string& printed) {
    // The lengths must agree first, since the comparison below reads the printed text at offsets
    // taken from the source.
    if (printed.size() != source.size()) {
      throw PortraitError(name + ": at clock value " + std::to_string(t) +
                          " the program prints a text of another length; this is a fault of the "
                          "builder, please report it with the picture");
    }
    for (const auto& [start, length] : fixed) {
      if (std::memcmp(printed.data() + start, source.data() + start, length) == 0) continue;
      // The search needs no bound: memcmp has just found a difference within this stretch.
      std::size_t i = start;
      while (printed[i] == source[i]) ++i;
      throw PortraitError(where_in(name, source, i) + "at clock value " + std::to_string(t) +
                          " the program prints another byte here, where there is no fill; this "
                          "is a fault of the builder, please report it with the picture");
    }
    // Fill is free to change, so it can form a trigraph or splice with its neighbours at one clock
    // value and not at another; each printed text is therefore scanned.
    scan_for_trigraphs(printed, t, name);
  });
}

}  // namespace portrait
