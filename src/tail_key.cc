/*
 * Tests and applies a one-byte XOR key; XOR undoes itself, so the same key turns x back into the
 * tail.
 */
#include "tail_key.h"

#include "encoding.h"

namespace portrait {

bool tail_key_suits(int tail_key, const ProgramPieces& pieces, const std::string& comment_words) {
  std::string alphabet = " \"\\/*01234567" + std::to_string(tail_key) + comment_words;
  for (const ProgramToken& token : pieces.tail_tokens) alphabet += token.text;
  for (char c : alphabet) {
    // Without the cast, a byte above 127 would turn negative where char is signed.
    if (!is_storable_byte(static_cast<unsigned char>(c) ^ tail_key)) return false;
  }
  return true;
}

std::string tail_to_x(const std::string& tail, int tail_key) {
  std::string x = tail;
  for (char& c : x) c = static_cast<char>(static_cast<unsigned char>(c) ^ tail_key);
  return x;
}

}  // namespace portrait
