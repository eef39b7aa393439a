#include "layout_walker.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace portrait {

Layouter::Layouter(LayoutRows rows)
    : picture(std::make_shared<const LayoutRows>(std::move(rows))) {}

const std::vector<LayoutRun>& Layouter::runs(std::size_t r) const {
  if (changed.empty() || r > changed.back().index) return (*picture)[r];
  if (r == changed.back().index) return changed.back().runs;
  const auto found =
      std::lower_bound(changed.begin(), changed.end(), r,
                       [](const ChangedRow& c, std::size_t index) { return c.index < index; });
  return found != changed.end() && found->index == r ? found->runs : (*picture)[r];
}

std::vector<LayoutRun>& Layouter::runs_to_change(std::size_t r) {
  if (changed.empty() || r > changed.back().index) {
    changed.push_back({r, (*picture)[r]});
  } else if (r != changed.back().index) {
    const auto at =
        std::lower_bound(changed.begin(), changed.end(), r,
                         [](const ChangedRow& c, std::size_t index) { return c.index < index; });
    if (at != changed.end() && at->index == r) return at->runs;
    return changed.insert(at, ChangedRow{r, (*picture)[r]})->runs;
  }
  return changed.back().runs;
}

LayoutRows Layouter::laid_out_rows() const {
  LayoutRows rows = picture ? *picture : LayoutRows{};
  for (const ChangedRow& c : changed) rows[c.index] = c.runs;
  return rows;
}

std::size_t Layouter::last_code_run(std::size_t r) const {
  const auto& row_runs = runs(r);
  for (std::size_t i = row_runs.size(); i-- > 0;) {
    if (row_runs[i].kind == LayoutRun::kCode) return i;
  }
  return row_runs.size();
}

bool Layouter::before_first_code_run(std::size_t r, std::size_t i) const {
  const auto& row_runs = runs(r);
  for (std::size_t j = 0; j < i; ++j) {
    if (row_runs[j].kind == LayoutRun::kCode) return false;
  }
  return true;
}

int Layouter::column() const {
  int c = 1;
  if (row < row_count()) {
    const auto& row_runs = runs(row);
    for (std::size_t i = 0; i < run && i < row_runs.size(); ++i) c += row_runs[i].length;
  }
  return c + used;
}

void Layouter::fail(const std::string& rule, bool out_of_room) const {
  throw LayoutFailure{rule, static_cast<int>(row) + 1, column(), out_of_room};
}

void Layouter::fail_out_of_room() const {
  fail("the picture has too few code cells for the program text (it has " +
           std::to_string(code_cells) + "); draw it larger or with more code",
       true);
}

bool Layouter::realize_break(std::size_t i, bool leading) {
  if (runs(row)[i].kind != LayoutRun::kFill) return false;
  if (in_comment) return false;
  std::vector<LayoutRun>& row_runs = runs_to_change(row);
  LayoutRun& r = row_runs[i];
  if (in_literal && !leading && static_cast<std::size_t>(r.length) >= kShortestShownFill) {
    r.kind = LayoutRun::kMarkedFill;
    return false;
  }
  nudges += r.length;
  // Fill that cannot show keeps its ink: the code run after it takes its cells. Inside a literal
  // (fill too short for its plus marks, or before the row's first code, where the literal is
  // closed) its bytes need no break to part them; before a row's first code the line end parts
  // them from what came before.
  const bool to_code =
      in_literal ? !leading || literal_fill_to_code : leading && leading_fill_to_code;
  if (to_code && i + 1 < row_runs.size() && row_runs[i + 1].kind == LayoutRun::kCode) {
    row_runs[i + 1].length += r.length;
    row_runs.erase(row_runs.begin() + static_cast<long>(i));
    return true;
  }
  r.kind = LayoutRun::kBlank;
  return false;
}

void Layouter::seek_slot() {
  while (!at_end) {
    const auto& row_runs = runs(row);
    if (run < row_runs.size() && row_runs[run].kind == LayoutRun::kCode) {
      if (used < row_runs[run].length) {
        // A one-slot row inside a literal would write a lone quote.
        if (used == 0 && in_literal && line_start && run == last_code_run(row) &&
            row_runs[run].length == 1 && row + 1 < row_count()) {
          runs_to_change(row)[run].kind = LayoutRun::kBlank;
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
    if (run < row_runs.size()) {
      const bool became_code = realize_break(run, before_first_code_run(row, run));
      separated = true;
      if (!became_code) ++run;
      continue;
    }
    if (row + 1 == row_count()) {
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

bool Layouter::leaves_row() const {
  const auto& row_runs = runs(row);
  if (run < row_runs.size() && row_runs[run].kind == LayoutRun::kCode &&
      used < row_runs[run].length) {
    return false;
  }
  for (std::size_t i = run + 1; i < row_runs.size(); ++i) {
    if (row_runs[i].kind == LayoutRun::kCode) return false;
  }
  return true;
}

bool Layouter::slot_is_quote() const {
  if (!in_literal) return false;
  if (used == 0 && line_start) return true;
  return run == last_code_run(row) && used == runs(row)[run].length - 1 && row + 1 < row_count();
}

void Layouter::put(char c) {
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

void Layouter::put(const std::string& s) {
  for (char c : s) put(c);
}

std::size_t Layouter::take_slots(std::size_t most) {
  for (;;) {
    seek_slot();
    if (at_end) fail_out_of_room();
    if (!slot_is_quote()) break;
    ++used;
  }
  // Within a code run only its first slot and, on the row's last run, its last slot may be the
  // renderer's quote; the first is behind us, so every slot up to the last is free.
  const int length = runs(row)[run].length;
  const bool quote_last = in_literal && run == last_code_run(row) && row + 1 < row_count();
  const std::size_t free = static_cast<std::size_t>(length - used - (quote_last ? 1 : 0));
  const std::size_t taken = std::min(most, free);
  used += static_cast<int>(taken);
  separated = false;
  last_filled_in_literal = in_literal;
  return taken;
}

void Layouter::put_repeated(char c, std::size_t count) {
  while (count > 0) {
    const std::size_t taken = take_slots(count);
    text.append(taken, c);
    count -= taken;
  }
}

int Layouter::room() {
  for (;;) {
    seek_slot();
    if (at_end) return 0;
    const LayoutRun& r = runs(row)[run];
    int slots = r.length - used;
    if (in_literal && used == 0 && line_start) --slots;
    if (in_literal && run == last_code_run(row) && row + 1 < row_count()) --slots;
    if (slots > 0) return slots;
    used = r.length;
  }
}

BreakKind Layouter::break_after() {
  seek_slot();
  if (at_end) return BreakKind::kEnd;
  if (run == last_code_run(row)) {
    return row + 1 < row_count() ? BreakKind::kLineEnd : BreakKind::kEnd;
  }
  const auto& row_runs = runs(row);
  for (std::size_t i = run + 1; row_runs[i].kind != LayoutRun::kCode; ++i) {
    if (row_runs[i].kind == LayoutRun::kFill) return BreakKind::kFill;
  }
  return BreakKind::kBlank;
}

bool Layouter::run_is_fresh() {
  seek_slot();
  return !at_end && used == 0;
}

void Layouter::shrink_run() {
  seek_slot();
  if (at_end) fail_out_of_room();
  if (last_filled_in_literal && run == last_code_run(row) &&
      (used > 0 || !before_first_code_run(row, run))) {
    if (!blank_pads) fail("a literal would end a line where the quote rule cannot close it");
    put(' ');
    return;
  }
  auto& row_runs = runs_to_change(row);
  const int rest = row_runs[run].length - used;
  if (used == 0) {
    row_runs[run].kind = LayoutRun::kBlank;
  } else {
    row_runs[run].length = used;
    row_runs.insert(row_runs.begin() + static_cast<long>(run) + 1,
                    LayoutRun{LayoutRun::kBlank, rest});
  }
  nudges += rest;
}

char Layouter::next_word_char() {
  const char c = words[word_index % words.size()];
  ++word_index;
  return c;
}

void Layouter::pad(int count) {
  if (!in_comment) {
    put_repeated(' ', static_cast<std::size_t>(std::max(count, 0)));
    return;
  }
  // Words with a quote would open a literal as they are written: those go a byte at a time.
  if (words.find('"') != std::string::npos) {
    for (int i = 0; i < count; ++i) put(next_word_char());
    return;
  }
  for (std::size_t left = static_cast<std::size_t>(std::max(count, 0)); left > 0;) {
    std::size_t taken = 0;
    try {
      taken = take_slots(left);
    } catch (const LayoutFailure&) {
      next_word_char();  // the word's byte that found no slot, as put leaves it
      throw;
    }
    for (std::size_t i = 0; i < taken; ++i) text += next_word_char();
    left -= taken;
  }
}

void Layouter::pad_to_break() {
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

void Layouter::open_comment() {
  put("/*");
  in_comment = true;
}

void Layouter::close_comment() {
  put("*/");
  in_comment = false;
  separated = true;
}

void Layouter::leave_comment(std::size_t next_size) {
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

void Layouter::place_atom(const std::string& atom, bool needs_separation, bool code_after) {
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
    // A run too short for a comment of its own at a row's end opens one that goes on past the
    // line end, rather than turning blank.
    if (!in_literal && r >= 2 &&
        (b == BreakKind::kFill || !blank_pads || (b == BreakKind::kLineEnd && r < 4))) {
      open_comment();
      pad(runs(row)[run].length - used);
      continue;
    }
    if (run_is_fresh() && ++fruitless > 400) {
      fail("no code run is long enough for '" + atom + "'", true);
    }
    pad_to_break();
  }
}

bool Layouter::directive_may_fit(const std::string& header) const {
  const auto& row_runs = runs(row);
  const int here = row_runs[run].length - used;
  if (here < 2) return false;                               // no room for the "*/" before it
  if (here == 2 && run == last_code_run(row)) return true;  // the line may stand on the next row
  std::size_t slots = static_cast<std::size_t>(here);
  for (std::size_t i = run + 1; i < row_runs.size(); ++i) {
    if (row_runs[i].kind == LayoutRun::kCode) slots += static_cast<std::size_t>(row_runs[i].length);
  }
  return slots >= std::string("*/#include").size() + header.size();
}

bool Layouter::try_directive(const std::string& header) {
  // A try starts where the next slot is: seeking there first changes nothing, and shows the
  // tries that cannot fit on the row without making a copy to try.
  seek_slot();
  if (at_end || !directive_may_fit(header)) return false;
  // The text written so far is kept apart while a copy tries, so that a try costs only
  // what it writes.
  std::string written = std::move(text);
  text.clear();
  Layouter attempt = *this;
  text = std::move(written);
  if (!attempt.place_directive(header)) return false;
  attempt.text.insert(0, text);
  *this = std::move(attempt);
  return true;
}

bool Layouter::place_directive(const std::string& header) {
  const std::vector<std::string> atoms = {"*/", "#", "include", header};
  const int nudges_before = nudges;
  try {
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      // Past its '#' an include line that would go on to the next row does not fit here.
      if (in_directive && leaves_row()) return false;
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
  if (row + 1 >= row_count()) return false;
  const std::size_t last = last_code_run(row);
  const auto& row_runs = runs(row);
  int rest = row_runs[run].length - used;
  for (std::size_t i = run + 1; i <= last && i < row_runs.size(); ++i) {
    if (row_runs[i].kind == LayoutRun::kCode) rest += row_runs[i].length;
  }
  if (rest <= 2) {
    auto& to_change = runs_to_change(row);
    for (std::size_t i = run + 1; i < to_change.size(); ++i) {
      if (to_change[i].kind == LayoutRun::kCode) {
        to_change[i].kind = LayoutRun::kBlank;
        nudges += to_change[i].length;
      }
    }
    if (used < to_change[run].length) shrink_run();
  } else {
    if (row_runs[run].length - used < 2 || row_runs[last].length < 2) return false;
    try {
      open_comment();
      pad(rest - 4);
      close_comment();
    } catch (const LayoutFailure&) {
      return false;
    }
    if (nudges != nudges_before || run != last || used != runs(row)[run].length) return false;
  }
  in_directive = false;
  return true;
}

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

void trim_rows(LayoutRows& rows) {
  for (auto& runs : rows) {
    while (!runs.empty() && runs.back().kind != LayoutRun::kCode) runs.pop_back();
  }
}

std::string describe(const LayoutFailure& failure) {
  if (failure.row == 0) return failure.rule;
  return "row " + std::to_string(failure.row) + ", column " + std::to_string(failure.column) +
         ": " + failure.rule;
}

}  // namespace portrait
