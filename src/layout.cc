#include "layout.h"

#include <algorithm>
#include <map>
#include <optional>

#include "buffer_size.h"
#include "c_literals.h"
#include "encoding.h"
#include "error.h"
#include "layout_walker.h"
#include "length_search.h"
#include "token_separation.h"

namespace portrait {
namespace {

// The bound of the program's buffers: what the logic was given, or the least.
std::size_t program_buffer_size(const ProgramPieces& pieces) {
  return pieces.buffer_size ? pieces.buffer_size : kLeastBufferSize;
}

// Writes one code token, apart from the one before it where they would run together.
void place_token(Layouter& l, const std::string& token, std::string& previous) {
  l.place_atom(token, tokens_need_separation(previous, token), true);
  previous = token;
}

// Writes a string literal of the tail whose content is `bytes`. A byte that
// the stored x could not hold under the key, and the double quote (which would
// upset the renderer's count of quotes), are spelt as octal escapes.
void place_literal(Layouter& l, const std::string& bytes, int key) {
  l.place_atom("\"", false, false);
  // Whether the byte is written as it is, not as an escape.
  const auto plain = [&](std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    return c != '"' && c != '\\' && is_storable_byte(c ^ key);
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Inside the literal a plain byte fits any free slot, where place_atom puts it: a stretch
    // of them takes a code run's free slots at once.
    if (l.in_literal && !l.in_comment && plain(i)) {
      std::size_t end = i + 1;
      while (end < bytes.size() && plain(end)) ++end;
      for (std::size_t at = i; at < end;) {
        const std::size_t taken = l.take_slots(end - at);
        l.text.append(bytes, at, taken);
        at += taken;
      }
      i = end - 1;
      continue;
    }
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

// Fills the picture's last code slots once the tail's code is written; `scanned_from` becomes
// the first row whose runs it read before the walk's own row, if it read one.
void finish_tail(Layouter& l, std::size_t& scanned_from) {
  // Count the slots left. The count cannot know which fill the padding's comment will hold, so
  // fill at a row's start outside it turns blank, as it does in the count.
  l.leading_fill_to_code = false;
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
  for (std::size_t r = l.row_count(); r-- > 0;) {
    scanned_from = std::min(scanned_from, r);
    bool found = false;
    const auto& runs = l.runs(r);
    for (std::size_t i = runs.size(); i-- > 0;) {
      const LayoutRun& run = runs[i];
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

// The tail's walk from one place: what it wrote and changed, or why it failed.
struct TailWalk {
  std::optional<LayoutFailure> failure;
  std::string text;              // the tail, as it appears in the program text
  std::size_t core = 0;          // its bytes before the padding at its end
  int nudges = 0;                // cells it nudged
  std::vector<ChangedRow> rows;  // the rows changed from the walk's first row on
};

// The tail's walks already made for one opening and tail, by where they began.
using TailWalks = std::map<std::string, TailWalk>;

// Everything the tail's walk reads when it begins where `l` stands after the joint `joint`:
// two trials alike in it lay the tail out alike (the opening and the tail are the search's).
std::string tail_walk_key(const Layouter& l, const std::string& joint) {
  std::string key;
  const auto add = [&key](std::size_t value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  add(l.row);
  add(l.run);
  add(static_cast<std::size_t>(l.used));
  add(static_cast<std::size_t>(l.line_start) | static_cast<std::size_t>(l.in_literal) << 1 |
      static_cast<std::size_t>(l.in_comment) << 2 | static_cast<std::size_t>(l.in_directive) << 3 |
      static_cast<std::size_t>(l.separated) << 4 | static_cast<std::size_t>(l.blank_pads) << 5 |
      static_cast<std::size_t>(l.at_end) << 6 |
      static_cast<std::size_t>(l.leading_fill_to_code) << 7 |
      static_cast<std::size_t>(l.literal_fill_to_code) << 8 |
      static_cast<std::size_t>(l.last_filled_in_literal) << 9);
  add(l.word_index);
  for (const ChangedRow& changed : l.changed) {
    if (changed.index < l.row) continue;
    add(changed.index);
    add(changed.runs.size());
    for (const LayoutRun& run : changed.runs) {
      add(static_cast<std::size_t>(run.kind));
      add(static_cast<std::size_t>(run.length));
    }
  }
  add(joint.size());
  key += joint;
  return key;
}

// Lays out the tail from where `l` stands, the opening and joint given, and fills the rest of
// the picture; `scanned_from` as finish_tail says.
void walk_tail(Layouter& l, const std::vector<SeparatedToken>& tail, int key,
               const std::string& opening, const std::string& joint, std::size_t tail_begin,
               std::size_t& core, std::size_t& scanned_from) {
  l.place_atom("\"", false, true);
  for (const SeparatedToken& token : tail) {
    switch (token.kind) {
      case ProgramToken::kCode:
      case ProgramToken::kTailKey:
        l.place_atom(token.text, token.separate, true);
        break;
      case ProgramToken::kOpeningLiteral:
        place_literal(l, opening, key);
        break;
      case ProgramToken::kJointLiteral:
        place_literal(l, joint, key);
        break;
    }
  }
  if (l.in_comment) l.leave_comment(0);
  core = l.text.size() - tail_begin;
  finish_tail(l, scanned_from);
  l.seek_slot();
  if (!l.at_end) l.fail("the picture has code cells left over", false);
}

// Walks the tail from where `l` stands, or repeats the walk made before from the same place
// (`walks`, when given, keeps them).
std::size_t lay_out_tail(Layouter& l, const std::vector<SeparatedToken>& tail, int key,
                         const std::string& opening, const std::string& joint, TailWalks* walks) {
  const std::size_t tail_begin = l.text.size(), first_row = l.row;
  std::size_t core = 0, scanned_from = l.row_count();
  if (!walks) {
    walk_tail(l, tail, key, opening, joint, tail_begin, core, scanned_from);
    return core;
  }
  std::string walk_key = tail_walk_key(l, joint);
  const auto found = walks->find(walk_key);
  if (found != walks->end()) {
    const TailWalk& walk = found->second;
    if (walk.failure) throw *walk.failure;
    l.text += walk.text;
    l.nudges += walk.nudges;
    l.changed.erase(
        std::lower_bound(l.changed.begin(), l.changed.end(), first_row,
                         [](const ChangedRow& c, std::size_t index) { return c.index < index; }),
        l.changed.end());
    l.changed.insert(l.changed.end(), walk.rows.begin(), walk.rows.end());
    return walk.core;
  }
  const int nudges_before = l.nudges;
  TailWalk walk;
  try {
    walk_tail(l, tail, key, opening, joint, tail_begin, core, scanned_from);
  } catch (const LayoutFailure& failure) {
    // A failure is the walk's own only when it read no row the trial laid out before it.
    if (scanned_from >= first_row) {
      walk.failure = failure;
      walks->emplace(std::move(walk_key), std::move(walk));
    }
    throw;
  }
  // The closing comment's place depends on rows before the walk's first when it looked there.
  if (scanned_from < first_row) return core;
  walk.text = l.text.substr(tail_begin);
  walk.core = core;
  walk.nudges = l.nudges - nudges_before;
  for (const ChangedRow& changed : l.changed) {
    if (changed.index >= first_row) walk.rows.push_back(changed);
  }
  walks->emplace(std::move(walk_key), std::move(walk));
  return core;
}

// The walk up to f's bytes for the last length of x tried, and up to the end of f's for the
// last f laid after it: a trial with the same x goes on from there.
struct TrialPrefix {
  std::optional<std::size_t> x_length;
  Layouter after_joint;
  std::string opening, joint;
  std::optional<std::size_t> f_length;
  Layouter after_f;
};

// Lays out everything after the opening for given lengths of x and f; `tail` is the tail's
// tokens, each marked where it must stand apart. `prefix` and `walks`, when given, keep the
// walks made for the next trials.
LayoutTrial lay_out_rest(const Layouter& after_opening, const ProgramPieces& pieces,
                         const std::vector<SeparatedToken>& tail, int key, std::size_t x_length,
                         std::size_t f_length, TrialPrefix* prefix, TailWalks* walks) {
  const bool same_x = prefix && prefix->x_length == x_length;
  Layouter l;
  std::string opening, joint;
  if (same_x) {
    opening = prefix->opening;
    joint = prefix->joint;
  } else {
    l = after_opening;
    l.put('"');  // opens x's literal
    opening = l.text;
    l.put_repeated('x', x_length);
    const std::size_t joint_begin = l.text.size();
    l.place_atom("\"", false, true);
    for (const ProgramToken& token : pieces.joint_tokens) {
      l.place_atom(token.text, false, true);
    }
    l.place_atom("\"", false, false);
    joint = l.text.substr(joint_begin);
    if (prefix) {
      prefix->x_length = x_length;
      prefix->after_joint = l;
      prefix->opening = opening;
      prefix->joint = joint;
      prefix->f_length.reset();
    }
  }
  // f's bytes go on from the last trial's when it had as many or fewer: the walk takes them one
  // slot after another either way.
  if (same_x && prefix->f_length && *prefix->f_length <= f_length) {
    l = prefix->after_f;
    l.put_repeated('f', f_length - *prefix->f_length);
  } else {
    if (same_x) l = prefix->after_joint;
    l.put_repeated('f', f_length);
  }
  if (prefix) {
    prefix->f_length = f_length;
    prefix->after_f = l;
  }

  const std::size_t tail_begin = l.text.size();
  l.blank_pads = true;
  LayoutTrial trial;
  trial.tail_core = lay_out_tail(l, tail, key, opening, joint, walks);
  trial.layout.rows = l.laid_out_rows();
  trim_rows(trial.layout.rows);
  trial.layout.opening = opening;
  trial.layout.joint = joint;
  trial.layout.tail = l.text.substr(tail_begin);
  trial.layout.tail_key = key;
  trial.layout.picture_bytes = f_length;
  trial.layout.nudged_cells = l.nudges;
  trial.minimal_picture_bytes = minimal_picture_length(trial.layout.rows);
  // The search weighs the literals only where the tail is as long as x.
  if (trial.layout.tail.size() == x_length) {
    trial.literals = string_literals(trial.layout.rows, l.text);
  }
  return trial;
}

// The most code cells any one row has.
std::size_t most_code_cells_in_a_row(const LayoutRows& rows) {
  std::size_t most = 0;
  for (const auto& runs : rows) {
    std::size_t cells = 0;
    for (const LayoutRun& run : runs) {
      if (run.kind == LayoutRun::kCode) cells += static_cast<std::size_t>(run.length);
    }
    most = std::max(most, cells);
  }
  return most;
}

// Lays out the opening: a comment and an include line per header, then the declarations.
Layouter lay_out_opening(const Picture& picture, const ProgramPieces& pieces,
                         const LayoutOptions& options) {
  Layouter l(picture_rows(picture));
  l.code_cells = count_cells(picture, Cell::kCode);
  for (const auto& runs : *l.picture) {
    for (const LayoutRun& run : runs) {
      if (run.kind == LayoutRun::kCode)
        l.longest_code_run = std::max(l.longest_code_run, run.length);
    }
  }
  l.words = options.comment_words.empty() ? "x" : options.comment_words;
  const std::size_t widest_row = most_code_cells_in_a_row(*l.picture);
  for (const std::string& header : pieces.headers) {
    const std::string failure = "no row ends with room for the include line of " + header +
                                "; give a row near the top a code run of " +
                                std::to_string(header.size() + 11) + " cells at its right end";
    // An include line stands on one row from its '#' on: a picture none of whose rows has
    // code cells for "#include" and the header cannot hold it, wherever the walk tries.
    if (widest_row < header.size() + 8) throw LayoutFailure{failure, 0, 0, false};
    try {
      while (l.room() < 2) l.shrink_run();
      l.open_comment();
      while (!l.try_directive(header)) l.pad(1);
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

}  // namespace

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
  // The tail follows the quote that opens it.
  const std::vector<SeparatedToken> tail = separate_tokens(pieces.tail_tokens, "\"", key);
  TrialPrefix prefix;
  TailWalks walks;
  const bool reuse = options.reuse_walks;
  const LayOutRest lay_out_rest_of = [&](std::size_t x_length, std::size_t f_length) {
    return lay_out_rest(opening, pieces, tail, key, x_length, f_length, reuse ? &prefix : nullptr,
                        reuse ? &walks : nullptr);
  };
  if (std::optional<Layout> layout =
          search_lengths(lay_out_rest_of, opening.code_cells, buffer, key, last)) {
    return *layout;
  }
  // Fill before a row's first code inside a literal, kept as ink, lengthens the literal by the
  // cells the reopened literal takes; where that makes it too long for a C compiler, that fill
  // turns blank again.
  if (last.literal_too_long) {
    opening.literal_fill_to_code = false;
    prefix = TrialPrefix{};
    if (std::optional<Layout> layout =
            search_lengths(lay_out_rest_of, opening.code_cells, buffer, key, last)) {
      return *layout;
    }
  }
  const std::string message = describe(last);
  if (last.out_of_room) {
    throw PictureTooSmall(message, last.short_by > 0 ? last.short_by : opening.code_cells / 10 + 1);
  }
  throw PortraitError(message);
}

Picture printed_picture(const LayoutRows& rows) {
  Picture picture;
  picture.rows.reserve(rows.size());
  for (const std::vector<LayoutRun>& runs : rows) {
    std::vector<Cell>& cells = picture.rows.emplace_back();
    for (const LayoutRun& run : runs) {
      const std::size_t at = cells.size();
      const Cell kind = run.kind == LayoutRun::kCode    ? Cell::kCode
                        : run.kind == LayoutRun::kBlank ? Cell::kBlank
                                                        : Cell::kFill;
      cells.insert(cells.end(), static_cast<std::size_t>(run.length), kind);
      if (run.kind == LayoutRun::kMarkedFill && run.length > 0) {
        cells[at] = Cell::kCode;
        cells.back() = Cell::kCode;
      }
    }
  }
  return picture;
}

}  // namespace portrait
