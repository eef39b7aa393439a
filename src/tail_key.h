// The tail key: the byte by which the program's tail is stored in x.
#ifndef PORTRAIT_TAIL_KEY_H_
#define PORTRAIT_TAIL_KEY_H_

#include <string>

#include "program_text.h"

namespace portrait {

// True when every byte the tail's code may hold (its tokens, the key's digits,
// blanks, comments, quotes and octal escapes, the comment words) is storable
// under the key. Bytes inside the tail's literals that are not get escaped.
bool tail_key_suits(int tail_key, const ProgramPieces& pieces, const std::string& comment_words);

// The bytes the stored x holds for a tail under a key.
std::string tail_to_x(const std::string& tail, int tail_key);

}  // namespace portrait

#endif  // PORTRAIT_TAIL_KEY_H_
