// The search for a tail key under which the program can be laid out in a picture.
#ifndef PORTRAIT_TAIL_KEY_SEARCH_H_
#define PORTRAIT_TAIL_KEY_SEARCH_H_

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "layout.h"
#include "picture.h"
#include "program_text.h"

namespace portrait {

// The program laid out in a picture, before its texts are encoded.
struct LaidOutProgram {
  ProgramPieces pieces;
  Layout layout;
};

// The logic read under each set of forbidden letters and buffer size asked for, each read once:
// a search lays the program out in many pictures under the same few keys.
class LogicReadings {
 public:
  explicit LogicReadings(const ReadableLogic& logic) : logic_(logic) {}

  // The pieces read with names that avoid `forbidden_letters`; nullptr when too few letters
  // are left for the names.
  const ProgramPieces* pieces(const std::string& forbidden_letters, std::size_t buffer_size);

 private:
  const ReadableLogic& logic_;
  std::map<std::pair<std::string, std::size_t>, std::optional<ProgramPieces>> read_;
};

// Lays the logic out in the picture under the first tail key that suits it: one whose letters
// leave names enough and whose tail bytes x can store. Throws PictureTooSmall when the
// picture has too few code cells, and PortraitError when no key suits.
LaidOutProgram lay_out_logic(const Picture& picture, LogicReadings& logic,
                             const LayoutOptions& options = {});

// The same, reading the logic afresh.
LaidOutProgram lay_out_logic(const Picture& picture, const ReadableLogic& logic,
                             const LayoutOptions& options = {});

}  // namespace portrait

#endif  // PORTRAIT_TAIL_KEY_SEARCH_H_
