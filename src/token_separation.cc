/*
 * Walks the tokens of a piece from left to right, asking of each whether it can directly follow
 * the text written before it. The lexer's answers are kept in one map for the whole run, shared by
 * all calls.
 */
#include "token_separation.h"

#include <unordered_map>

#include "cpp_lexer.h"

namespace portrait {

bool tokens_need_separation(const std::string& left, const std::string& right) {
  // Tokens hold no zero bytes, so one marks where the left one ends.
  static std::unordered_map<std::string, bool> decided;
  std::string pair;
  pair.reserve(left.size() + 1 + right.size());
  pair += left;
  // Without it, "+" before "+=" and "++" before "=" would share the key "++=" and one answer.
  pair += '\0';
  pair += right;
  const auto [entry, first_ask] = decided.try_emplace(std::move(pair), false);
  // The false put in by try_emplace only holds the place until the lexer answers.
  if (first_ask) entry->second = needs_separation(left, right);
  return entry->second;
}

std::vector<SeparatedToken> separate_tokens(const std::vector<ProgramToken>& tokens,
                                            const std::string& before, int tail_key) {
  std::vector<SeparatedToken> separated;
  separated.reserve(tokens.size());
  std::string previous = before;
  for (const ProgramToken& token : tokens) {
    SeparatedToken out;
    out.kind = token.kind;
    switch (token.kind) {
      case ProgramToken::kOpeningLiteral:
      case ProgramToken::kJointLiteral:
        separated.push_back(out);
        // The next token follows the literal's closing quote; the literal itself keeps separate
        // false.
        previous = "\"";
        continue;
      case ProgramToken::kTailKey:
        out.text = std::to_string(tail_key);
        break;
      case ProgramToken::kCode:
        out.text = token.text;
        break;
    }
    out.separate = tokens_need_separation(previous, out.text);
    previous = out.text;
    separated.push_back(std::move(out));
  }
  return separated;
}

}  // namespace portrait
