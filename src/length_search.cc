#include "length_search.h"

#include <algorithm>
#include <string>

#include "cpp_lexer.h"
#include "error.h"
#include "tail_key.h"

namespace portrait {
namespace {

// The failure of a layout whose literal is longer than a C compiler must accept.
LayoutFailure literal_failure(const LiteralSpan& literal) {
  return {literal_too_long_message(literal), 0, 0, false, 0, true};
}

}  // namespace

std::optional<Layout> search_lengths(const LayOutRest& lay_out_rest, std::size_t code_cells,
                                     std::size_t buffer_size, int key, LayoutFailure& last) {
  // x must be as long as the tail, f as long as the picture description. For
  // a given x the tail shrinks as f grows (the padding at its end takes up
  // the slack), so f is found by bisection; when no f gives the tail the
  // length of x, x grows by one (one more byte of padding) and f is sought again.
  LayoutTrial first;
  try {
    first = lay_out_rest(0, 0);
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
    LayoutTrial trial;
    try {
      trial = lay_out_rest(x_length, static_cast<std::size_t>(f));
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
      if (text >= buffer_size) {
        throw PortraitError("the picture has " + std::to_string(code_cells) +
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

}  // namespace portrait
