#include "c_literals.h"

namespace portrait {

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
        if (in_literal && !line_start) {
          current.bytes += static_cast<std::size_t>(run.length);
          current.gap_bytes += static_cast<std::size_t>(run.length);
        }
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

std::string literal_too_long_message(const LiteralSpan& literal) {
  return "rows " + std::to_string(literal.first_row) + " to " + std::to_string(literal.last_row) +
         " hold a string literal of " + std::to_string(literal.bytes) + " bytes, more than the " +
         std::to_string(kLongestLiteral) + " a C compiler must accept; " +
         (literal.bytes - literal.gap_bytes <= kLongestLiteral
              ? "draw them with fewer blank and fill cells between their code cells"
              : "draw the picture smaller, or with fewer code cells in those rows");
}

}  // namespace portrait
