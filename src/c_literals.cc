#include "c_literals.h"

#include <algorithm>
#include <cstring>

namespace portrait {

std::vector<LiteralSpan> string_literals(const LayoutRows& rows, const std::string& text) {
  std::vector<LiteralSpan> literals;
  LiteralSpan current;
  std::size_t next = 0;
  bool in_literal = false;
  // The byte of the text in the next slot (none past its end), a quote opening or closing a
  // literal on row r.
  auto take_byte = [&](std::size_t r) {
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
  };
  // The bytes of `slots` slots in a row, none of which the renderer's quotes take: up to each
  // quote at once.
  auto take_bytes = [&](std::size_t r, std::size_t slots) {
    while (slots > 0) {
      const std::size_t left = text.size() - std::min(next, text.size());
      if (left == 0) {
        if (in_literal) current.bytes += slots;  // past the text's end no byte is a quote
        return;
      }
      const std::size_t span = std::min(slots, left);
      const void* quote = std::memchr(text.data() + next, '"', span);
      const std::size_t plain =
          quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - (text.data() + next))
                : span;
      if (in_literal) current.bytes += plain;
      next += plain;
      slots -= plain;
      if (quote) {
        take_byte(r);
        --slots;
      }
    }
  };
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
        if (in_literal && !line_start) {
          current.bytes += static_cast<std::size_t>(run.length);
          current.gap_bytes += static_cast<std::size_t>(run.length);
        }
        continue;
      }
      // Slot k of the run, counted down from its first (k == length) to its last (k == 1).
      auto slot = [&](int k) {
        if (in_literal &&
            ((k == run.length && line_start) || (k == 1 && i == last_code && line_end_follows))) {
          return;  // a quote of the renderer's, closing or reopening the literal
        }
        take_byte(r);
      };
      slot(run.length);
      if (run.length > 2) take_bytes(r, static_cast<std::size_t>(run.length - 2));
      if (run.length > 1) slot(1);
      line_start = false;
    }
  }
  return literals;
}

std::string literal_too_long_message(const LiteralSpan& literal) {
  return "rows " + std::to_string(literal.first_row) + " to " + std::to_string(literal.last_row) +
         " hold a string literal of " + std::to_string(literal.bytes) + " bytes, more than the " +
         std::to_string(kLongestLiteral) + " a C compiler must accept; " +
         (literal.bytes - literal.gap_bytes <= kLongestLiteral
              ? "draw them with fewer blank and fill cells between their code cells"
              : "draw the picture smaller, or with fewer code cells in those rows");
}

}  // namespace portrait
