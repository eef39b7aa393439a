#include "token_separation.h"

#include "cpp_lexer.h"

namespace portrait {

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
        previous = "\"";
        continue;
      case ProgramToken::kTailKey:
        out.text = std::to_string(tail_key);
        break;
      case ProgramToken::kCode:
        out.text = token.text;
        break;
    }
    out.separate = needs_separation(previous, out.text);
    previous = out.text;
    separated.push_back(std::move(out));
  }
  return separated;
}

}  // namespace portrait
