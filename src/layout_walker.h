// The cell walker: writes the program text into a picture's code cells, one slot after
// another, and decides what every break between code runs becomes.
#ifndef PORTRAIT_LAYOUT_WALKER_H_
#define PORTRAIT_LAYOUT_WALKER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "encoding.h"
#include "picture.h"

namespace portrait {

// A layout attempt that cannot go on; the search may try other lengths.
struct LayoutFailure {
  std::string rule;
  int row, column;
  bool out_of_room;               // the picture ran out of code cells
  std::size_t short_by = 0;       // how many code cells it lacks, when known
  bool literal_too_long = false;  // a string literal grew past what a C compiler must accept
};

// What follows a code run on its row.
enum class BreakKind { kBlank, kFill, kLineEnd, kEnd };

// A row the walk changed, in place of the picture's.
struct ChangedRow {
  std::size_t index;
  std::vector<LayoutRun> runs;
};

// Walks the picture cell by cell while the program text is written into its
// code cells, deciding what every break between code runs becomes. The walk only changes
// the row it is on, so the picture's rows are shared by every copy and each copy keeps just
// the rows it changed: a copy costs what the walk changed, not the picture.
struct Layouter {
  Layouter() = default;
  explicit Layouter(LayoutRows picture);

  std::shared_ptr<const LayoutRows> picture;  // the picture's rows, as picture_rows cuts them
  std::vector<ChangedRow> changed;            // the rows the walk changed, in order
  std::size_t row = 0, run = 0;
  int used = 0;                         // slots taken in the current code run
  bool line_start = false;              // a line end has passed and no code run since
  bool in_literal = false;              // parity of the double quotes written so far
  bool in_comment = false;              // inside a comment the layout opened
  bool in_directive = false;            // inside an include line, which must end its row
  bool separated = true;                // nothing but a break or a comment since the last token
  bool blank_pads = false;              // blanks may pad the text (the tail's key makes them)
  bool at_end = false;                  // no code slot is left
  bool leading_fill_to_code = true;     // fill before a row's first code, outside a comment,
                                        // becomes code (else blank)
  bool literal_fill_to_code = true;     // and so inside a literal, where the code run after
                                        // it reopens the literal sooner (else blank)
  bool last_filled_in_literal = false;  // the renderer's flag when the last byte was copied
  int nudges = 0;                       // cells whose kind the walk changed
  std::size_t code_cells = 0;           // of the picture, for messages
  int longest_code_run = 0;             // of the picture: no longer atom fits
  std::string text;                     // the program text written so far
  std::string words;                    // what padding comments say
  std::size_t word_index = 0;           // the next of the words' characters

  // How many rows the picture has.
  std::size_t row_count() const { return picture ? picture->size() : 0; }
  // Row r's runs as the walk left them.
  const std::vector<LayoutRun>& runs(std::size_t r) const;
  // Row r's runs to change: the current row, or one after it.
  std::vector<LayoutRun>& runs_to_change(std::size_t r);
  // Every row's runs as the walk left them.
  LayoutRows laid_out_rows() const;
  // The index of row r's last code run, or its run count when it has none.
  std::size_t last_code_run(std::size_t r) const;
  // True when no code run stands before run i of row r.
  bool before_first_code_run(std::size_t r, std::size_t i) const;
  // The 1-based column of the next slot on the current row.
  int column() const;
  // Stops the attempt with `rule`, at the current row and column.
  [[noreturn]] void fail(const std::string& rule, bool out_of_room = false) const;
  // Stops the attempt because the code cells ran out.
  [[noreturn]] void fail_out_of_room() const;
  // Decides what the current row's blank or fill run i becomes in the current context; true
  // when it became part of the code run after it.
  bool realize_break(std::size_t i, bool leading);
  // Moves to the next free code slot, realizing the breaks on the way.
  void seek_slot();
  // True when the next free code slot is on a later row (or there is none).
  bool leaves_row() const;
  // True when the renderer writes a quote into the current slot itself.
  bool slot_is_quote() const;
  // Writes one byte of program text into the next slot.
  void put(char c);
  // Writes each byte of `s` in turn.
  void put(const std::string& s);
  // Writes `c` (not a double quote) `count` times, as that many put(c) would, a code run at a
  // time.
  void put_repeated(char c, std::size_t count);
  // Takes up to `most` free slots of the next code run for bytes other than a double quote, as
  // put would for each, and says how many; the caller writes them to the text.
  std::size_t take_slots(std::size_t most);
  // Bytes that fit in the current code run before its break; slots the quote
  // rule takes are passed over.
  int room();
  // What follows the current code run: a blank, a fill, a line end or the end.
  BreakKind break_after();
  // True when the next slot is the first of its code run.
  bool run_is_fresh();
  // Turns the rest of the current code run into blank cells. When that would
  // make a slot filled inside a literal the last before a line end, where the
  // renderer writes a closing quote instead, it pads with a blank instead.
  void shrink_run();
  // The next character of the comment words, round and round.
  char next_word_char();
  // Fills `count` slots with padding: comment words inside a comment, blanks elsewhere.
  void pad(int count);
  // Fills the rest of the current run, so that the text goes on after its break:
  // a run's edge moves by a cell or three, or a comment keeps a longer edge.
  void pad_to_break();
  // Opens a padding comment.
  void open_comment();
  // Closes the padding comment; what follows stands apart from what came before.
  void close_comment();
  // Closes a comment opened for fill or padding as soon as the next atom can
  // follow it; the comment may end just before a break, the atom after it.
  void leave_comment(std::size_t next_size);
  // Writes one indivisible piece of text (a token, a quote, an escape).
  // `code_after` says whether code follows it, where fill needs a comment.
  void place_atom(const std::string& atom, bool needs_separation, bool code_after);
  // Places the rest of an include line so that it ends exactly at a line end;
  // false, the walker as it was, when it does not fit from here.
  bool try_directive(const std::string& header);
  // False when an include line started at the next slot (where the walker stands) cannot
  // fit: too little room for the "*/" that ends the comment before it, or too few code slots
  // left on its row for the rest, which must stand on one row.
  bool directive_may_fit(const std::string& header) const;
  // What try_directive does to a copy of the walker, which may be left half done.
  bool place_directive(const std::string& header);
};

// The picture's rows as runs, each cut after its last code run.
LayoutRows picture_rows(const Picture& picture);

// Drops what follows the last code run of each row: nothing may stand before a line end.
void trim_rows(LayoutRows& rows);

// The failure as the user reads it: where, then what.
std::string describe(const LayoutFailure& failure);

}  // namespace portrait

#endif  // PORTRAIT_LAYOUT_WALKER_H_
