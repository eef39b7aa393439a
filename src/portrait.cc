#include "portrait.h"

#include <cctype>

#include "buffer_size.h"
#include "check.h"
#include "encoding.h"
#include "error.h"
#include "program_text.h"
#include "tail_key.h"

namespace portrait {

LaidOutProgram lay_out_logic(const Picture& picture, const std::string& logic,
                             const std::string& logic_name, const LayoutOptions& options) {
  LaidOutProgram program;
  std::string failure = "no tail key suits the program's characters; use fewer kinds of them";
  for (int key = 1; key < 128; ++key) {
    // Letters the key would turn into bytes x cannot store are no names and no comment words.
    std::string forbidden, words;
    for (char c = 'A'; c <= 'z'; ++c) {
      if (std::isalpha(static_cast<unsigned char>(c)) && !is_storable_byte(c ^ key)) forbidden += c;
    }
    for (char c : options.comment_words) {
      if (is_storable_byte(static_cast<unsigned char>(c) ^ key)) words += c;
    }
    if (words.empty()) continue;
    try {
      program.pieces =
          read_program_logic(logic, logic_name, forbidden, buffer_size_for(picture));
    } catch (const PortraitError&) {
      continue;  // too few letters left for the names
    }
    if (!tail_key_suits(key, program.pieces, words)) continue;
    LayoutOptions key_options = options;
    key_options.comment_words = words;
    try {
      program.layout = lay_out_program(picture, program.pieces, key, key_options);
      return program;
    } catch (const TailKeyUnsuitable& error) {
      failure = error.what();
    }
  }
  throw TailKeyUnsuitable(failure);
}

BuiltProgram finish_program(const LaidOutProgram& program, long clock, bool every_clock_value) {
  BuiltProgram built;
  built.layout = program.layout;
  const Layout& layout = built.layout;
  built.texts.opening_template = layout.opening;
  built.texts.x = tail_to_x(layout.tail, layout.tail_key);
  built.texts.joint_literal = layout.joint;
  built.texts.f = encode_picture(layout.rows, layout.picture_bytes);
  built.texts.tail_key = layout.tail_key;
  if (program.pieces.buffer_size) built.texts.buffer_size = program.pieces.buffer_size;
  built.program_text = layout.opening + built.texts.x + layout.joint + built.texts.f + layout.tail;

  const ProgramRun run = run_program_logic(built.texts, clock);
  built.source = run.printed;
  check_program(built.source, built.program_text, program.pieces, layout, clock,
                "the generated program", every_clock_value);
  return built;
}

BuiltProgram build_program(const Picture& picture, const std::string& logic,
                           const std::string& logic_name, long clock,
                           const LayoutOptions& options) {
  return finish_program(lay_out_logic(picture, logic, logic_name, options), clock);
}

}  // namespace portrait
