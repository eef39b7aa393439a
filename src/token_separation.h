// Which tokens of the program text must stand apart from the text before them: each pair of
// tokens decided once, each piece marked once a layout rather than at every layout try.
#ifndef PORTRAIT_TOKEN_SEPARATION_H_
#define PORTRAIT_TOKEN_SEPARATION_H_

#include <string>
#include <vector>

#include "program_text.h"

namespace portrait {

// True when writing `right` directly after `left` would lex differently, as needs_separation
// says; each pair is lexed once, later asks read the answer.
bool tokens_need_separation(const std::string& left, const std::string& right);

// A token of the program text as the layout writes it, and whether it would run into the
// text before it.
struct SeparatedToken {
  ProgramToken::Kind kind = ProgramToken::kCode;
  std::string text;       // for code and the tail key: the token as written
  bool separate = false;  // must stand apart from what comes before it
};

// The tokens of one piece of the program text, with the tail key written as `tail_key`. The
// first follows `before`; a literal placeholder stands for a literal, which ends in a quote.
std::vector<SeparatedToken> separate_tokens(const std::vector<ProgramToken>& tokens,
                                            const std::string& before, int tail_key);

}  // namespace portrait

#endif  // PORTRAIT_TOKEN_SEPARATION_H_
