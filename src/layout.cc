#include "layout.h"

#include <algorithm>
#include <optional>

#include "buffer_size.h"
#include "cpp_lexer.h"
#include "encoding.h"
#include "error.h"

namespace portrait {
namespace {

// A layout attempt that cannot go on; the search may try other lengths.
struct LayoutFailure {
  std::string rule;
  int row, column;
  bool out_of_room;          // the picture ran out of code cells
  std::size_t short_by = 0;  // how many code cells it lacks, when known
};

enum class BreakKind { kBlank, kFill, kLineEnd, kEnd };

// The bound of the program's buffers: what the logic was given, or the least.
std::size_t program_buffer_size(const ProgramPieces& pieces) {
  return pieces.buffer_size ? pieces.buffer_size : kLeastBufferSize;
}
// One string literal of the program text and where it stands.
struct LiteralSpan {
  std::size_t bytes = 0;
  int first_row = 0, last_row = 0;  // 1-based
};

// Walks the picture cell by cell while the program text is written into its
// code cells, deciding what every break between code runs becomes.
struct Layouter {
  LayoutRows rows;
  std::size_t row = 0, run = 0;
  int used = 0;             // slots taken in the current code run
  bool line_start = false;  // a line end has passed and no code run since
  bool in_literal = false;  // parity of the double quotes written so far
  bool in_comment = false;
  bool in_directive = false;
  bool separated = true;    // nothing but a break or a comment since the last token
  bool blank_pads = false;  // blanks may pad the text (the tail's key makes them)
  bool at_end = false;
  bool last_filled_in_literal = false;  // the renderer's flag when the last byte was copied
  int nudges = 0;
  std::size_t code_cells = 0;
  int longest_code_run = 0;
  std::string text;
  std::string words;
  std::size_t word_index = 0;

  std::size_t last_code_run(std::size_t r) const {
    for (std::size_t i = rows[r].size(); i-- > 0;) {
      if (rows[r][i].kind == LayoutRun::kCode) return i;
    }
    return rows[r].size();
  }
  bool before_first_code_run(std::size_t r, std::size_t i) const {
    for (std::size_t j = 0; j < i; ++j) {
      if (rows[r][j].kind == LayoutRun::kCode) return false;
    }
    return true;
  }
  int column() const {
    int c = 1;
    for (std::size_t i = 0; i < run && row < rows.size() && i < rows[row].size(); ++i) {
      c += rows[row][i].length;
    }
    return c + used;
  }
  [[noreturn]] void fail(const std::string& rule, bool out_of_room = false) const {
    throw LayoutFailure{rule, static_cast<int>(row) + 1, column(), out_of_room};
  }
  [[noreturn]] void fail_out_of_room() const {
    fail("the picture has too few code cells for the program text (it has " +
             std::to_string(code_cells) + "); draw it larger or with more code",
         true);
  }

  // Decides what a blank or fill run becomes in the current context.
  void realize_break(LayoutRun& r, bool leading) {
    if (r.kind != LayoutRun::kFill) return;
    if (in_comment) return;
    if (in_literal && !leading && static_cast<std::size_t>(r.length) >= kShortestShownFill) {
      r.kind = LayoutRun::kMarkedFill;
      return;
    }
    r.kind = LayoutRun::kBlank;
    nudges += r.length;
  }

  // Moves to the next free code slot, realizing the breaks on the way.
  void seek_slot() {
    while (!at_end) {
      auto& runs = rows[row];
      if (run < runs.size() && runs[run].kind == LayoutRun::kCode) {
        if (used < runs[run].length) {
          // A one-slot row inside a literal would write a lone quote.
          if (used == 0 && in_literal && line_start && run == last_code_run(row) &&
              runs[run].length == 1 && row + 1 < rows.size()) {
            runs[run].kind = LayoutRun::kBlank;
            ++nudges;
            continue;
          }
          return;
        }
        line_start = false;
        ++run;
        used = 0;
        separated = true;
        continue;
      }
      if (run < runs.size()) {
        realize_break(runs[run], before_first_code_run(row, run));
        separated = true;
        ++run;
        continue;
      }
      if (row + 1 == rows.size()) {
        at_end = true;
        return;
      }
      if (in_directive) fail("an include line needs its whole line");
      ++row;
      run = 0;
      used = 0;
      line_start = true;
      separated = true;
    }
  }

  bool slot_is_quote() const {
    if (!in_literal) return false;
    if (used == 0 && line_start) return true;
    return run == last_code_run(row) && used == rows[row][run].length - 1 && row + 1 < rows.size();
  }

  // Writes one byte of program text into the next slot.
  void put(char c) {
    for (;;) {
      seek_slot();
      if (at_end) fail_out_of_room();
      if (!slot_is_quote()) break;
      ++used;
    }
    text += c;
    ++used;
    separated = false;
    last_filled_in_literal = in_literal;
    if (c == '"') in_literal = !in_literal;
  }
  void put(const std::string& s) {
    for (char c : s) put(c);
  }

  // Bytes that fit in the current code run before its break; slots the quote
  // rule takes are passed over.
  int room() {
    for (;;) {
      seek_slot();
      if (at_end) return 0;
      const LayoutRun& r = rows[row][run];
      int slots = r.length - used;
      if (in_literal && used == 0 && line_start) --slots;
      if (in_literal && run == last_code_run(row) && row + 1 < rows.size()) --slots;
      if (slots > 0) return slots;
      used = r.length;
    }
  }
  BreakKind break_after() {
    seek_slot();
    if (at_end) return BreakKind::kEnd;
    if (run == last_code_run(row)) {
      return row + 1 < rows.size() ? BreakKind::kLineEnd : BreakKind::kEnd;
    }
    for (std::size_t i = run + 1; rows[row][i].kind != LayoutRun::kCode; ++i) {
      if (rows[row][i].kind == LayoutRun::kFill) return BreakKind::kFill;
    }
    return BreakKind::kBlank;
  }
  bool run_is_fresh() {
    seek_slot();
    return !at_end && used == 0;
  }

  // Turns the rest of the current code run into blank cells. When that would
  // make a slot filled inside a literal the last before a line end, where the
  // renderer writes a closing quote instead, it pads with a blank instead.
  void shrink_run() {
    seek_slot();
    if (at_end) fail_out_of_room();
    auto& runs = rows[row];
    if (last_filled_in_literal && run == last_code_run(row) &&
        (used > 0 || !before_first_code_run(row, run))) {
      if (!blank_pads) fail("a literal would end a line where the quote rule cannot close it");
      put(' ');
      return;
    }
    const int rest = runs[run].length - used;
    if (used == 0) {
      runs[run].kind = LayoutRun::kBlank;
    } else {
      runs[run].length = used;
      runs.insert(runs.begin() + static_cast<long>(run) + 1, LayoutRun{LayoutRun::kBlank, rest});
    }
    nudges += rest;
  }

  char next_word_char() {
    const char c = words[word_index % words.size()];
    ++word_index;
    return c;
  }
  // Fills `count` slots with padding: comment words inside a comment, blanks elsewhere.
  void pad(int count) {
    for (int i = 0; i < count; ++i) put(in_comment ? next_word_char() : ' ');
  }
  // Fills the rest of the current run, so that the text goes on after its break:
  // a run's edge moves by a cell or three, or a comment keeps a longer edge.
  void pad_to_break() {
    const int r = room();
    if (in_comment) {
      pad(r);
    } else if (!in_literal && r >= 4 && break_after() != BreakKind::kFill) {
      open_comment();
      pad(r - 4);
      close_comment();
    } else if (in_literal && blank_pads) {
      pad(r);
    } else if (r > 0) {
      shrink_run();
    }
  }

  void open_comment() {
    put("/*");
    in_comment = true;
  }
  void close_comment() {
    put("*/");
    in_comment = false;
    separated = true;
  }

  // Closes a comment opened for fill or padding as soon as the next atom can
  // follow it; the comment may end just before a break, the atom after it.
  void leave_comment(std::size_t next_size) {
    while (in_comment) {
      const int r = room();
      if (at_end) fail("the picture ends inside a comment", true);
      const BreakKind b = break_after();
      const int after = static_cast<int>(next_size) + (b == BreakKind::kFill ? 2 : 0);
      if (r >= 2 + after) {
        close_comment();
      } else if (r >= 2 && b != BreakKind::kFill) {
        pad(r - 2);
        close_comment();
      } else {
        pad(r);
      }
    }
  }

  // Writes one indivisible piece of text (a token, a quote, an escape).
  // `code_after` says whether code follows it, where fill needs a comment.
  void place_atom(const std::string& atom, bool needs_separation, bool code_after) {
    if (static_cast<int>(atom.size()) > longest_code_run) {
      fail("no code run is long enough for '" + atom + "' (" + std::to_string(atom.size()) +
           " cells); give the picture wider runs of code");
    }
    int fruitless = 0;
    for (;;) {
      leave_comment(atom.size());
      const int r = room();
      if (at_end) fail_out_of_room();
      const BreakKind b = break_after();
      const bool separate = needs_separation && !separated;
      const int need = (separate ? (blank_pads ? 1 : 4) : 0) + static_cast<int>(atom.size());
      const bool opens_literal = atom == "\"" && !in_literal;
      bool fits = need <= r;
      if (fits && b == BreakKind::kFill && code_after) fits = need + 2 <= r;
      if (fits && opens_literal && need == r && b == BreakKind::kLineEnd) fits = false;
      if (fits) {
        if (separate) {
          if (blank_pads) {
            put(' ');
          } else {
            put("/**/");
            separated = true;
          }
        }
        put(atom);
        return;
      }
      if (!in_literal && r >= 2 && (b == BreakKind::kFill || !blank_pads)) {
        open_comment();
        pad(rows[row][run].length - used);
        continue;
      }
      if (run_is_fresh() && ++fruitless > 400) {
        fail("no code run is long enough for '" + atom + "'", true);
      }
      pad_to_break();
    }
  }

  // Places the rest of an include line so that it ends exactly at a line end;
  // false when it does not fit from here.
  bool try_directive(const std::string& header) {
    const std::vector<std::string> atoms = {"*/", "#", "include", header};
    const int nudges_before = nudges;
    try {
      for (std::size_t i = 0; i < atoms.size(); ++i) {
        const int r = room();
        if (at_end || static_cast<int>(atoms[i].size()) > r) return false;
        put(atoms[i]);
        if (nudges != nudges_before) return false;
        if (i == 0) in_comment = false;
        if (i == 1) in_directive = true;
      }
    } catch (const LayoutFailure&) {
      return false;
    }
    // The include line must end its row. What follows it on the row, a cell
    // or two may turn blank; more is held by a comment closed on the same row.
    if (row + 1 >= rows.size()) return false;
    const std::size_t last = last_code_run(row);
    int rest = rows[row][run].length - used;
    for (std::size_t i = run + 1; i <= last && i < rows[row].size(); ++i) {
      if (rows[row][i].kind == LayoutRun::kCode) rest += rows[row][i].length;
    }
    if (rest <= 2) {
      auto& runs = rows[row];
      for (std::size_t i = run + 1; i < runs.size(); ++i) {
        if (runs[i].kind == LayoutRun::kCode) {
          runs[i].kind = LayoutRun::kBlank;
          nudges += runs[i].length;
        }
      }
      if (used < runs[run].length) shrink_run();
    } else {
      if (rows[row][run].length - used < 2 || rows[row][last].length < 2) return false;
      try {
        open_comment();
        pad(rest - 4);
        close_comment();
      } catch (const LayoutFailure&) {
        return false;
      }
      if (nudges != nudges_before || run != last || used != rows[row][run].length) return false;
    }
    in_directive = false;
    return true;
  }
};

LayoutRows picture_rows(const Picture& picture) {
  LayoutRows rows;
  for (const auto& cells : picture.rows) {
    std::vector<LayoutRun> runs;
    for (Cell cell : cells) {
      const LayoutRun::Kind kind = cell == Cell::kCode   ? LayoutRun::kCode
                                   : cell == Cell::kFill ? LayoutRun::kFill
                                                         : LayoutRun::kBlank;
      if (!runs.empty() && runs.back().kind == kind) {
        ++runs.back().length;
      } else {
        runs.push_back({kind, 1});
      }
    }
    while (!runs.empty() && runs.back().kind != LayoutRun::kCode) runs.pop_back();
    rows.push_back(std::move(runs));
  }
  return rows;
}

// Drops what follows the last code run of each row: nothing may stand before a line end.
void trim_rows(LayoutRows& rows) {
  for (auto& runs : rows) {
    while (!runs.empty() && runs.back().kind != LayoutRun::kCode) runs.pop_back();
  }
}

// The failure as the user reads it: where, then what.
std::string describe(const LayoutFailure& failure) {
  if (failure.row == 0) return failure.rule;
  return "row " + std::to_string(failure.row) + ", column " + std::to_string(failure.column) +
         ": " + failure.rule;
}

// The string literals of the laid-out text, with their length once adjacent
// literals are joined: text bytes and the blanks and fill between code runs,
// from an opening double quote to its closing one, the quotes the renderer
// writes at line ends left out. Escapes count as written, which is never less.
std::vector<LiteralSpan> string_literals(const LayoutRows& rows, const std::string& text) {
  std::vector<LiteralSpan> literals;
  LiteralSpan current;
  std::size_t next = 0;
  bool in_literal = false;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<LayoutRun>& runs = rows[r];
    std::size_t last_code = runs.size();
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (runs[i].kind == LayoutRun::kCode) last_code = i;
    }
    const bool line_end_follows = r + 1 < rows.size();
    bool line_start = true;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const LayoutRun& run = runs[i];
      if (run.kind != LayoutRun::kCode) {
        if (in_literal && !line_start) current.bytes += static_cast<std::size_t>(run.length);
        continue;
      }
      for (int k = run.length; k >= 1; --k) {
        if (in_literal &&
            ((k == run.length && line_start) || (k == 1 && i == last_code && line_end_follows))) {
          continue;  // a quote of the renderer's, closing or reopening the literal
        }
        const char c = next < text.size() ? text[next++] : '\0';
        if (c == '"') {
          if (in_literal) {
            current.last_row = static_cast<int>(r) + 1;
            literals.push_back(current);
          } else {
            current = LiteralSpan{0, static_cast<int>(r) + 1, 0};
          }
          in_literal = !in_literal;
        } else if (in_literal) {
          ++current.bytes;
        }
      }
      line_start = false;
    }
  }
  return literals;
}

// The failure of a layout whose literal is longer than a C compiler must accept.
LayoutFailure literal_failure(const LiteralSpan& literal) {
  return {"rows " + std::to_string(literal.first_row) + " to " + std::to_string(literal.last_row) +
              " hold a string literal of " + std::to_string(literal.bytes) +
              " bytes, more than the " + std::to_string(kLongestLiteral) +
              " a C compiler must accept; draw them with fewer blank and fill cells between "
              "their code cells",
          0, 0, false};
}

struct Trial {
  Layout layout;
  std::size_t tail_core = 0;  // tail bytes before the padding at its end
  std::size_t minimal_picture_bytes = 0;
  std::vector<LiteralSpan> literals;  // x's, f's, then the tail's
};

// Writes one code token, apart from the one before it where they would run together.
void place_token(Layouter& l, const std::string& token, std::string& previous) {
  l.place_atom(token, needs_separation(previous, token), true);
  previous = token;
}

// Writes a string literal of the tail whose content is `bytes`. A byte that
// the stored x could not hold under the key, and the double quote (which would
// upset the renderer's count of quotes), are spelt as octal escapes.
void place_literal(Layouter& l, const std::string& bytes, int key) {
  l.place_atom("\"", false, false);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    std::string atom(1, bytes[i]);
    if (c == '"' || c == '\\' || !is_storable_byte(c ^ key)) {
      const bool digit_follows = i + 1 < bytes.size() && bytes[i + 1] >= '0' && bytes[i + 1] <= '7';
      atom = "\\";
      if (digit_follows || c >= 64) atom += static_cast<char>('0' + (c >> 6));
      if (digit_follows || c >= 8) atom += static_cast<char>('0' + ((c >> 3) & 7));
      atom += static_cast<char>('0' + (c & 7));
    }
    l.place_atom(atom, false, false);
  }
  l.place_atom("\"", false, true);
}

// Fills the picture's last code slots once the tail's code is written.
void finish_tail(Layouter& l) {
  // Count the slots left.
  Layouter probe = l;
  int remaining = 0;
  while (true) {
    const int r = probe.room();
    if (probe.at_end) break;
    remaining += r;
    probe.used += r;
  }
  if (remaining == 0) return;
  if (remaining < 4) {
    l.pad(remaining);
    return;
  }
  // A closing comment keeps the picture's edges; it ends in the last run that
  // can hold its "*/".
  int after_close = 0;
  for (std::size_t r = l.rows.size(); r-- > 0;) {
    bool found = false;
    for (std::size_t i = l.rows[r].size(); i-- > 0;) {
      const LayoutRun& run = l.rows[r][i];
      if (run.kind != LayoutRun::kCode) continue;
      if (run.length >= 2) {
        found = true;
        break;
      }
      after_close += run.length;
    }
    if (found) break;
  }
  while (l.room() < 2 && remaining > after_close + 4) {
    remaining -= l.room();
    l.pad(l.room());
  }
  if (remaining < after_close + 4) {
    l.pad(remaining);
    return;
  }
  l.open_comment();
  l.pad(remaining - after_close - 4);
  l.close_comment();
  l.pad(after_close);
}

// Lays out everything after the opening for given lengths of x and f.
Trial lay_out_rest(const Layouter& after_opening, const ProgramPieces& pieces, int key,
                   std::size_t x_length, std::size_t f_length) {
  Layouter l = after_opening;
  l.put('"');  // opens x's literal
  const std::string opening = l.text;
  for (std::size_t i = 0; i < x_length; ++i) l.put('x');
  const std::size_t joint_begin = l.text.size();
  l.place_atom("\"", false, true);
  for (const ProgramToken& token : pieces.joint_tokens) {
    l.place_atom(token.text, false, true);
  }
  l.place_atom("\"", false, false);
  const std::string joint = l.text.substr(joint_begin);
  for (std::size_t i = 0; i < f_length; ++i) l.put('f');

  const std::size_t tail_begin = l.text.size();
  l.blank_pads = true;
  l.place_atom("\"", false, true);
  std::string previous = "\"";
  for (const ProgramToken& token : pieces.tail_tokens) {
    switch (token.kind) {
      case ProgramToken::kCode:
        place_token(l, token.text, previous);
        break;
      case ProgramToken::kOpeningLiteral:
        place_literal(l, opening, key);
        previous = "\"";
        break;
      case ProgramToken::kJointLiteral:
        place_literal(l, joint, key);
        previous = "\"";
        break;
      case ProgramToken::kTailKey:
        place_token(l, std::to_string(key), previous);
        break;
    }
  }
  if (l.in_comment) l.leave_comment(0);
  Trial trial;
  trial.tail_core = l.text.size() - tail_begin;
  finish_tail(l);
  l.seek_slot();
  if (!l.at_end) l.fail("the picture has code cells left over", false);
  trim_rows(l.rows);

  trial.layout.rows = l.rows;
  trial.layout.opening = opening;
  trial.layout.joint = joint;
  trial.layout.tail = l.text.substr(tail_begin);
  trial.layout.tail_key = key;
  trial.layout.picture_bytes = f_length;
  trial.layout.nudged_cells = l.nudges;
  trial.minimal_picture_bytes = minimal_picture_length(l.rows);
  trial.literals = string_literals(l.rows, l.text);
  return trial;
}

// Lays out the opening: a comment and an include line per header, then the declarations.
Layouter lay_out_opening(const Picture& picture, const ProgramPieces& pieces,
                         const LayoutOptions& options) {
  Layouter l;
  l.rows = picture_rows(picture);
  l.code_cells = count_cells(picture, Cell::kCode);
  for (const auto& runs : l.rows) {
    for (const LayoutRun& run : runs) {
      if (run.kind == LayoutRun::kCode)
        l.longest_code_run = std::max(l.longest_code_run, run.length);
    }
  }
  l.words = options.comment_words.empty() ? "x" : options.comment_words;
  for (const std::string& header : pieces.headers) {
    const std::string failure = "no row ends with room for the include line of " + header +
                                "; give a row near the top a code run of " +
                                std::to_string(header.size() + 11) + " cells at its right end";
    try {
      while (l.room() < 2) l.shrink_run();
      l.open_comment();
      while (true) {
        Layouter attempt = l;
        if (attempt.try_directive(header)) {
          l = attempt;
          break;
        }
        l.pad(1);
      }
    } catch (const LayoutFailure&) {
      l.fail(failure);
    }
  }
  std::string previous = "\n";
  for (const ProgramToken& token : pieces.opening_tokens) place_token(l, token.text, previous);
  if (l.in_comment) l.leave_comment(1);
  // The opening's last byte is the quote that opens x's literal; it may not
  // fall on the last slot before a line end.
  while (l.room() == 1 && l.break_after() == BreakKind::kLineEnd) l.shrink_run();
  return l;
}

// Searches the lengths of x and f for which the tail exactly fills the picture;
// nothing, with the reason in `last`, when there are none.
std::optional<Layout> search_lengths(const Picture& picture, const Layouter& opening,
                                     const ProgramPieces& pieces, int key, LayoutFailure& last) {
  // x must be as long as the tail, f as long as the picture description. For
  // a given x the tail shrinks as f grows (the padding at its end takes up
  // the slack), so f is found by bisection; when no f gives the tail the
  // length of x, x grows by one (one more byte of padding) and f is sought again.
  Trial first;
  try {
    first = lay_out_rest(opening, pieces, key, 0, 0);
  } catch (const LayoutFailure& failure) {
    last = failure;
    return std::nullopt;
  }
  std::size_t x_length = first.tail_core, minimal = first.minimal_picture_bytes;
  long estimate = static_cast<long>(first.layout.tail.size()) - 2 * static_cast<long>(x_length);
  long low = 0, high = -1;  // f below low leaves the tail too long; f at high or above, too short
  std::optional<LayoutFailure> literal_too_long;  // why x was lengthened, if it was
  for (int attempt = 0; attempt < 200; ++attempt) {
    long f = high < 0 ? std::max(estimate, low) : (low + high) / 2;
    f = std::max(f, static_cast<long>(minimal));
    if (high >= 0 && f >= high) {
      if (high <= static_cast<long>(minimal)) {
        if (literal_too_long) {
          // Lengthening x for f's literal left no room: the literal is the trouble.
          last = *literal_too_long;
          return std::nullopt;
        }
        const std::size_t short_by = minimal + 1 - static_cast<std::size_t>(high) + 1;
        last = {"the picture needs about " + std::to_string(2 * short_by) +
                    " more code cells for this program; draw it larger or with more code",
                0, 0, true, 2 * short_by};
        return std::nullopt;
      }
      // No length of f fits this x: one more byte of padding, and search again.
      ++x_length;
      estimate = f - 2;
      low = 0;
      high = -1;
      continue;
    }
    Trial trial;
    try {
      trial = lay_out_rest(opening, pieces, key, x_length, static_cast<std::size_t>(f));
    } catch (const LayoutFailure& failure) {
      last = failure;
      if (!failure.out_of_room) return std::nullopt;
      high = f;
      continue;
    }
    minimal = std::max(minimal, trial.minimal_picture_bytes);
    const std::size_t tail = trial.layout.tail.size();
    if (trial.tail_core > x_length) {
      // The tail's own code outgrew x where it now falls.
      estimate = f - 2 * static_cast<long>(trial.tail_core - x_length);
      x_length = trial.tail_core;
      low = 0;
      high = -1;
      continue;
    }
    if (tail == x_length && static_cast<std::size_t>(f) >= trial.minimal_picture_bytes) {
      // A C compiler need not take a literal longer than kLongestLiteral. When
      // f's is, the picture has code cells to spare that its description
      // absorbs; the tail's padding takes some of them instead, and with it x.
      const LiteralSpan f_literal = trial.literals.size() > 1 ? trial.literals[1] : LiteralSpan{};
      if (f_literal.bytes > kLongestLiteral && trial.literals[0].bytes <= kLongestLiteral &&
          static_cast<std::size_t>(f) > minimal) {
        literal_too_long = literal_failure(f_literal);
        const std::size_t step = (f_literal.bytes - kLongestLiteral) / 6 + 1;
        x_length += step;
        estimate = f - 2 * static_cast<long>(step);
        low = 0;
        high = -1;
        continue;
      }
      for (const LiteralSpan& literal : trial.literals) {
        if (literal.bytes > kLongestLiteral) {
          last = literal_failure(literal);
          return std::nullopt;
        }
      }
      const std::size_t text = trial.layout.opening.size() + 2 * tail + trial.layout.joint.size() +
                               static_cast<std::size_t>(f);
      if (text >= program_buffer_size(pieces)) {
        throw PortraitError("the picture has " + std::to_string(count_cells(picture, Cell::kCode)) +
                            " code cells, more than the program's text buffer holds; draw it "
                            "with fewer code cells");
      }
      if (find_trigraph(tail_to_x(trial.layout.tail, key)) != std::string::npos) {
        throw TailKeyUnsuitable("the stored x would hold a trigraph under tail key " +
                                std::to_string(key));
      }
      return trial.layout;
    }
    if (tail > x_length) {
      low = f + 1;
      estimate = f + static_cast<long>(tail - x_length);
    } else {
      high = f;
    }
  }
  return std::nullopt;
}

}  // namespace

bool tail_key_suits(int tail_key, const ProgramPieces& pieces, const std::string& comment_words) {
  std::string alphabet = " \"\\/*01234567" + std::to_string(tail_key) + comment_words;
  for (const ProgramToken& token : pieces.tail_tokens) alphabet += token.text;
  for (char c : alphabet) {
    if (!is_storable_byte(static_cast<unsigned char>(c) ^ tail_key)) return false;
  }
  return true;
}

std::string tail_to_x(const std::string& tail, int tail_key) {
  std::string x = tail;
  for (char& c : x) c = static_cast<char>(static_cast<unsigned char>(c) ^ tail_key);
  return x;
}

Layout lay_out_program(const Picture& picture, const ProgramPieces& pieces, int key,
                       const LayoutOptions& options) {
  // The rendered picture (with the two palette bytes and its end) must fit the
  // program's buffers, and so must the program text.
  const std::size_t rendered = rendered_length(picture), buffer = program_buffer_size(pieces);
  if (rendered + 3 > buffer) {
    throw PortraitError("the picture has " + std::to_string(rendered) +
                        " cells but the program prints at most " + std::to_string(buffer - 3) +
                        "; draw it smaller");
  }
  Layouter opening;
  try {
    opening = lay_out_opening(picture, pieces, options);
  } catch (const LayoutFailure& failure) {
    throw PortraitError(describe(failure));
  }

  LayoutFailure last{"the layout found no consistent lengths for x and f", 0, 0, false};
  if (std::optional<Layout> layout = search_lengths(picture, opening, pieces, key, last)) {
    return *layout;
  }
  const std::string message = describe(last);
  if (last.out_of_room) {
    throw PictureTooSmall(
        message, last.short_by > 0 ? last.short_by : count_cells(picture, Cell::kCode) / 10 + 1);
  }
  throw PortraitError(message);
}

}  // namespace portrait
