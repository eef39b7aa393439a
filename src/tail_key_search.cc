/*
 * Tries the tail keys from 1 to 127 in order and returns the first layout that succeeds. For each
 * key it drops the comment letters the key spoils, reads the logic with names that avoid the
 * spoilt letters, checks the remaining tail bytes and only then lays the program out.
 * LogicReadings keeps the readings between calls, so keys that forbid the same letters share one.
 */
#include "tail_key_search.h"

#include <cctype>

#include "buffer_size.h"
#include "error.h"
#include "tail_key.h"

namespace portrait {
namespace {

// Letters the key would turn into bytes x cannot store: they may be no names.
std::string letters_forbidden_by(int key) {
  std::string forbidden;
  // The range from 'A' to 'z' also holds six punctuation characters, which isalpha leaves out.
  // Under key 5, Y (89) would become 92, a backslash, and z (122) would become 127, so the result
  // is "Yz".
  for (char c = 'A'; c <= 'z'; ++c) {
    if (std::isalpha(static_cast<unsigned char>(c)) && !is_storable_byte(c ^ key)) forbidden += c;
  }
  return forbidden;
}

// The comment words' letters that stay storable under the key.
std::string words_storable_under(int key, const std::string& words) {
  std::string storable;
  for (char c : words) {
    if (is_storable_byte(static_cast<unsigned char>(c) ^ key)) storable += c;
  }
  return storable;
}

}  // namespace

const ProgramPieces* LogicReadings::pieces(const std::string& forbidden_letters,
                                           std::size_t buffer_size) {
  const auto key = std::make_pair(forbidden_letters, buffer_size);
  auto found = read_.find(key);
  if (found == read_.end()) {
    // Stays empty when the reading fails and is stored all the same, so a failed reading is not
    // tried again.
    std::optional<ProgramPieces> pieces;
    try {
      pieces = read_program_logic(logic_, forbidden_letters, buffer_size);
    } catch (const PortraitError&) {
      // too few letters left for the names
    }
    found = read_.emplace(key, std::move(pieces)).first;
  }
  // Inserting into a std::map moves no entries, so the pointer stays good for as long as this
  // object lives.
  return found->second ? &*found->second : nullptr;
}

LaidOutProgram lay_out_logic(const Picture& picture, const ReadableLogic& logic,
                             const LayoutOptions& options) {
  LogicReadings readings(logic);
  return lay_out_logic(picture, readings, options);
}

LaidOutProgram lay_out_logic(const Picture& picture, LogicReadings& logic,
                             const LayoutOptions& options) {
  LaidOutProgram program;
  std::string failure = "no tail key suits the program's characters; use fewer kinds of them";
  for (int key = 1; key < 128; ++key) {
    const std::string words = words_storable_under(key, options.comment_words);
    if (words.empty()) continue;
    const ProgramPieces* pieces = logic.pieces(letters_forbidden_by(key), buffer_size_for(picture));
    if (!pieces) continue;
    // Copied, because the readings may be gone by the time the caller uses the result.
    program.pieces = *pieces;
    if (!tail_key_suits(key, program.pieces, words)) continue;
    LayoutOptions key_options = options;
    key_options.comment_words = words;
    try {
      program.layout = lay_out_program(picture, program.pieces, key, key_options);
      // Only TailKeyUnsuitable leads on to the next key; another kind of exception ends the
      // search.
      return program;
    } catch (const TailKeyUnsuitable& error) {
      failure = error.what();
    }
  }
  throw TailKeyUnsuitable(failure);
}

}  // namespace portrait
